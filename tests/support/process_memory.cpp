#include "process_memory.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace qvl_test {

namespace {

int64_t StatusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t keyLen = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, keyLen, key) == 0) return std::atoll(line.c_str() + keyLen);
    return -1;
}

}  // namespace

int64_t ResidentKiB() { return StatusKiB("VmRSS:"); }

int64_t PeakResidentKiB() { return StatusKiB("VmHWM:"); }

void ResetPeakResident() {
    // 5 resets the high-water mark to the resident size (Linux 4.0 and later).
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

}  // namespace qvl_test
