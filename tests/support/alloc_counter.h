// Counts what goes through the host's allocation hooks while installed: the
// counting hooks the validator uses, under the tests' names.
#pragma once
#include <cstdint>

#include "alloc_count.h"

namespace qvl_test {

// What the hooks took and gave back. A delete counts every free through the
// hook, also of storage allocated before the counter was installed.
struct AllocCounts {
    int64_t objNew = 0, objDelete = 0, arrNew = 0, arrDelete = 0;
    int64_t LiveObjects() const { return objNew - objDelete; }
    int64_t LiveArrays() const { return arrNew - arrDelete; }
};

// Installs counting hooks for its lifetime (they still allocate with malloc).
// FailObjectsAfter(n) makes the object hook answer null once n further
// object allocations succeeded; IsLiveObject(p) tells whether p was handed
// out by the object hook and not yet freed.
class AllocCounter : public qvl_doubles::AllocCountHooks {
public:
    // The counts now (a copy: ask again for later ones).
    AllocCounts Counts() const {
        const qvl_doubles::AllocTally& t = Tally();
        return {t.objNew, t.objDelete + t.foreignObjDelete, t.arrNew,
                t.arrDelete + t.foreignArrDelete};
    }
};

}  // namespace qvl_test
