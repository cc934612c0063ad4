// The sequential reader over any bytes, driven by the collector's walk: it
// never crashes, reports at most once, and collects exactly the values that
// the tree reader's tree holds in fields of the name, in the same order,
// with the same report.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "gui_actor_collect.h"
#include "quorvel/util_stream.h"

namespace {

void FromTree(qvl_CUtilArray<qvl_CUtilStr>& out, const qvl_CUtilSnkChunk* chunk,
              const qvl_CUtilStr& name) {
    for (int32_t i = 0; i < chunk->FieldCount(); ++i) {
        const qvl_CUtilSnkField* f = chunk->FieldAt(i);
        if (f->m_name.Compare(name) == 0)
            for (int32_t k = 0; k < f->m_strs.GetCount(); ++k) out.InsertBack(f->m_strs.RefAt(k));
        for (int32_t k = 0; k < f->m_chunks.GetCount(); ++k) FromTree(out, f->ChunkAt(k), name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const qvl_CUtilStr name("name");

    qvl_fuzz::FirstReport walked;
    qvl_CUtilArray<qvl_CUtilStr> collected;
    {
        const qvl_CUtilPtr<qvl_CUtilStream> stream(
            new qvl_CUtilMemStream(qvl_CUtilStr("fuzz"), text, size));
        const qvl_CUtilPtr<qvl_CUtilSnkSeqRead> reader = qvl_CUtilSnkWork::CreateSeqReadStreamSimple(
            &walked, qvl_CUtilStr(), stream.Get(), false);
        CollectFieldValues(collected, name, reader.Get());
        if (walked.count > 1 || reader->HasFailed() != (walked.count == 1)) std::abort();
    }

    qvl_fuzz::FirstReport read;
    const auto tree = qvl_CUtilSnkText::ReadText(&read, qvl_CUtilStr("fuzz"), text, size);
    qvl_CUtilArray<qvl_CUtilStr> expected;
    FromTree(expected, tree.Get(), name);
    if (read.count != walked.count || read.id != walked.id || read.context != walked.context)
        std::abort();
    if (expected.GetCount() != collected.GetCount()) std::abort();
    for (int32_t i = 0; i < expected.GetCount(); ++i)
        if (expected.RefAt(i).Compare(collected.RefAt(i)) != 0) std::abort();
    return 0;
}
