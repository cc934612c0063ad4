#include "util_snk_text_index.h"

#include <array>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "quorvel/sys.h"
#include "util_text_simd.h"
#include "util_text_syntax.h"

namespace {

uint64_t* NewMap(std::size_t words) {
    auto* map = static_cast<uint64_t*>(qvl_SysNewArrayFunc(words * sizeof(uint64_t)));
    std::memset(map, 0, words * sizeof(uint64_t));
    return map;
}

using Marks = qvl_CUtilSnkTextIndex::Marks;

struct Maps {
    uint64_t* space;
    uint64_t* word;
    uint64_t* quoteOdd;
    uint64_t* stopEven;
    uint64_t* stopOdd;
    uint64_t* escape;
    Marks* marks;
};

// The classes of one word of sixty-four bytes.
struct Classes {
    uint64_t space;
    uint64_t word;
    uint64_t quote;
    uint64_t inBad;      // what a plain string does not hold: '\\', controls, bytes >= 0x80
    uint64_t backslash;  // '\\'
    uint64_t escape;     // the backslashes that begin an escape of one byte
    Marks marks;         // ';' '{' '}', and the bare words' '.+-' and [A-Za-z_]
};

// Whether the byte after a backslash makes an escape of one byte.
inline bool IsShortEscape(unsigned char c) {
    return c == '"' || c == '\\' || c == 'n' || c == 'r' || c == 't';
}

// Which of the word's sixty-four bytes make an escape of one byte after a
// backslash. Asked only for the words that hold a backslash, so that the
// others pay nothing for it.
inline uint64_t ShortAfter(const char* text) {
    uint64_t bits = 0;
#if defined(__SSE2__)
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text) + i);
        const auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(is('"'), is('\\')), is('n')),
                                         _mm_or_si128(is('r'), is('t')));
        bits |= uint64_t(unsigned(_mm_movemask_epi8(any))) << (16 * i);
    }
#else
    for (unsigned i = 0; i < 64; ++i)
        if (IsShortEscape((unsigned char)text[i])) bits |= uint64_t(1) << i;
#endif
    return bits;
}

// The escapes of word w (text: its first byte), from its backslashes and
// whether the word before ended in a backslash that begins an escape
// (in: 1 if so); answers the same for the next word. In a string the reader reads a backslash and
// the byte after it as one escape, so a backslash escaped by the one before it begins nothing and
// an escaped quote ends no string: the quote is dropped, and the escapes of one byte (\" \\ \n \r
// \t, the second byte within the text) are no longer where a plain string ends. Any other escape
// (\u{..}, a fault) still is. Outside a string a backslash is a fault where values end anyway; the
// reader never stands within an escape, so reading runs of backslashes from the block's start reads
// them as it does.
//
// Most words hold no backslash and pass at once. The carry into the next
// word comes from the word's last run of backslashes alone (odd: its last
// begins an escape), unless the whole word is one run, so that words do not
// wait for each other's escapes.
inline uint64_t Escapes(Classes& c, const char* text, std::size_t w, std::size_t len, uint64_t in) {
    c.escape = 0;
    if ((c.backslash | in) == 0) return 0;
    const unsigned lastRun =
        ~c.backslash ? unsigned(__builtin_clzll(~c.backslash)) : 64;  // backslashes at the top
    const uint64_t out = lastRun == 64 ? in : lastRun & 1;
    // Which bytes are escaped: each run of backslashes escapes every second
    // byte from its first, the byte after it too when the run is odd.
    const uint64_t even = 0x5555555555555555u;
    const uint64_t bs = c.backslash & ~in;
    const uint64_t follows = (bs << 1) | in;
    const uint64_t oddStarts = bs & ~even & ~follows;
    const uint64_t escaped = (even ^ ((oddStarts + bs) << 1)) & follows;
    // The backslashes that begin an escape of one byte: the byte after each
    // (the next word's first after the last) one of the five, within the text.
    uint64_t after = ShortAfter(text);
    if ((w + 1) * 64 > len) after &= (uint64_t(1) << (len & 63)) - 1;
    const bool nextShort = (w + 1) * 64 < len && IsShortEscape((unsigned char)text[64]);
    const uint64_t escape = bs & ~escaped & ((after >> 1) | (uint64_t(nextShort) << 63));
    c.quote &= ~escaped;
    c.inBad &= ~(escape | (escaped & c.backslash));
    c.escape = escape;
    return out;
}

// Bit i is the parity of the bits 0..i of x.
inline uint64_t PrefixXor(uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// Keeps word w. odd: the parity of the quotes from the block's start up to
// each byte; from a start with an even number of quotes before it the
// strings are where it is set, from an odd one where it is clear.
inline void Keep(const Maps& m, std::size_t w, std::size_t len, Classes c, uint64_t odd) {
    uint64_t other = ~(c.space | c.word | c.quote);
    if ((w + 1) * 64 > len) {
        // The bytes past the end are no text: nothing but a place where
        // values end, inside a string as outside.
        const uint64_t kept = (uint64_t(1) << (len & 63)) - 1;
        c.space &= kept;
        c.word &= kept;
        other |= ~kept;
        c.inBad |= ~kept;
        c.marks.semi &= kept;
        c.marks.open &= kept;
        c.marks.close &= kept;
        c.marks.punct &= kept;
        c.marks.head &= kept;
    }
    m.space[w] = c.space;
    m.word[w] = c.word;
    m.quoteOdd[w] = odd;
    m.stopEven[w] = (~odd & other) | (odd & c.inBad);
    m.stopOdd[w] = (odd & other) | (~odd & c.inBad);
    m.escape[w] = c.escape;
    m.marks[w] = c.marks;
}

// Byte by byte: the reference, built on every machine.
// Its escapes are read one byte after another too, not by Escapes: the
// reference the fast ways' runs of backslashes are tested against.
void ClassifyBytes(const char* text, std::size_t len, const Maps& m) {
    uint64_t carry = 0;
    bool escaped = false;  // the byte is the second of an escape
    for (std::size_t w = 0; w * 64 < len; ++w, text += 64) {
        Classes c{};
        for (unsigned i = 0; i < 64; ++i) {
            const auto b = (unsigned char)text[i];
            const uint64_t bit = uint64_t(1) << i;
            const bool begins = b == '\\' && !escaped;
            const bool shortEscape =
                begins && w * 64 + i + 1 < len && IsShortEscape((unsigned char)text[i + 1]);
            if (qvl_UtilTextIs(b, qvl_kUtilTextSpace)) c.space |= bit;
            if (qvl_UtilTextIs(b, qvl_kUtilTextWord)) c.word |= bit;
            if (b == '"' && !escaped) c.quote |= bit;
            if ((b == '\\' && !shortEscape && !escaped) || qvl_UtilTextIsRawControl(b) || b >= 0x80)
                c.inBad |= bit;
            if (shortEscape) c.escape |= bit;
            if (b == ';') c.marks.semi |= bit;
            if (b == '{') c.marks.open |= bit;
            if (b == '}') c.marks.close |= bit;
            if (b == '.' || b == '+' || b == '-') c.marks.punct |= bit;
            if (qvl_UtilTextIs(b, qvl_kUtilTextIdentHead)) c.marks.head |= bit;
            escaped = begins;
        }
        const uint64_t odd = PrefixXor(c.quote) ^ carry;
        carry = uint64_t(int64_t(odd) >> 63);
        Keep(m, w, len, c, odd);
    }
}

#if defined(__SSE2__)
// Sixteen bytes a compare.
void ClassifySse2(const char* text, std::size_t len, const Maps& m) {
    // As signed bytes, both controls (< 0x20) and bytes >= 0x80 are below 0x20.
    const __m128i low = _mm_set1_epi8(0x20);
    uint64_t carry = 0;  // all ones after an odd number of quotes
    uint64_t escapeCarry = 0;
    for (std::size_t w = 0; w * 64 < len; ++w, text += 64) {
        Classes c{};
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text) + i);
            const __m128i sp = qvl_UtilTextSpaceMask(v);
            const __m128i esc = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
            const auto bits = [i](__m128i mask) {
                return uint64_t(unsigned(_mm_movemask_epi8(mask))) << (16 * i);
            };
            const __m128i word = qvl_UtilTextWordMask(v);
            c.space |= bits(sp);
            c.word |= bits(word);
            c.quote |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
            c.inBad |= bits(_mm_or_si128(_mm_andnot_si128(sp, _mm_cmplt_epi8(v, low)), esc));
            c.backslash |= bits(esc);
            // As signed bytes, a bare word's below '0' are '.+-', those from
            // ':' on the letters and '_'.
            c.marks.semi |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(';')));
            c.marks.open |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('{')));
            c.marks.close |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('}')));
            c.marks.punct |= bits(_mm_and_si128(word, _mm_cmplt_epi8(v, _mm_set1_epi8(0x30))));
            c.marks.head |= bits(_mm_andnot_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x3A)), word));
        }
        escapeCarry = Escapes(c, text, w, len, escapeCarry);
        const uint64_t odd = PrefixXor(c.quote) ^ carry;
        carry = uint64_t(int64_t(odd) >> 63);
        Keep(m, w, len, c, odd);
    }
}
#endif

#if defined(__x86_64__)
#define QVL_WIDE __attribute__((target("avx2,pclmul")))

// The end of a word's classes, the same for both wide ways: its escapes, the
// parity of the quotes before each byte (a carry-less multiplication by all
// ones), and the maps kept.
__attribute__((target("pclmul"), always_inline)) inline void FinishWord(
    const Maps& m, Classes& c, const char* text, std::size_t w, std::size_t len, uint64_t& carry,
    uint64_t& escapeCarry) {
    escapeCarry = Escapes(c, text, w, len, escapeCarry);
    const uint64_t odd = uint64_t(_mm_cvtsi128_si64(_mm_clmulepi64_si128(
                             _mm_cvtsi64_si128(int64_t(c.quote)), _mm_set1_epi8(-1), 0))) ^
                         carry;
    carry = uint64_t(int64_t(odd) >> 63);
    Keep(m, w, len, c, odd);
}

QVL_WIDE inline uint64_t Bits256(__m256i mask, int half) {
    return uint64_t(uint32_t(_mm256_movemask_epi8(mask))) << (32 * half);
}

// The same, thirty-two bytes a compare, on processors that have them. The
// classes are looked up by the bytes' halves, so that few constants are live.
QVL_WIDE void ClassifyAvx2(const char* text, std::size_t len, const Maps& m) {
    // Each byte is a bare word's when the bits its low and its high half
    // look up share one: [A-O a-o] [P-Z p-z] [0-9] '_' [+-.].
    const __m256i wordLow = _mm256_setr_epi8(  //
        0x06, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x03, 0x11, 0x01, 0x11, 0x11,
        0x09, 0x06, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x03, 0x11, 0x01, 0x11,
        0x11, 0x09);
    const __m256i wordHigh = _mm256_setr_epi8(                             //
        0, 0, 0x10, 0x04, 0x01, 0x0A, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0,  //
        0, 0, 0x10, 0x04, 0x01, 0x0A, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0);
    // The one white space byte of each low half, a byte of another low half
    // where there is none; bytes >= 0x80 look up zero and match nothing.
    const __m256i spaceOf = _mm256_setr_epi8(                                  //
        ' ', -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, 0,  //
        ' ', -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i quoteByte = _mm256_set1_epi8('"');
    const __m256i escapeByte = _mm256_set1_epi8('\\');
    // As signed bytes, both controls and bytes >= 0x80 are below 0x20.
    const __m256i low = _mm256_set1_epi8(0x20);
    uint64_t carry = 0;
    uint64_t escapeCarry = 0;
    for (std::size_t w = 0; w * 64 < len; ++w, text += 64) {
        Classes c{};
        for (int i = 0; i < 2; ++i) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text) + i);
            const __m256i sp = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(spaceOf, v), v);
            const __m256i lo = _mm256_shuffle_epi8(wordLow, _mm256_and_si256(v, nibble));
            const __m256i hi =
                _mm256_shuffle_epi8(wordHigh, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
            const __m256i notWord =
                _mm256_cmpeq_epi8(_mm256_and_si256(lo, hi), _mm256_setzero_si256());
            const __m256i esc = _mm256_cmpeq_epi8(v, escapeByte);
            const __m256i bad =
                _mm256_or_si256(_mm256_andnot_si256(sp, _mm256_cmpgt_epi8(low, v)), esc);
            c.space |= Bits256(sp, i);
            c.word |= Bits256(notWord, i);
            c.quote |= Bits256(_mm256_cmpeq_epi8(v, quoteByte), i);
            c.inBad |= Bits256(bad, i);
            c.backslash |= Bits256(esc, i);
            // As signed bytes, a bare word's below '0' are '.+-', those from
            // ':' on the letters and '_' (gathered as what is not one).
            c.marks.semi |= Bits256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(';')), i);
            c.marks.open |= Bits256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('{')), i);
            c.marks.close |= Bits256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('}')), i);
            c.marks.punct |= Bits256(
                _mm256_andnot_si256(notWord, _mm256_cmpgt_epi8(_mm256_set1_epi8(0x30), v)), i);
            c.marks.head |=
                Bits256(_mm256_or_si256(notWord, _mm256_cmpgt_epi8(_mm256_set1_epi8(0x3A), v)), i);
        }
        c.word = ~c.word;
        c.marks.head = ~c.marks.head;
        FinishWord(m, c, text, w, len, carry, escapeCarry);
    }
}

#define QVL_WIDER __attribute__((target("avx512f,avx512bw,pclmul")))

// A table of sixteen bytes in each of the four lanes.
QVL_WIDER inline __m512i Lanes(const std::array<char, 16>& table) {
    alignas(64) char bytes[64];
    for (unsigned i = 0; i < 64; ++i) bytes[i] = table[i & 15];
    return _mm512_load_si512(bytes);
}

// Sixty-four bytes a compare, on processors with AVX-512's byte compares:
// the same lookups, each class straight into a mask of the word's bits, so
// that none is gathered from two halves.
QVL_WIDER void ClassifyAvx512(const char* text, std::size_t len, const Maps& m) {
    // The tables of ClassifyAvx2 (each lane looks up its own copy).
    const __m512i wordLow = Lanes({0x06, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x03,
                                   0x11, 0x01, 0x11, 0x11, 0x09});
    const __m512i wordHigh =
        Lanes({0, 0, 0x10, 0x04, 0x01, 0x0A, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0});
    const __m512i spaceOf =
        Lanes({' ', -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, 0});
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i quoteByte = _mm512_set1_epi8('"');
    const __m512i escapeByte = _mm512_set1_epi8('\\');
    // As signed bytes, both controls and bytes >= 0x80 are below 0x20.
    const __m512i low = _mm512_set1_epi8(0x20);
    uint64_t carry = 0;
    uint64_t escapeCarry = 0;
    for (std::size_t w = 0; w * 64 < len; ++w, text += 64) {
        const __m512i v = _mm512_loadu_si512(text);
        const __m512i lo = _mm512_shuffle_epi8(wordLow, _mm512_and_si512(v, nibble));
        const __m512i hi =
            _mm512_shuffle_epi8(wordHigh, _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble));
        Classes c;
        c.space = _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(spaceOf, v), v);
        c.word = _mm512_test_epi8_mask(lo, hi);
        c.quote = _mm512_cmpeq_epi8_mask(v, quoteByte);
        c.backslash = _mm512_cmpeq_epi8_mask(v, escapeByte);
        c.inBad = (_mm512_cmplt_epi8_mask(v, low) & ~c.space) | c.backslash;
        // As signed bytes, a bare word's below '0' are '.+-', those from ':'
        // on the letters and '_'.
        c.marks.semi = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(';'));
        c.marks.open = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('{'));
        c.marks.close = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('}'));
        c.marks.punct = c.word & _mm512_cmplt_epi8_mask(v, _mm512_set1_epi8(0x30));
        c.marks.head = c.word & ~_mm512_cmplt_epi8_mask(v, _mm512_set1_epi8(0x3A));
        FinishWord(m, c, text, w, len, carry, escapeCarry);
    }
}
#endif

}  // namespace

bool qvl_CUtilSnkTextIndex::Available(Way way) {
    switch (way) {
        case Way::Bytes: return true;
        case Way::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case Way::Avx2:
#if defined(__x86_64__)
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
#else
            return false;
#endif
        case Way::Avx512:
#if defined(__x86_64__)
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("pclmul");
#else
            return false;
#endif
    }
    return false;
}

qvl_CUtilSnkTextIndex::Way qvl_CUtilSnkTextIndex::Fastest() {
    for (const Way way : {Way::Avx512, Way::Avx2, Way::Sse2})
        if (Available(way)) return way;
    return Way::Bytes;
}

qvl_CUtilSnkTextIndex::qvl_CUtilSnkTextIndex(std::size_t capacity)
    : qvl_CUtilSnkTextIndex(capacity, Fastest()) {}

qvl_CUtilSnkTextIndex::qvl_CUtilSnkTextIndex(std::size_t capacity, Way way)
    // Two words past the last: the windows read the word after the one they
    // start in, and the search for a stop may start one word further.
    : m_wordCap((capacity + 63) / 64 + 2),
      // A way the machine lacks would fault; the reference reads alike.
      m_way(Available(way) ? way : Way::Bytes),
      m_space(NewMap(m_wordCap)),
      m_word(NewMap(m_wordCap)),
      m_quoteOdd(NewMap(m_wordCap)),
      m_stopEven(NewMap(m_wordCap)),
      m_stopOdd(NewMap(m_wordCap)),
      m_escape(NewMap(m_wordCap)),
      m_marks(static_cast<Marks*>(qvl_SysNewArrayFunc(m_wordCap * sizeof(Marks)))) {
    std::memset(m_marks, 0, m_wordCap * sizeof(Marks));
}

qvl_CUtilSnkTextIndex::~qvl_CUtilSnkTextIndex() {
    for (uint64_t* map : {m_space, m_word, m_quoteOdd, m_stopEven, m_stopOdd, m_escape})
        qvl_SysDeleteArrayFunc(map);
    qvl_SysDeleteArrayFunc(m_marks);
}

void qvl_CUtilSnkTextIndex::Map(const char* text, std::size_t len) {
    m_len = len;
    const Maps maps{m_space, m_word, m_quoteOdd, m_stopEven, m_stopOdd, m_escape, m_marks};
    switch (m_way) {
#if defined(__x86_64__)
        case Way::Avx512: ClassifyAvx512(text, len, maps); break;
        case Way::Avx2: ClassifyAvx2(text, len, maps); break;
#endif
#if defined(__SSE2__)
        case Way::Sse2: ClassifySse2(text, len, maps); break;
#endif
        default: ClassifyBytes(text, len, maps); break;
    }
    for (std::size_t w = (len + 63) / 64; w < (len + 63) / 64 + 2; ++w) {
        m_space[w] = m_word[w] = m_escape[w] = 0;
        m_stopEven[w] = m_stopOdd[w] = ~uint64_t(0);
        m_marks[w] = Marks{};
    }
}
