/*
 * Reads the process's memory use from the sanitizer runtime, malloc or /proc, and turns a rise
 * above a HeapWatch's base into one logged failure. The weak runtime symbols are null in a plain
 * build, so each is tested before it is called.
 */
#include "qvl_validate_heap.h"

#include <malloc.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>

#include "qvl_validate_check.h"

// Defined by the sanitizer runtimes when the validator is built with one.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace qvl_validate {

bool HeapWatch::UnderSanitizer() { return __sanitizer_get_current_allocated_bytes != nullptr; }

std::size_t HeapInUse() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t Resident() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long long size = 0, resident = 0;
    const int got = std::fscanf(statm, "%llu %llu", &size, &resident);
    std::fclose(statm);
    return got == 2 ? std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

bool LeaksFound() {
    return __lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check() != 0;
}

// The first excess is logged and latches m_failed, so later calls answer false without logging
// again. A watch that was not started answers true. Growth equal to the tolerance still passes:
// with 256 * 1024, 262144 bytes is accepted and 262145 fails.
bool HeapWatch::Expect(CheckLog& log, const std::string& what) {
    if (m_failed) return false;
    if (!m_started) return true;
    const int64_t growth = Growth();
    if (growth <= int64_t(m_tolerance)) return true;
    m_failed = true;
    log.Fail("the process's heap grew by %" PRId64
             " bytes since the warm-up, past the tolerance of %zu, %s: "
             "memory taken outside the allocation hooks is not given back",
             growth, m_tolerance, what.c_str());
    return false;
}

}  // namespace qvl_validate
