/*
 * Checks, decodes and writes the pieces of the text notation. Quoting copies well-formed UTF-8 as
 * it stands and escapes what could break the literal; parsing walks the text between the outer
 * quotes, sending each backslash through the escape decoder and the UTF-8 encoder, and each byte
 * from 0x80 up through the sequence check. Both directions share that check, so they agree on what
 * counts as text. No state is kept between calls.
 */
#include "util_text_syntax.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::size_t qvl_UtilTextUtf8Len(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    std::size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07u;
    } else {
        return 0;  // ASCII is not asked about; 0x80..0xC1 and 0xF5.. never lead
    }
    // Tested before the loop, so that a sequence cut off by end is refused without reading past
    // it.
    if (std::size_t(end - p) < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3Fu);
    }
    // The smallest value that needs this length. E0 9F BF has the right shape but gives 0x7FF,
    // below 0x800, so it is refused as overlong.
    const uint32_t least = len == 2 ? 0x80 : (len == 3 ? 0x800 : 0x10000);
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// On failure cp is left as it was, so callers must test the result before using it.
const char* qvl_UtilTextDecodeEscape(const char* p, const char* end, uint32_t& cp) {
    if (end - p < 2) return nullptr;
    switch (p[1]) {
        case '"': cp = '"'; return p + 2;
        case '\\': cp = '\\'; return p + 2;
        case 'n': cp = '\n'; return p + 2;
        case 'r': cp = '\r'; return p + 2;
        case 't': cp = '\t'; return p + 2;
        case 'u': break;
        default: return nullptr;
    }
    const char* q = p + 2;
    if (q == end || *q != '{') return nullptr;
    ++q;
    uint32_t value = 0;
    int digits = 0;
    for (; q < end && *q != '}'; ++q) {
        const int h = HexValue(*q);
        if (h < 0 || ++digits > 6) return nullptr;
        value = value * 16 + uint32_t(h);
    }
    // Either the closing brace was not found before end, or the braces are empty.
    if (q == end || digits == 0) return nullptr;
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return nullptr;
    cp = value;
    return q + 1;
}

// Does not check cp; the caller must pass a scalar value. U+20AC takes the three-byte branch and
// becomes E2 82 AC.
void qvl_UtilTextAppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

bool qvl_UtilTextIsName(const char* text, std::size_t len) {
    // The length is tested first because text[0] is read next.
    if (len == 0 || !qvl_UtilTextIs((unsigned char)text[0], qvl_kUtilTextIdentHead)) return false;
    for (std::size_t i = 1; i < len; ++i)
        if (!qvl_UtilTextIs((unsigned char)text[i], qvl_kUtilTextIdent)) return false;
    return true;
}

bool qvl_UtilTextIsWord(const char* text, std::size_t len) {
    if (len == 0) return false;
    for (std::size_t i = 0; i < len; ++i)
        if (!qvl_UtilTextIs((unsigned char)text[i], qvl_kUtilTextWord)) return false;
    return true;
}

void qvl_UtilTextAppendQuoted(std::string& out, const char* text, std::size_t len) {
    static const char kHex[] = "0123456789abcdef";
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + len;
    out.push_back('"');
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x80) {
            const std::size_t n = qvl_UtilTextUtf8Len(p, end);
            if (n == 0) {
                out.append("\xEF\xBF\xBD");
                // Steps over one byte only, so that valid text right after a bad byte is kept. A
                // cut E2 82 yields two replacement characters.
                ++p;
            } else {
                out.append(reinterpret_cast<const char*>(p), n);
                p += n;
            }
            continue;
        }
        ++p;
        switch (c) {
            case '"': out.append("\\\""); continue;
            case '\\': out.append("\\\\"); continue;
            case '\n': out.append("\\n"); continue;
            case '\r': out.append("\\r"); continue;
            case '\t': out.append("\\t"); continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            out.append("\\u{");
            if (c >= 0x10) out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
            out.push_back('}');
            continue;
        }
        out.push_back(char(c));
    }
    out.push_back('"');
}

bool qvl_UtilTextParseQuoted(std::string& out, const char* text, std::size_t len) {
    // A lone quote would pass as both the opening and the closing one, hence the minimum of two
    // bytes.
    if (len < 2 || text[0] != '"' || text[len - 1] != '"') return false;
    const char* p = text + 1;
    const char* end = text + len - 1;
    out.clear();
    while (p < end) {
        const auto c = (unsigned char)*p;
        // A bare quote here would end the literal early. Raw tabs and line ends are accepted,
        // though quoting writes them as escapes.
        if (c == '"' || qvl_UtilTextIsRawControl(c)) return false;
        if (c == '\\') {
            uint32_t cp = 0;
            // As end lies before the closing quote, a backslash just ahead of that quote has
            // nothing to escape, and the literal is refused.
            const char* next = qvl_UtilTextDecodeEscape(p, end, cp);
            if (!next) return false;
            qvl_UtilTextAppendUtf8(out, cp);
            p = next;
            continue;
        }
        std::size_t n = 1;
        if (c >= 0x80) {
            n = qvl_UtilTextUtf8Len(reinterpret_cast<const unsigned char*>(p),
                                    reinterpret_cast<const unsigned char*>(end));
            if (n == 0) return false;
        }
        out.append(p, n);
        p += n;
    }
    return true;
}
