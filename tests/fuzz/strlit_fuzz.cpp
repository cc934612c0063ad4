// The string literal over any bytes: Parse never crashes; a text that is
// UTF-8 comes back from Parse(Quote(text)) unchanged, and a literal's value
// quoted again parses to the same value.
#include <cstdint>
#include <cstdlib>

#include "quorvel/util_str.h"
#include "util_text_syntax.h"

namespace {

bool IsUtf8(const unsigned char* p, const unsigned char* end) {
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const std::size_t n = qvl_UtilTextUtf8Len(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const qvl_CUtilStr text(reinterpret_cast<const char*>(data), size);
    const qvl_CUtilStr value = qvl_CUtilStrLit::Parse(text);
    if (IsUtf8(data, data + size) &&
        qvl_CUtilStrLit::Parse(qvl_CUtilStrLit::Quote(text)).Compare(text) != 0)
        std::abort();
    const auto* v = reinterpret_cast<const unsigned char*>(value.GetText());
    if (IsUtf8(v, v + value.GetLen()) &&
        qvl_CUtilStrLit::Parse(qvl_CUtilStrLit::Quote(value)).Compare(value) != 0)
        std::abort();
    return 0;
}
