// The byte scans of the sequential reader: each answers the first byte of
// [p, end) where a run of one kind ends, or end when the run goes on to it.
//
// Two sets answer alike: qvl_snkscan::bytes reads byte by byte and is built
// on every machine, as the reference the tests hold the others to;
// qvl_snkscan::sse2 reads sixteen bytes at a time where the compiler targets
// SSE2. qvl_snkscan::fast names the set the reader uses, chosen when the
// library is compiled.
//
// The sixteen-byte scans load whole sixteen bytes from any p <= end, so the
// text needs sixteen bytes of room behind end (their values do not matter).
#pragma once
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util_text_simd.h"
#include "util_text_syntax.h"

namespace qvl_snkscan {

// Byte by byte: the reference.
namespace bytes {

inline const char* ClassEnd(const char* p, const char* end, uint8_t cls) {
    while (p < end && qvl_UtilTextIs((unsigned char)*p, cls)) ++p;
    return p;
}

// White space.
inline const char* SpaceEnd(const char* p, const char* end) {
    return ClassEnd(p, end, qvl_kUtilTextSpace);
}
// White space and bare words: what lies between the quoted strings among a
// field's string values.
inline const char* ValueRunEnd(const char* p, const char* end) {
    return ClassEnd(p, end, qvl_kUtilTextSpace | qvl_kUtilTextWord);
}
// A bare word: [A-Za-z0-9_.+-].
inline const char* WordEnd(const char* p, const char* end) {
    return ClassEnd(p, end, qvl_kUtilTextWord);
}
// What may be inside a name: [A-Za-z0-9_].
inline const char* IdentEnd(const char* p, const char* end) {
    return ClassEnd(p, end, qvl_kUtilTextIdent);
}
// As IdentEnd; the sixteen-byte set reads a short name without a loop.
inline const char* ShortIdentEnd(const char* p, const char* end) { return IdentEnd(p, end); }

// A plain run inside a quoted string ends at a quote, a backslash, a control
// character or a byte of a multi-byte UTF-8 sequence.
inline const char* PlainEnd(const char* p, const char* end) {
    for (; p < end; ++p) {
        const auto c = (unsigned char)*p;
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return p;
    }
    return end;
}

}  // namespace bytes

#if defined(__SSE2__)
// Sixteen bytes at a time.
namespace sse2 {

// The first byte of [p, end) outside the class that Mask gives.
template <__m128i (*Mask)(__m128i)>
inline const char* RunEnd(const char* p, const char* end) {
    for (; p < end; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned outside = ~unsigned(_mm_movemask_epi8(Mask(v))) & 0xFFFFu;
        if (outside != 0) {
            p += __builtin_ctz(outside);
            return p < end ? p : end;
        }
    }
    return end;
}

inline __m128i ValueMask(__m128i v) {
    return _mm_or_si128(qvl_UtilTextSpaceMask(v), qvl_UtilTextWordMask(v));
}

inline const char* SpaceEnd(const char* p, const char* end) {
    return RunEnd<qvl_UtilTextSpaceMask>(p, end);
}
inline const char* ValueRunEnd(const char* p, const char* end) { return RunEnd<ValueMask>(p, end); }
inline const char* WordEnd(const char* p, const char* end) {
    return RunEnd<qvl_UtilTextWordMask>(p, end);
}
inline const char* IdentEnd(const char* p, const char* end) {
    return RunEnd<qvl_UtilTextIdentMask>(p, end);
}

// Most names end within sixteen bytes, so the first sixteen are looked at
// without a loop around them.
inline const char* ShortIdentEnd(const char* p, const char* end) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned outside = ~unsigned(_mm_movemask_epi8(qvl_UtilTextIdentMask(v))) & 0xFFFFu;
    if (outside == 0) return IdentEnd(p + 16, end);
    p += __builtin_ctz(outside);
    return p < end ? p : end;
}

inline const char* PlainEnd(const char* p, const char* end) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // As signed bytes, both controls (< 0x20) and bytes >= 0x80 are below 0x20.
    const __m128i low = _mm_set1_epi8(0x20);
    for (; p < end; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                         _mm_cmplt_epi8(v, low));
        const unsigned mask = unsigned(_mm_movemask_epi8(hit));
        if (mask != 0) {
            p += __builtin_ctz(mask);
            return p < end ? p : end;
        }
    }
    return end;
}

}  // namespace sse2
namespace fast = sse2;
#else
namespace fast = bytes;
#endif

}  // namespace qvl_snkscan
