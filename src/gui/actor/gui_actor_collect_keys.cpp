// The two editors that offer candidates read the same three keys and want
// the candidates sorted, without names too long for their control. Kept apart
// from the collector's walk, which the fuzz target compiles on its own.
#include "gui_actor_collect.h"
#include "gui_actor_long_value.h"
#include "quorvel/util_snk.h"

CandidateKeys ReadCandidateKeys(qvl_CUtilSnkExtract& extract) {
    CandidateKeys keys;
    keys.actorFieldPath = extract.ExtractStr("select_field_path_actor", true, "");
    keys.resFieldPath = extract.ExtractStr("select_field_path_res", true, "");
    keys.collectFieldName = extract.ExtractStr("select_field_name_collect", true, "");
    return keys;
}

int32_t CollectSortedCandidates(qvl_CUtilArray<qvl_CUtilStr>& result, qvl_CGuiInterfEnv* env,
                                const qvl_CUtilStr& info, qvl_CGuiInterfOwn* owner,
                                qvl_CUtilSnkChunk* chunk, const CandidateKeys& keys, int32_t limit,
                                qvl_CUtilStr* resName) {
    if (resName) *resName = qvl_CUtilStr();
    if (!env) return 0;
    CollectCandidates(result, env, info, owner, chunk, keys.actorFieldPath, keys.resFieldPath,
                      keys.collectFieldName, resName);
    const int32_t leftOut = qvl_GuiActorLongValue::LeaveOutTooLong(result, limit);
    qvl_CUtilArray<qvl_CUtilStr>::SortHeap(result);
    return leftOut;
}
