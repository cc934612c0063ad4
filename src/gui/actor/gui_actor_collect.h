// The candidate collector: follows edited chunk -> actor -> resource file and
// collects every string value of every field with a given name, at any
// depth, in file order. Callers sort the result.
#pragma once
#include "quorvel/gui_interf.h"

class qvl_CUtilSnkSeqRead;

// Appends the candidates to result (callers pass an empty array).
void CollectCandidates(qvl_CUtilArray<qvl_CUtilStr>& result, qvl_CGuiInterfEnv* env,
                       const qvl_CUtilStr& info, qvl_CGuiInterfOwn* owner, qvl_CUtilSnkChunk* chunk,
                       const qvl_CUtilStr& actorFieldPath, const qvl_CUtilStr& resFieldPath,
                       const qvl_CUtilStr& collectFieldName);

// The walk over the fields of the chunk the reader is positioned at.
void CollectFieldValues(qvl_CUtilArray<qvl_CUtilStr>& result, const qvl_CUtilStr& name,
                        qvl_CUtilSnkSeqRead* reader);
