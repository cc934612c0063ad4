// The byte classes of the text notation sixteen bytes at a time, for the
// data format's readers: each answers a byte mask (0xFF where the class holds).
#pragma once
#if defined(__SSE2__)
#include <emmintrin.h>

// Bytes of v in [lo, hi]: the span is moved to the bottom of the signed
// range, so that one compare tells it.
inline __m128i qvl_UtilTextInRange(__m128i v, char lo, char hi) {
    const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(char(0x80 - (unsigned char)lo)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(char(0x80 + (hi - lo) + 1)));
}

// Bytes that may be inside a name: [A-Za-z0-9_].
inline __m128i qvl_UtilTextIdentMask(__m128i v) {
    const __m128i letter = qvl_UtilTextInRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    return _mm_or_si128(_mm_or_si128(letter, qvl_UtilTextInRange(v, '0', '9')),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
}

// Bytes of a bare word: [A-Za-z0-9_.+-].
inline __m128i qvl_UtilTextWordMask(__m128i v) {
    const __m128i punct =
        _mm_or_si128(qvl_UtilTextInRange(v, '-', '.'), _mm_cmpeq_epi8(v, _mm_set1_epi8('+')));
    return _mm_or_si128(qvl_UtilTextIdentMask(v), punct);
}

// White space: ' ', '\t', '\n', '\r'.
inline __m128i qvl_UtilTextSpaceMask(__m128i v) {
    return _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), qvl_UtilTextInRange(v, '\t', '\n')),
        _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
}
#endif
