// Counting allocation hooks: while installed, every object and array that the
// module and the host libraries allocate through the host's hooks is counted
// and remembered, so that a check can tell whether a round gave back all it
// took, whether anything was freed through the wrong hook, and whether a
// given object is still alive. An object allocation can be made to fail.
#pragma once
#include <cstdint>

namespace qvl_doubles {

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
    // The same, by the hook that freed it.
    int64_t foreignObjDelete = 0;
    int64_t foreignArrDelete = 0;

    int64_t LiveObjects() const { return objNew - objDelete; }
    int64_t LiveArrays() const { return arrNew - arrDelete; }
};

// Installs the counting hooks for its lifetime; one at a time per process.
class AllocCountHooks {
public:
    AllocCountHooks();
    ~AllocCountHooks();
    AllocCountHooks(const AllocCountHooks&) = delete;
    AllocCountHooks& operator=(const AllocCountHooks&) = delete;

    // The counts so far (they go on changing while the hooks are installed).
    static const AllocTally& Tally();
    // n >= 0 makes the object hook answer null once that many further
    // object allocations succeeded; -1 (the start) never fails.
    static void FailObjectsAfter(int64_t n);
    // Whether p was handed out by the object hook and not yet freed.
    static bool IsLiveObject(const void* p);
};

}  // namespace qvl_doubles
