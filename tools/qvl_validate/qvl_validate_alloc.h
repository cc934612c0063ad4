// Counting allocation hooks: while installed, every object and array that the
// module and the host libraries allocate through the host's hooks is counted
// and remembered, so that a check can tell whether a round gave back all it
// took, and whether anything was freed through the wrong hook.
#pragma once
#include <cstdint>

namespace qvl_validate {

struct AllocTally {
    int64_t objNew = 0;
    int64_t objDelete = 0;
    int64_t arrNew = 0;
    int64_t arrDelete = 0;
    // Storage freed through the object hook that the array hook gave, or the
    // other way round: a mismatch the host's allocator may not survive.
    int64_t wrongHook = 0;
    // Storage freed that these hooks never gave: allocated before they were
    // installed (the host's static strings), so not part of any balance.
    int64_t foreign = 0;

    int64_t LiveObjects() const { return objNew - objDelete; }
    int64_t LiveArrays() const { return arrNew - arrDelete; }
};

// Installs the counting hooks for its lifetime; one at a time per process.
class AllocHooks {
public:
    AllocHooks();
    ~AllocHooks();
    AllocHooks(const AllocHooks&) = delete;
    AllocHooks& operator=(const AllocHooks&) = delete;

    static AllocTally Tally();
};

}  // namespace qvl_validate
