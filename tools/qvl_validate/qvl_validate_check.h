// What every check gets and how it reports: the run's options, and a log
// that collects failures. A check runs in a child process of its own; its
// exit status is 0 when the log holds no failure.
#pragma once
#include <cstdint>
#include <string>

#include "qvl_validate_alloc.h"

namespace qvl_validate {

struct Options {
    std::string module;        // path of the module under test
    uint64_t seed = 20250909;  // base of every pseudo-random sequence
    int loadCycles = 100;      // dlopen/dlclose cycles
    int lifeRounds = 1000;     // make/init/windows/chunk/release rounds per ident
    int descRounds = 400;      // random descriptions per ident
    int steps = 10000;         // random command steps per editor
    int timeoutSec = 120;      // per check: six times the slowest under the sanitizers on 2 cores
    int memoryMiB = 2048;      // data a check may map (RLIMIT_DATA); 0: no bound
    int stepMemoryMiB =
        1024;          // resident growth over the check's first step after any step; 0: no bound
    bool wide = true;  // the dispatch model also loads a table too wide and values too long to show
};

class CheckLog {
public:
    explicit CheckLog(const char* check) : m_check(check) {}
    // Records a failure; the first kMaxShown are printed, the rest counted.
    void Fail(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Prints a line of information (figures, the seed).
    void Note(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    bool Failed() const { return m_failures > 0; }
    int Failures() const { return m_failures; }
    // The child's exit status.
    int Finish() const;

    // Fails unless the hooks' live counts equal those of base; what names the
    // moment (e.g. "after round 17").
    bool ExpectBalanced(const AllocTally& base, const AllocTally& now, const std::string& what);
    // Fails when anything was freed through the wrong hook since base.
    bool ExpectNoWrongHook(const AllocTally& base, const AllocTally& now);

    // What the check is doing now (a case, a step); a crash prints it, and
    // the run names it when the check is killed, so that the failure names
    // what led to it. The step that ends here has its memory checked first
    // (see BoundSteps).
    static void SetActivity(const std::string& what);
    // The activity last set, also in the run's process after the check's
    // child ended; empty when none was set.
    static std::string Activity();
    // Empties the activity; the run calls it before each check's child.
    static void ResetActivity();
    // Makes a fatal signal print the check's name and its activity first.
    void NameCrashes() const;
    // From now on, the end of each activity fails the check once when the
    // process's resident size has grown by more than boundMiB since this
    // call, naming the activity that passed the bound. 0: no bound.
    void BoundSteps(int boundMiB);
    // Checks the last activity's memory; the child calls it when the check returns.
    static void EndActivity();

private:
    static constexpr int kMaxShown = 20;
    const char* m_check;
    int m_failures = 0;
};

}  // namespace qvl_validate
