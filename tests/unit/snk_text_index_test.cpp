// The reader's block map against a byte-by-byte reading of the same text,
// for both ways of classifying a block: every position of random texts over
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
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '.' || c == '+' || c == '-';
}
// What a plain quoted string does not hold.
bool IsBadInString(unsigned char c) {
    return c == '\\' || c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r');
}

// Where the values that start at pos end, read byte by byte as from outside
// a string: white space, bare words and plain quoted strings go on.
std::size_t ValuesEndByBytes(const std::string& text, std::size_t pos) {
    bool inString = false;
    for (std::size_t i = pos; i < text.size(); ++i) {
        const auto c = (unsigned char)text[i];
        if (c == '"') {
            inString = !inString;
        } else if (inString ? IsBadInString(c) : !(IsSpace(c) || IsWord(c))) {
            return i;
        }
    }
    return text.size();
}

uint64_t BitsByBytes(const std::string& text, std::size_t pos, bool (*is)(unsigned char)) {
    uint64_t bits = 0;
    for (std::size_t i = 0; i < 64 && pos + i < text.size(); ++i)
        if (is((unsigned char)text[pos + i])) bits |= uint64_t(1) << i;
    return bits;
}

// Bytes of both meanings and of none, weighted towards the ones that change
// what a run is: quotes, escapes, comments, blanks.
std::string RandomText(std::mt19937& rng, std::size_t len) {
    static const char kBytes[] = " \t\r\n\"\"\"\\#{};abcXYZ_09.+-/@[`\x01\x7F\xC3\xA9";
    std::string text;
    for (std::size_t i = 0; i < len; ++i) text += kBytes[rng() % (sizeof(kBytes) - 1)];
    return text;
}

}  // namespace

TEST(SnkTextIndex, AgreesWithAByteByByteReadingAtEveryPosition) {
    std::mt19937 rng(11);
    std::vector<bool> ways{false};
    if (qvl_CUtilSnkTextIndex::WideAvailable()) ways.push_back(true);
    for (const bool wide : ways) {
        qvl_CUtilSnkTextIndex index(1024, wide);
        for (int round = 0; round < 400; ++round) {
            const std::size_t lengths[] = {0, 1, 63, 64, 65, 127, 128, 129};
            const std::size_t len = round < 8 ? lengths[round] : rng() % 400;
            std::string text = RandomText(rng, len);
            // Room the map may load past the end, holding bytes it must ignore.
            std::string buffer = text + std::string(64, '"');
            index.Map(buffer.data(), text.size());
            for (std::size_t pos = 0; pos <= text.size(); ++pos) {
                SCOPED_TRACE((wide ? "wide, " : "narrow, ") + std::to_string(pos) + " in \"" +
                             text + "\"");
                ASSERT_EQ(index.SpaceFrom(pos), BitsByBytes(text, pos, IsSpace));
                ASSERT_EQ(index.WordFrom(pos), BitsByBytes(text, pos, IsWord));
                ASSERT_EQ(index.ValuesEnd(pos), ValuesEndByBytes(text, pos));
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
}
