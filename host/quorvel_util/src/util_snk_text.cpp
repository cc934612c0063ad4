// Placeholder until the text data format lands: reads nothing, writes nothing.
#include "quorvel/util_snk.h"
#include "quorvel/util_stream.h"

qvl_CUtilSnkSeqRead::~qvl_CUtilSnkSeqRead() = default;

namespace {
class qvl_CUtilSnkSeqReadEmpty : public qvl_CUtilSnkSeqRead {
public:
    int32_t GetFieldAvail() override { return 0; }
    qvl_CUtilStr BeginField() override { return {}; }
    void EndField() override {}
    bool HasFailed() const override { return false; }
    int32_t GetStrAvail() override { return 0; }
    int32_t GetChunkAvail() override { return 0; }
    qvl_CUtilStr ReadStr() override { return {}; }
    void BeginChunk() override {}
    void EndChunk() override {}
};
}  // namespace

qvl_CUtilPtr<qvl_CUtilSnkSeqRead> qvl_CUtilSnkWork::CreateSeqReadStreamSimple(qvl_CUtilMsgHandler*,
                                                                             const qvl_CUtilStr&,
                                                                             qvl_CUtilStream*, bool) {
    return qvl_CUtilPtr<qvl_CUtilSnkSeqRead>(new qvl_CUtilSnkSeqReadEmpty());
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CUtilSnkText::ReadText(qvl_CUtilMsgHandler*, const qvl_CUtilStr& source,
                                                           const char*, std::size_t) {
    return qvl_CUtilPtr<qvl_CUtilSnkChunk>(new qvl_CUtilSnkChunk(source));
}
qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CUtilSnkText::ReadFile(qvl_CUtilMsgHandler*, const qvl_CUtilStr& info,
                                                           const qvl_CUtilStr&, bool* ok) {
    if (ok) *ok = false;
    return qvl_CUtilPtr<qvl_CUtilSnkChunk>(new qvl_CUtilSnkChunk(info));
}
qvl_CUtilStr qvl_CUtilSnkText::Write(const qvl_CUtilSnkChunk*) { return {}; }

qvl_CUtilStream::~qvl_CUtilStream() = default;
qvl_CUtilCachedFile::qvl_CUtilCachedFile(qvl_CUtilMsgHandler*, const qvl_CUtilStr&, const qvl_CUtilStr&,
                                         const qvl_CUtilStr& fileName, int32_t, int32_t)
    : m_file(nullptr), m_name(fileName) {}
qvl_CUtilCachedFile::~qvl_CUtilCachedFile() = default;
int32_t qvl_CUtilCachedFile::Read(void*, int32_t) { return 0; }
void qvl_CUtilCachedFile::Close() {}
qvl_CUtilStr qvl_CUtilCachedFile::GetSourceName() const { return m_name; }

qvl_CUtilStr qvl_CUtilStrLit::Parse(const qvl_CUtilStr& text) { return text; }
qvl_CUtilStr qvl_CUtilStrLit::Quote(const qvl_CUtilStr& text) { return text; }
