// The sequential reader over any bytes, driven by the collector's walk: it
// never crashes, reports at most once, and collects exactly the values that
// the tree reader's tree holds in fields of the name, in the same order,
// with the same report. The reader's own collecting loop (CollectStrs, what
// the collector uses) collects and reports the same as the walk of its
// operations, whole and with the input handed over a few bytes a read. The
// reader's fast byte scans and block map answer as their byte-by-byte
// references over the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "gui_actor_collect.h"
#include "quorvel/util_stream.h"
#include "util_snk_seqread_scan.h"
#include "util_snk_text_index.h"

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

// Each fast scan from every start to the end, against the byte-by-byte one.
void CheckScans(const char* text, std::size_t size) {
#if defined(__SSE2__)
    using Scan = const char* (*)(const char*, const char*);
    namespace b = qvl_snkscan::bytes;
    namespace f = qvl_snkscan::sse2;
    const Scan refs[] = {b::SpaceEnd, b::ValueRunEnd,   b::WordEnd,
                         b::IdentEnd, b::ShortIdentEnd, b::PlainEnd};
    const Scan fasts[] = {f::SpaceEnd, f::ValueRunEnd,   f::WordEnd,
                          f::IdentEnd, f::ShortIdentEnd, f::PlainEnd};
    // Room the sixteen-byte loads may read past the end.
    std::vector<char> buffer(size + 16, '_');
    if (size) std::memcpy(buffer.data(), text, size);
    const char* end = buffer.data() + size;
    for (const char* p = buffer.data(); p <= end; ++p)
        for (int i = 0; i < 6; ++i)
            if (fasts[i](p, end) != refs[i](p, end)) std::abort();
#else
    (void)text;
    (void)size;
#endif
}

// Every fast block map this machine has against the byte-by-byte one, at
// every position of the first block's worth of the input.
void CheckMaps(const char* text, std::size_t size) {
    using Way = qvl_CUtilSnkTextIndex::Way;
    constexpr std::size_t kCap = 4096;
    const std::size_t len = size < kCap ? size : kCap;
    // Room the map may load past the end, up to the next sixty-four bytes.
    std::vector<char> buffer(len + 64, '"');
    if (len) std::memcpy(buffer.data(), text, len);
    qvl_CUtilSnkTextIndex reference(kCap, Way::Bytes);
    reference.Map(buffer.data(), len);
    for (const Way way : {Way::Sse2, Way::Avx2, Way::Avx512}) {
        if (!qvl_CUtilSnkTextIndex::Available(way)) continue;
        qvl_CUtilSnkTextIndex fast(kCap, way);
        fast.Map(buffer.data(), len);
        for (std::size_t pos = 0; pos <= len; ++pos) {
            const std::size_t end = reference.ValuesEnd(pos);
            if (fast.SpaceFrom(pos) != reference.SpaceFrom(pos) ||
                fast.WordFrom(pos) != reference.WordFrom(pos) || fast.ValuesEnd(pos) != end ||
                fast.EscapeIn(pos, end) != reference.EscapeIn(pos, end))
                std::abort();
        }
        // The walk's marks of every word, the two past the text included.
        for (std::size_t w = 0; w < (len + 63) / 64 + 2; ++w) {
            const qvl_CUtilSnkTextIndex::Marks& a = fast.MarkWords()[w];
            const qvl_CUtilSnkTextIndex::Marks& b = reference.MarkWords()[w];
            if (a.semi != b.semi || a.open != b.open || a.close != b.close || a.punct != b.punct ||
                a.head != b.head)
                std::abort();
        }
    }
}

// Hands out the bytes a few at a time, so that the reader's blocks end
// everywhere.
class Trickle : public qvl_CUtilStream {
public:
    Trickle(const char* text, std::size_t size, int32_t step)
        : m_text(text), m_size(size), m_step(step) {}
    int32_t Read(void* buf, int32_t size) override {
        std::size_t n = m_size - m_pos;
        if (n > std::size_t(size)) n = std::size_t(size);
        if (n > std::size_t(m_step)) n = std::size_t(m_step);
        std::memcpy(buf, m_text + m_pos, n);
        m_pos += n;
        return int32_t(n);
    }
    void Close() override { m_pos = m_size; }
    qvl_CUtilStr GetSourceName() const override { return qvl_CUtilStr("fuzz"); }

private:
    const char* m_text;
    std::size_t m_size;
    int32_t m_step;
    std::size_t m_pos = 0;
};

// CollectStrs over the stream: the same values and report as the walk.
void CheckCollectStrs(qvl_CUtilStream* stream, const qvl_CUtilArray<qvl_CUtilStr>& walkedValues,
                      const qvl_fuzz::FirstReport& walked) {
    const qvl_CUtilPtr<qvl_CUtilStream> held(stream);
    qvl_fuzz::FirstReport report;
    qvl_CUtilArray<qvl_CUtilStr> values;
    const qvl_CUtilPtr<qvl_CUtilSnkSeqRead> reader =
        qvl_CUtilSnkWork::CreateSeqReadStreamSimple(&report, qvl_CUtilStr(), stream, false);
    qvl_CUtilSnkWork::CollectStrs(values, qvl_CUtilStr("name"), reader.Get());
    if (report.count != walked.count || report.id != walked.id ||
        report.context != walked.context || reader->HasFailed() != (report.count == 1))
        std::abort();
    if (values.GetCount() != walkedValues.GetCount()) std::abort();
    for (int32_t i = 0; i < values.GetCount(); ++i)
        if (values.RefAt(i).Compare(walkedValues.RefAt(i)) != 0) std::abort();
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
        const qvl_CUtilPtr<qvl_CUtilSnkSeqRead> reader =
            qvl_CUtilSnkWork::CreateSeqReadStreamSimple(&walked, qvl_CUtilStr(), stream.Get(),
                                                        false);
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
    CheckCollectStrs(new qvl_CUtilMemStream(qvl_CUtilStr("fuzz"), text, size), collected, walked);
    CheckCollectStrs(new Trickle(text, size, 1 + int32_t(size % 7)), collected, walked);
    CheckScans(text, size);
    CheckMaps(text, size);
    return 0;
}
