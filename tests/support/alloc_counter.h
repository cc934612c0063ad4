// Counts what goes through the host's allocation hooks while installed.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvl_test {

struct AllocCounts {
    int64_t objNew = 0, objDelete = 0, arrNew = 0, arrDelete = 0;
    int64_t LiveObjects() const { return objNew - objDelete; }
    int64_t LiveArrays() const { return arrNew - arrDelete; }
};

// Installs counting hooks for its lifetime (they still allocate with malloc).
// failObjectAfter >= 0 makes the object hook answer null once that many
// further object allocations succeeded.
class AllocCounter {
public:
    AllocCounter();
    ~AllocCounter();
    AllocCounter(const AllocCounter&) = delete;
    AllocCounter& operator=(const AllocCounter&) = delete;

    const AllocCounts& Counts() const;
    void FailObjectsAfter(int64_t n);

    // Whether p was handed out by the object hook and not yet freed.
    static bool IsLiveObject(const void* p);
};

}  // namespace qvl_test
