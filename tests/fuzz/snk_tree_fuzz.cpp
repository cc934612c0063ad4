// The tree reader over any bytes: it never crashes, reports at most once,
// and what it read (also up to a fault) is written as text that reads back,
// without a report, into the same tree and the same text.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    qvl_fuzz::FirstReport first;
    const auto tree = qvl_CUtilSnkText::ReadText(&first, qvl_CUtilStr("fuzz"),
                                                 reinterpret_cast<const char*>(data), size);
    if (first.count > 1) std::abort();
    const qvl_CUtilStr text = qvl_CUtilSnkText::Write(tree.Get());
    qvl_fuzz::FirstReport again;
    const auto back = qvl_CUtilSnkText::ReadText(&again, qvl_CUtilStr("fuzz"), text.GetText(),
                                                 std::size_t(text.GetLen()));
    if (again.count != 0 || !qvl_fuzz::SameChunk(tree.Get(), back.Get())) std::abort();
    if (qvl_CUtilSnkText::Write(back.Get()).Compare(text) != 0) std::abort();
    return 0;
}
