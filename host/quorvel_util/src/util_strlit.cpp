/*
 * Turns strings into quoted literals and back through a std::string buffer; text that is not one
 * whole well-formed literal comes back from Parse unchanged.
 */
#include <string>

#include "quorvel/util_str.h"
#include "util_text_syntax.h"

qvl_CUtilStr qvl_CUtilStrLit::Parse(const qvl_CUtilStr& text) {
    std::string value;
    if (!qvl_UtilTextParseQuoted(value, text.GetText(), std::size_t(text.GetLen()))) return text;
    return qvl_CUtilStr(value.data(), value.size());
}

qvl_CUtilStr qvl_CUtilStrLit::Quote(const qvl_CUtilStr& text) {
    std::string out;
    qvl_UtilTextAppendQuoted(out, text.GetText(), std::size_t(text.GetLen()));
    return qvl_CUtilStr(out.data(), out.size());
}
