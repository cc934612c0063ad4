// A map of the sequential reader's block, one bit a byte in words of sixty-
// four: where white space, bare words and the ends of a field's string
// values lie. The reader finds the end of a name or of the values it passes
// over by shifting a word instead of scanning bytes, so a token costs a few
// instructions that neither loop nor branch on the bytes; every byte is
// classified once, in one pass over the block.
#pragma once
#include <cstddef>
#include <cstdint>

class __attribute__((visibility("hidden"))) qvl_CUtilSnkTextIndex {
public:
    // How a block is classified. Bytes: one byte at a time, built on every
    // machine and the reference the others are tested against; Sse2: sixteen
    // bytes a compare, where the build targets SSE2; Avx2: thirty-two, with
    // the prefix parity by carry-less multiplication, where the processor
    // has AVX2 and PCLMUL (asked at run time); Avx512: sixty-four, each class
    // compared straight into a word's mask, where it has AVX-512 F and BW and
    // PCLMUL (asked at run time).
    enum class Way { Bytes, Sse2, Avx2, Avx512 };
    static bool Available(Way way);
    // The fastest way this machine has.
    static Way Fastest();

    // capacity: the most bytes a mapped text holds. The block is classified
    // the fastest way; a given way is for tests, and must be Available.
    explicit qvl_CUtilSnkTextIndex(std::size_t capacity);
    qvl_CUtilSnkTextIndex(std::size_t capacity, Way way);
    ~qvl_CUtilSnkTextIndex();
    qvl_CUtilSnkTextIndex(const qvl_CUtilSnkTextIndex&) = delete;
    qvl_CUtilSnkTextIndex& operator=(const qvl_CUtilSnkTextIndex&) = delete;

    // Maps [text, text + len), len <= capacity. The bytes up to the next
    // multiple of sixty-four past the end are loaded (and ignored), so the
    // text needs that much room behind it.
    void Map(const char* text, std::size_t len);

    // Sixty-four bits from byte pos on (bit 0 is pos), pos <= len: which are
    // white space (' ', '\t', '\r', '\n'), which belong to a bare word
    // ([A-Za-z0-9_.+-]). Bytes past the text are neither.
    uint64_t SpaceFrom(std::size_t pos) const { return Window(m_space, pos); }
    uint64_t WordFrom(std::size_t pos) const { return Window(m_word, pos); }

    // For a position outside any quoted string: the first byte at or after
    // pos that is neither white space, nor a bare word's, nor inside a quoted
    // string of plain text and escapes of one byte (\" \\ \n \r \t), or one
    // this map cannot read for the reader (any other escape, a byte of a
    // multi-byte sequence or a control character in a string); len when there
    // is none. What lies before it is a run of valid string values; whether
    // their text holds an escape, EscapeIn tells.
    //
    // Quotes pair from pos on as the map counts them (an escaped one does not
    // count) until a comment ('#' outside a string), which may hold a quote
    // that does not count, or an escape the map cannot read; but both are
    // themselves where values end, so the answer never lies past one.
    std::size_t ValuesEnd(std::size_t pos) const {
        if (pos >= m_len) return m_len;
        const uint64_t* stops = StopsAt(pos);
        uint64_t bits = Window(stops, pos);
        // The words past the text all stop, so this ends.
        while (bits == 0) {
            pos += 64;
            bits = Window(stops, pos);
        }
        const std::size_t end = pos + std::size_t(__builtin_ctzll(bits));
        return end < m_len ? end : m_len;
    }

    // Whether a backslash in [from, to) begins an escape of one byte; from <=
    // to <= len. A run of values ValuesEnd found whose strings hold none is
    // plain text, each string the bytes between its quotes.
    bool EscapeIn(std::size_t from, std::size_t to) const {
        for (; from < to; from += 64) {
            uint64_t bits = Window(m_escape, from);
            if (to - from < 64) bits &= (uint64_t(1) << (to - from)) - 1;
            if (bits) return true;
        }
        return false;
    }

    // The maps' own words, for a walk over whole words (word w holds bytes
    // 64w to 64w + 63; the words past the text are neither / all stops): the
    // white space, the bare words' bytes, and the stops for a start at pos
    // outside any quoted string, as ValuesEnd reads them from there.
    const uint64_t* SpaceWords() const { return m_space; }
    const uint64_t* WordWords() const { return m_word; }
    const uint64_t* StopWords(std::size_t pos) const { return StopsAt(pos); }

    // The bytes a walk over whole words of fields looks at, classified in
    // the same pass as the rest, while each word is in registers, so that the
    // walk need not read the text again: the ';', '{' and '}' of word w, and
    // of its bare words' bytes those a name may not hold ('.', '+', '-') and
    // those it may begin with ([A-Za-z_]). Bytes past the text are none.
    struct Marks {
        uint64_t semi, open, close, punct, head;
    };
    const Marks* MarkWords() const { return m_marks; }

private:
    // The stops for a start at pos: whether an odd number of quotes comes
    // before pos in the block, for then the map's strings are the spans
    // between the strings as read from pos.
    const uint64_t* StopsAt(std::size_t pos) const {
        const bool odd = pos > 0 && ((m_quoteOdd[(pos - 1) >> 6] >> ((pos - 1) & 63)) & 1) != 0;
        return odd ? m_stopOdd : m_stopEven;
    }

    // Sixty-four bits of a map from pos on: the word holding pos and the next.
    static uint64_t Window(const uint64_t* map, std::size_t pos) {
        const std::size_t w = pos >> 6;
        const unsigned b = unsigned(pos & 63);
        // Shifted in two steps, so that b == 0 shifts the next word out
        // without a shift by sixty-four.
        return (map[w] >> b) | ((map[w + 1] << 1) << (63 - b));
    }

    std::size_t m_wordCap;
    std::size_t m_len = 0;
    Way m_way;

    uint64_t* m_space;     // white space
    uint64_t* m_word;      // [A-Za-z0-9_.+-]
    uint64_t* m_quoteOdd;  // an odd number of quotes from the block's start up to here
    // Where values end, for a start with an even and with an odd number of
    // quotes before it.
    uint64_t* m_stopEven;
    uint64_t* m_stopOdd;
    uint64_t* m_escape;  // the backslashes that begin an escape of one byte
    Marks* m_marks;
};
