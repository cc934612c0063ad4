#include "util_text_pos.h"

#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Line ends in [p, end). Resource files run to many megabytes and every byte
// passes here once, so sixteen bytes are compared at a time.
int64_t CountLineEnds(const char* p, const char* end) {
    int64_t n = 0;
#if defined(__SSE2__)
    const __m128i nl = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        n += __builtin_popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl))));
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
        continuations += __builtin_popcount(unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, limit))));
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
