#include "util_text_pos.h"

#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// The sum of the sixteen bytes. Without a popcount instruction in the
// baseline, counts are kept per byte and added up with the sum of absolute
// differences.
inline int64_t SumBytes(__m128i bytes) {
    const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}
#endif

// Line ends in [p, end). Resource files run to many megabytes and every byte
// passes here once, so sixteen bytes are compared at a time.
int64_t CountLineEnds(const char* p, const char* end) {
    int64_t n = 0;
#if defined(__SSE2__)
    const __m128i nl = _mm_set1_epi8('\n');
    const auto at = [&p](std::ptrdiff_t i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + i);
    };
    // Each byte of acc counts for its lane: four a round, up to 63 rounds
    // (252) before it is summed. Four loads a round keep the loop's own cost
    // small beside the compares.
    while (end - p >= 64) {
        __m128i acc = _mm_setzero_si128();
        for (int round = 0; round < 63 && end - p >= 64; ++round, p += 64) {
            const __m128i a = _mm_add_epi8(_mm_cmpeq_epi8(at(0), nl), _mm_cmpeq_epi8(at(1), nl));
            const __m128i b = _mm_add_epi8(_mm_cmpeq_epi8(at(2), nl), _mm_cmpeq_epi8(at(3), nl));
            acc = _mm_sub_epi8(acc, _mm_add_epi8(a, b));
        }
        n += SumBytes(acc);
    }
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        n += SumBytes(_mm_and_si128(_mm_cmpeq_epi8(v, nl), _mm_set1_epi8(1)));
    }
#endif
    for (; p < end; ++p) n += *p == '\n';
    return n;
}

// Characters in [p, end): every byte except UTF-8 continuation bytes.
int64_t CountChars(const char* p, const char* end) {
    int64_t continuations = 0;
    const int64_t bytes = end - p;
#if defined(__SSE2__)
    // Continuation bytes 0x80..0xBF are, as signed bytes, those below -64.
    const __m128i limit = _mm_set1_epi8(-64);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        continuations += SumBytes(_mm_and_si128(_mm_cmplt_epi8(v, limit), _mm_set1_epi8(1)));
    }
#endif
    for (; p < end; ++p) continuations += (static_cast<unsigned char>(*p) & 0xC0) == 0x80;
    return bytes - continuations;
}

}  // namespace

void qvl_CUtilTextPos::Advance(const char* from, const char* to) {
    if (to <= from) return;
    const int64_t lineEnds = CountLineEnds(from, to);
    if (lineEnds == 0) {
        m_column += CountChars(from, to);
        return;
    }
    m_line += lineEnds;
    const char* lineStart = to;
    while (lineStart[-1] != '\n') --lineStart;
    m_column = 1 + CountChars(lineStart, to);
}
