// Runs one check in a child process: fork, the check in the child, and in the
// parent a wait with a timeout. A crash, a signal, a hang or a runaway
// allocation is that check's failure; the run goes on with the next one.
#pragma once
#include <string>

#include "qvl_validate_check.h"

namespace qvl_validate {

struct CheckSpec {
    const char* name;
    const char* what;  // one line: what the check proves
    int (*run)(const Options& options, CheckLog& log);
};

struct Outcome {
    bool passed = false;
    std::string detail;  // why it failed: exit status, signal, timeout
    double seconds = 0;
    long peakKiB = 0;  // the child's largest resident size
};

Outcome RunInChild(const CheckSpec& check, const Options& options);

}  // namespace qvl_validate
