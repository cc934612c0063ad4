// The lexical pieces of the host's text notation, shared by the data format's
// readers and writer and by the string literal: character classes, UTF-8
// checks, escapes and quoting.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Byte classes, as bits of the table below.
enum : uint8_t {
    qvl_kUtilTextSpace = 1,      // ' ', '\t', '\r', '\n'
    qvl_kUtilTextWord = 2,       // a bare word: [A-Za-z0-9_.+-]
    qvl_kUtilTextIdent = 4,      // inside a name: [A-Za-z0-9_]
    qvl_kUtilTextIdentHead = 8,  // first of a name: [A-Za-z_]
};

// The class bits of every byte, computed at compile time so that the
// readers' byte loops see a constant table.
struct qvl_CUtilTextClasses {
    uint8_t m_bits[256];
    constexpr qvl_CUtilTextClasses() : m_bits() {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            const bool digit = c >= '0' && c <= '9';
            uint8_t cls = 0;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') cls |= qvl_kUtilTextSpace;
            if (letter || digit || c == '.' || c == '+' || c == '-') cls |= qvl_kUtilTextWord;
            if (letter || digit) cls |= qvl_kUtilTextIdent;
            if (letter) cls |= qvl_kUtilTextIdentHead;
            m_bits[c] = cls;
        }
    }
};
inline constexpr qvl_CUtilTextClasses qvl_kUtilTextClasses{};

inline bool qvl_UtilTextIs(unsigned char c, uint8_t cls) {
    return (qvl_kUtilTextClasses.m_bits[c] & cls) != 0;
}

// Raw control characters other than tab and line ends are not text: inside
// a quoted string they must be written as escapes.
inline bool qvl_UtilTextIsRawControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// The longest escape (\u{10FFFF}) in bytes, and the longest UTF-8 sequence.
constexpr std::size_t qvl_kUtilTextEscapeMax = 10;
constexpr std::size_t qvl_kUtilTextUtf8Max = 4;

// The length of the well-formed UTF-8 sequence at p (lead byte >= 0x80), or
// 0 when the bytes up to end are not one: overlong forms, surrogates, values
// past U+10FFFF, stray continuation bytes and cut sequences are refused.
std::size_t qvl_UtilTextUtf8Len(const unsigned char* p, const unsigned char* end);

// Decodes the escape whose backslash is at p. Answers the byte after it and
// sets cp, or null for an unknown escape or a \u{} that is not one to six hex
// digits naming a Unicode scalar value.
const char* qvl_UtilTextDecodeEscape(const char* p, const char* end, uint32_t& cp);

// Appends the UTF-8 form of a scalar value.
void qvl_UtilTextAppendUtf8(std::string& out, uint32_t cp);

// Whether text is a name ([A-Za-z_][A-Za-z0-9_]*) or a bare word
// ([A-Za-z0-9_.+-]+); both are never empty.
bool qvl_UtilTextIsName(const char* text, std::size_t len);
bool qvl_UtilTextIsWord(const char* text, std::size_t len);

// Appends text as a quoted literal: '"', '\\' and control characters are
// escaped, well-formed UTF-8 is kept; a byte that is not part of well-formed
// UTF-8 cannot be written as text and becomes U+FFFD.
void qvl_UtilTextAppendQuoted(std::string& out, const char* text, std::size_t len);

// Decodes a whole quoted literal [text, text + len) into out. False (out then
// undefined) unless it is exactly one well-formed literal.
bool qvl_UtilTextParseQuoted(std::string& out, const char* text, std::size_t len);
