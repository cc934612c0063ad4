// The resident memory of the test's own process, from /proc/self/status:
// for bounds on what a control may take (never for timings).
#pragma once
#include <cstdint>

namespace qvl_test {

// Resident memory now, in KiB; -1 when it cannot be read.
int64_t ResidentKiB();
// The most resident memory since the last ResetPeakResident (or the
// process's start), in KiB; -1 when it cannot be read.
int64_t PeakResidentKiB();
// Starts the peak anew from what the process holds now.
void ResetPeakResident();

}  // namespace qvl_test
