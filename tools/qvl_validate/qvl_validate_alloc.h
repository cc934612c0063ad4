// Counting allocation hooks (shared with the tests) under the validator's
// names: a check tells whether a round gave back all it took, and whether
// anything was freed through the wrong hook.
#pragma once
#include "alloc_count.h"

namespace qvl_validate {

using AllocTally = qvl_doubles::AllocTally;
using AllocHooks = qvl_doubles::AllocCountHooks;

}  // namespace qvl_validate
