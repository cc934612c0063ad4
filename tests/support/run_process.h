// Runs a program to its end and keeps what it printed, for tests of the
// command-line programs.
#pragma once
#include <string>
#include <vector>

namespace qvl_test {

struct ProcessResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;    // standard output
    std::string err;    // standard error
};

// Runs program with args (no shell) and waits for it.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args);

}  // namespace qvl_test
