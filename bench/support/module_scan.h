// One scan of the built module, as a plug-in validator does it: dlopen of
// gui_actor.so, the entrance, the supplier, each of the three components
// made, initialised with a complete description and released, then dlclose.
// Shared by the in-process benchmark and the process it starts.
#pragma once
#include <string>
#include <vector>

#include "quorvel/util_snk.h"
#include "recording_env.h"

namespace qvl_bench {

struct ScanComponent {
    const char* ident;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> description;
};

// Descriptions that use every key the components read, so a scan that
// reports anything is a scan that went wrong.
std::vector<ScanComponent> ScanComponents();

// One scan; answers what went wrong, empty when the module answered every
// request and reported nothing. Throws when the module file or its entrance
// is missing.
std::string ScanModule(qvl_test::RecordingEnv& env, const std::vector<ScanComponent>& components);

}  // namespace qvl_bench
