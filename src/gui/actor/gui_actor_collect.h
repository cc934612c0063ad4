// The candidate collector: follows edited chunk -> actor -> resource file and
// collects every string value of every field with a given name, at any
// depth, in file order. Callers sort the result.
#pragma once
#include "quorvel/gui_interf.h"

class qvl_CUtilSnkSeqRead;
class qvl_CUtilSnkExtract;

// The three description keys that say where candidates come from: the
// edited chunk's field naming the actor, the actor's field naming the
// resource, the name of the fields whose values are the candidates.
struct CandidateKeys {
    qvl_CUtilStr actorFieldPath;
    qvl_CUtilStr resFieldPath;
    qvl_CUtilStr collectFieldName;
};

// Reads the three keys, all required, in that order.
CandidateKeys ReadCandidateKeys(qvl_CUtilSnkExtract& extract);

// The candidates sorted ascending (duplicates kept), without those longer
// than limit: a name cut when picked would be stored cut. Answers how many
// were left out; the caller says so. Without an environment there is no way
// to the resource file, and no candidates. resName, when given, gets the
// name of the resource the candidates came from (empty when none was reached).
int32_t CollectSortedCandidates(qvl_CUtilArray<qvl_CUtilStr>& result, qvl_CGuiInterfEnv* env,
                                const qvl_CUtilStr& info, qvl_CGuiInterfOwn* owner,
                                qvl_CUtilSnkChunk* chunk, const CandidateKeys& keys, int32_t limit,
                                qvl_CUtilStr* resName = nullptr);

// Appends the candidates to result (callers pass an empty array); resName
// as above.
void CollectCandidates(qvl_CUtilArray<qvl_CUtilStr>& result, qvl_CGuiInterfEnv* env,
                       const qvl_CUtilStr& info, qvl_CGuiInterfOwn* owner, qvl_CUtilSnkChunk* chunk,
                       const qvl_CUtilStr& actorFieldPath, const qvl_CUtilStr& resFieldPath,
                       const qvl_CUtilStr& collectFieldName, qvl_CUtilStr* resName = nullptr);

// The walk over the fields of the chunk the reader is positioned at.
void CollectFieldValues(qvl_CUtilArray<qvl_CUtilStr>& result, const qvl_CUtilStr& name,
                        qvl_CUtilSnkSeqRead* reader);
