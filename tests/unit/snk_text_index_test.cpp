// The reader's block map against a byte-by-byte reading of the same text,
// for every way of classifying a block this machine has, and every fast way
// against the map's own byte-by-byte way: every position of random texts over
// the bytes the notation gives meaning to, at lengths around the map's
// sixty-four-byte words.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "util_snk_text_index.h"

namespace {

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsWord(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '+' || c == '-';
}
// What a plain quoted string does not hold.
bool IsBadInString(unsigned char c) {
    return c == '\\' || c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r');
}

bool IsShortEscape(unsigned char c) {
    return c == '"' || c == '\\' || c == 'n' || c == 'r' || c == 't';
}

// Which bytes are the second of an escape, runs of backslashes read from the
// text's start: a backslash escaped by the one before it begins nothing.
std::vector<bool> EscapedByBytes(const std::string& text) {
    std::vector<bool> escaped(text.size() + 1, false);
    for (std::size_t i = 0; i < text.size(); ++i) escaped[i + 1] = text[i] == '\\' && !escaped[i];
    return escaped;
}

// Whether the byte at i begins an escape of one byte (\" \\ \n \r \t).
bool BeginsShortEscape(const std::string& text, const std::vector<bool>& escaped, std::size_t i) {
    return text[i] == '\\' && !escaped[i] && i + 1 < text.size() &&
           IsShortEscape((unsigned char)text[i + 1]);
}

// Where the values that start at pos end, read byte by byte as from outside
// a string: white space, bare words and quoted strings of plain text and
// escapes of one byte go on (an escaped quote ends no string).
std::size_t ValuesEndByBytes(const std::string& text, std::size_t pos) {
    const std::vector<bool> escaped = EscapedByBytes(text);
    bool inString = false;
    for (std::size_t i = pos; i < text.size(); ++i) {
        const auto c = (unsigned char)text[i];
        if (c == '"' && !escaped[i]) {
            inString = !inString;
        } else if (!inString) {
            if (!(IsSpace(c) || IsWord(c))) return i;
        } else if (c == '\\') {
            if (!escaped[i] && !BeginsShortEscape(text, escaped, i)) return i;
        } else if (IsBadInString(c)) {
            return i;
        }
    }
    return text.size();
}

// Whether an escape of one byte begins in [from, to).
bool EscapeInByBytes(const std::string& text, std::size_t from, std::size_t to) {
    const std::vector<bool> escaped = EscapedByBytes(text);
    for (std::size_t i = from; i < to; ++i)
        if (BeginsShortEscape(text, escaped, i)) return true;
    return false;
}

uint64_t BitsByBytes(const std::string& text, std::size_t pos, bool (*is)(unsigned char)) {
    uint64_t bits = 0;
    for (std::size_t i = 0; i < 64 && pos + i < text.size(); ++i)
        if (is((unsigned char)text[pos + i])) bits |= uint64_t(1) << i;
    return bits;
}

bool IsSemi(unsigned char c) { return c == ';'; }
bool IsOpen(unsigned char c) { return c == '{'; }
bool IsClose(unsigned char c) { return c == '}'; }
bool IsPunct(unsigned char c) { return c == '.' || c == '+' || c == '-'; }
bool IsHead(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

using Marks = qvl_CUtilSnkTextIndex::Marks;

// The walk's marks of the word that starts at pos, read byte by byte.
Marks MarksByBytes(const std::string& text, std::size_t pos) {
    return {BitsByBytes(text, pos, IsSemi), BitsByBytes(text, pos, IsOpen),
            BitsByBytes(text, pos, IsClose), BitsByBytes(text, pos, IsPunct),
            BitsByBytes(text, pos, IsHead)};
}

// Every mark of both, the one that differs named.
void ExpectSameMarks(const Marks& got, const Marks& want) {
    EXPECT_EQ(got.semi, want.semi) << "';'";
    EXPECT_EQ(got.open, want.open) << "'{'";
    EXPECT_EQ(got.close, want.close) << "'}'";
    EXPECT_EQ(got.punct, want.punct) << "'.+-' in a word";
    EXPECT_EQ(got.head, want.head) << "[A-Za-z_]";
}

// Bytes of both meanings and of none, weighted towards the ones that change
// what a run is: quotes, escapes, comments, blanks.
std::string RandomText(std::mt19937& rng, std::size_t len) {
    static const char kBytes[] = " \t\r\n\"\"\"\\\\#{};abcXYZ_09.+-/@[`\x01\x7F\xC3\xA9nrtu";
    std::string text;
    for (std::size_t i = 0; i < len; ++i) text += kBytes[rng() % (sizeof(kBytes) - 1)];
    return text;
}

using Way = qvl_CUtilSnkTextIndex::Way;

const char* WayName(Way way) {
    switch (way) {
        case Way::Bytes: return "bytes";
        case Way::Sse2: return "sse2";
        case Way::Avx2: return "avx2";
        case Way::Avx512: return "avx512";
    }
    return "?";
}

// The ways of classifying a block this machine has; the byte-by-byte one
// is always among them.
std::vector<Way> AvailableWays() {
    std::vector<Way> ways;
    for (const Way way : {Way::Bytes, Way::Sse2, Way::Avx2, Way::Avx512})
        if (qvl_CUtilSnkTextIndex::Available(way)) ways.push_back(way);
    return ways;
}

}  // namespace

TEST(SnkTextIndex, AgreesWithAByteByByteReadingAtEveryPosition) {
    std::mt19937 rng(11);
    for (const Way way : AvailableWays()) {
        qvl_CUtilSnkTextIndex index(1024, way);
        for (int round = 0; round < 400; ++round) {
            const std::size_t lengths[] = {0, 1, 63, 64, 65, 127, 128, 129};
            const std::size_t len = round < 8 ? lengths[round] : rng() % 400;
            std::string text = RandomText(rng, len);
            // Room the map may load past the end, holding bytes it must ignore:
            // quotes, or every kind of byte the walk's marks are of.
            const std::string past =
                round % 2 ? std::string(64, '"') : std::string(8, '"') + std::string(56, ';');
            std::string buffer = text + past;
            for (std::size_t i = text.size() + 8; i < buffer.size(); ++i)
                buffer[i] = "a;{}+_-.Z"[i % 9];
            index.Map(buffer.data(), text.size());
            for (std::size_t pos = 0; pos <= text.size(); ++pos) {
                SCOPED_TRACE(std::string(WayName(way)) + ", " + std::to_string(pos) + " in \"" +
                             text + "\"");
                ASSERT_EQ(index.SpaceFrom(pos), BitsByBytes(text, pos, IsSpace));
                ASSERT_EQ(index.WordFrom(pos), BitsByBytes(text, pos, IsWord));
                const std::size_t end = ValuesEndByBytes(text, pos);
                ASSERT_EQ(index.ValuesEnd(pos), end);
                ASSERT_EQ(index.EscapeIn(pos, end), EscapeInByBytes(text, pos, end));
            }
            // The walk's marks of every word, the partial last one and the
            // two past the text (none there) included.
            for (std::size_t w = 0; w < (text.size() + 63) / 64 + 2; ++w) {
                SCOPED_TRACE(std::string(WayName(way)) + ", word " + std::to_string(w) + " in \"" +
                             text + "\"");
                ExpectSameMarks(index.MarkWords()[w], MarksByBytes(text, w * 64));
            }
        }
    }
}

// A block mapped after another is read on its own: nothing of the last one
// (its strings, its end) is left in the map.
TEST(SnkTextIndex, AMapKeepsNothingOfTheTextBefore) {
    qvl_CUtilSnkTextIndex index(1024);
    const std::string first = "\"" + std::string(200, 'x');  // a string open to the end
    index.Map((first + std::string(64, ' ')).data(), first.size());
    EXPECT_EQ(index.ValuesEnd(1), first.size());
    const std::string second = "a b;" + std::string(100, ' ');
    const std::string buffer = second + std::string(64, '\0');
    index.Map(buffer.data(), 3);  // the ';' lies past the end
    EXPECT_EQ(index.ValuesEnd(0), 3u);
    EXPECT_EQ(index.SpaceFrom(0), 0b010u);
    EXPECT_EQ(index.WordFrom(0), 0b101u);
    EXPECT_EQ(index.MarkWords()[0].semi, 0u);
    EXPECT_EQ(index.MarkWords()[0].head, 0b101u);
}

// Every fast way this machine has against the map's byte-by-byte way, the
// reference built on every machine: the same block, mapped one after another
// (so a block boundary and what the last block left are met), at lengths
// around and across the map's words, with other bytes past the end for each.
TEST(SnkTextIndex, EveryFastWayMapsAsTheByteByByteWay) {
    ASSERT_TRUE(qvl_CUtilSnkTextIndex::Available(Way::Bytes));
    std::mt19937 rng(23);
    qvl_CUtilSnkTextIndex reference(1024, Way::Bytes);
    for (const Way way : AvailableWays()) {
        if (way == Way::Bytes) continue;
        qvl_CUtilSnkTextIndex index(1024, way);
        for (int round = 0; round < 600; ++round) {
            const std::size_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 128, 1024};
            const std::size_t kinds = sizeof(lengths) / sizeof(lengths[0]);
            const std::size_t len = round < int(kinds) ? lengths[round] : rng() % 1025;
            const std::string text = RandomText(rng, len);
            const std::string refBuffer = text + RandomText(rng, 64);
            const std::string wayBuffer = text + RandomText(rng, 64);
            reference.Map(refBuffer.data(), len);
            index.Map(wayBuffer.data(), len);
            for (std::size_t pos = 0; pos <= len; ++pos) {
                SCOPED_TRACE(std::string(WayName(way)) + ", " + std::to_string(pos) + " of " +
                             std::to_string(len) + " in \"" + text + "\"");
                ASSERT_EQ(index.SpaceFrom(pos), reference.SpaceFrom(pos));
                ASSERT_EQ(index.WordFrom(pos), reference.WordFrom(pos));
                ASSERT_EQ(index.ValuesEnd(pos), reference.ValuesEnd(pos));
                ASSERT_EQ(index.EscapeIn(pos, len), reference.EscapeIn(pos, len));
            }
            for (std::size_t w = 0; w < (len + 63) / 64 + 2; ++w) {
                SCOPED_TRACE(std::string(WayName(way)) + ", word " + std::to_string(w) + " of " +
                             std::to_string(len) + " in \"" + text + "\"");
                ExpectSameMarks(index.MarkWords()[w], reference.MarkWords()[w]);
            }
        }
    }
}

// Runs of backslashes of every length around a word or two, in a string and
// from every start: each escapes every second byte from its first, across
// the words, as a byte-by-byte reading does.
TEST(SnkTextIndex, ReadsRunsOfBackslashesAcrossWordsAsAByteByByteReading) {
    for (const Way way : AvailableWays()) {
        qvl_CUtilSnkTextIndex index(1024, way);
        for (std::size_t lead = 0; lead < 3; ++lead) {
            for (std::size_t run = 60; run <= 132; ++run) {
                for (const char* tail : {"\" x;", "n\" y;", "\\\" z;"}) {
                    const std::string text =
                        std::string(lead, ' ') + "\"" + std::string(run, '\\') + tail;
                    const std::string buffer = text + std::string(64, '"');
                    index.Map(buffer.data(), text.size());
                    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
                        SCOPED_TRACE(std::string(WayName(way)) + ", " + std::to_string(pos) +
                                     " in \"" + text + "\"");
                        const std::size_t end = ValuesEndByBytes(text, pos);
                        ASSERT_EQ(index.ValuesEnd(pos), end);
                        ASSERT_EQ(index.EscapeIn(pos, end), EscapeInByBytes(text, pos, end));
                    }
                }
            }
        }
    }
}
