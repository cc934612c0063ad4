#include "gui_actor_collect.h"

#include "quorvel/util_snk.h"
#include "quorvel/util_stream.h"

void CollectCandidates(qvl_CUtilArray<qvl_CUtilStr>& result, qvl_CGuiInterfEnv* env,
                       const qvl_CUtilStr& info, qvl_CGuiInterfOwn* owner, qvl_CUtilSnkChunk* chunk,
                       const qvl_CUtilStr& actorFieldPath, const qvl_CUtilStr& resFieldPath,
                       const qvl_CUtilStr& collectFieldName, qvl_CUtilStr* resNameOut) {
    // The handler is asked of the environment for every host call: the editor
    // may route reports differently from one moment to the next.
    const qvl_CUtilPtr<qvl_CUtilSnkField> actorField = qvl_CUtilSnkAccessTree::AccessFieldVal(
        env->EnvGetMsgHandler(), info, chunk, actorFieldPath, false, false);
    const qvl_CUtilStr actorName =
        qvl_CUtilSnkAccess::GetStr(env->EnvGetMsgHandler(), actorField.Get(), qvl_CUtilStr(""));

    // Held until the end of the call, like everything taken from it.
    qvl_CUtilPtr<qvl_CUtilSnkChunk> actorChunk;
    if (owner) actorChunk = owner->OwnGetDepChunk(actorName);

    const qvl_CUtilPtr<qvl_CUtilSnkField> resField = qvl_CUtilSnkAccessTree::AccessFieldVal(
        env->EnvGetMsgHandler(), info, actorChunk.Get(), resFieldPath, false, false);
    const qvl_CUtilStr resName =
        qvl_CUtilSnkAccess::GetStr(env->EnvGetMsgHandler(), resField.Get(), qvl_CUtilStr(""));
    if (resNameOut) *resNameOut = resName;
    if (resName.IsEmpty()) return;

    const qvl_CUtilStr convName = env->EnvResNameConv(resName);
    qvl_CUtilStr fileName = env->EnvResFileLookup(convName);
    if (fileName.IsEmpty()) fileName = env->EnvResFileDefault(resName);

    // Counted objects are allocated through the host's hooks (their operator new).
    qvl_CUtilPtr<qvl_CUtilStream> stream(
        new qvl_CUtilCachedFile(env->EnvGetMsgHandler(), info, qvl_CUtilStr(""), fileName, 2, -1));
    qvl_CUtilPtr<qvl_CUtilSnkSeqRead> reader = qvl_CUtilSnkWork::CreateSeqReadStreamSimple(
        env->EnvGetMsgHandler(), info, stream.Get(), false);

    // The reader's own loop; CollectFieldValues is the same walk made of its
    // operations, which the tests hold it to.
    qvl_CUtilSnkWork::CollectStrs(result, collectFieldName, reader.Get());

    stream->Close();
    reader.Reset();
    stream.Reset();
}

// Recurses once per nesting level of the file; the reader refuses nesting
// past qvl_CUtilSnkSeqRead::kMaxDepth and then offers no further fields, so
// a crafted file cannot exhaust the stack.
void CollectFieldValues(qvl_CUtilArray<qvl_CUtilStr>& result, const qvl_CUtilStr& name,
                        qvl_CUtilSnkSeqRead* reader) {
    while (reader->GetFieldAvail() > 0) {
        const qvl_CUtilStr fieldName = reader->BeginField();
        // Most names differ in length or first letter: told apart without a call.
        if (fieldName.GetLen() == name.GetLen() && fieldName.GetText()[0] == name.GetText()[0] &&
            fieldName.Compare(name) == 0) {
            while (reader->GetStrAvail() > 0) result.InsertBack(reader->ReadStr());
        }
        while (reader->GetChunkAvail() > 0) {
            reader->BeginChunk();
            CollectFieldValues(result, name, reader);
            reader->EndChunk();
        }
        reader->EndField();
    }
}
