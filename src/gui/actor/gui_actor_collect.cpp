#include "gui_actor_collect.h"

// Placeholder until the data format lands.
void CollectCandidates(qvl_CUtilArray<qvl_CUtilStr>&, qvl_CGuiInterfEnv*, const qvl_CUtilStr&,
                       qvl_CGuiInterfOwn*, qvl_CUtilSnkChunk*, const qvl_CUtilStr&,
                       const qvl_CUtilStr&, const qvl_CUtilStr&) {}
void CollectFieldValues(qvl_CUtilArray<qvl_CUtilStr>&, const qvl_CUtilStr&, qvl_CUtilSnkSeqRead*) {}
