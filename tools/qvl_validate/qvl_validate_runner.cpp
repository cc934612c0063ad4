#include "qvl_validate_runner.h"

#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "qvl_validate_heap.h"

namespace qvl_validate {
namespace {

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::string SignalName(int sig) {
    const char* abbrev = sigabbrev_np(sig);
    const char* descr = sigdescr_np(sig);
    std::string name = abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
    if (descr) name += std::string(" (") + descr + ")";
    return name;
}

// The data the process has mapped so far (VmData), in bytes; 0 if unknown.
rlim_t MappedData() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmData: %llu kB", &kib) == 1) break;
    std::fclose(status);
    return rlim_t(kib) << 10;
}

// Bounds the data the check may map, so that a runaway allocation fails in
// the check (std::bad_alloc, or the toolkit's abort) instead of taking the
// machine's memory until the kernel kills whatever is largest. The bound is
// on top of what is mapped already: a sanitizer's shadow reservation counts
// as data and is no part of the check.
void BoundMemory(const Options& options, CheckLog& log) {
    if (options.memoryMiB <= 0) return;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = MappedData() + (rlim_t(options.memoryMiB) << 20);
    if (setrlimit(RLIMIT_DATA, &limit) != 0)
        log.Note("cannot bound the check's memory: %s", strerror(errno));
}

[[noreturn]] void RunChild(const CheckSpec& check, const Options& options) {
    CheckLog log(check.name);
    log.NameCrashes();
    BoundMemory(options, log);
    log.BoundSteps(options.stepMemoryMiB);
    int status = 1;
    try {
        status = check.run(options, log);
        CheckLog::EndActivity();
        // The child ends with _exit, which a leak check at exit never sees;
        // under LeakSanitizer the check's leaks are looked for here.
        if (LeaksFound())
            log.Fail("LeakSanitizer found memory that nothing points to any more (reported above)");
        // The last step's memory bound may fail a check that passed.
        if (status == 0 && log.Failed()) status = log.Finish();
    } catch (const std::bad_alloc& e) {
        const std::string during = CheckLog::Activity();
        log.Fail("out of memory (more than %d MiB of data; --memory raises the bound)%s%s: %s",
                 options.memoryMiB, during.empty() ? "" : " during: ", during.c_str(), e.what());
        status = log.Finish();
    } catch (const std::exception& e) {
        log.Fail("uncaught exception: %s", e.what());
        status = log.Finish();
    } catch (...) {
        log.Fail("uncaught exception of an unknown type");
        status = log.Finish();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit: the toolkit's and the host's static teardown is not part of the
    // check, and buffers inherited from the parent must not be flushed twice.
    _exit(status);
}

// Waits for the child until the deadline; kills it when it is passed.
Outcome Await(pid_t pid, double start, int timeoutSec) {
    Outcome out;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t got = wait4(pid, &status, WNOHANG, &usage);
        if (got == pid) break;
        if (got < 0) {
            out.detail = std::string("waitpid failed: ") + strerror(errno);
            return out;
        }
        if (Now() - start > timeoutSec) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            out.seconds = Now() - start;
            out.peakKiB = usage.ru_maxrss;
            out.detail = "timed out after " + std::to_string(timeoutSec) + " s (killed)";
            return out;
        }
        usleep(5000);
    }
    out.seconds = Now() - start;
    out.peakKiB = usage.ru_maxrss;
    if (WIFSIGNALED(status)) {
        out.detail = "killed by " + SignalName(WTERMSIG(status));
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        out.detail = "exit status " + std::to_string(WEXITSTATUS(status));
    } else {
        out.passed = true;
    }
    return out;
}

}  // namespace

Outcome RunInChild(const CheckSpec& check, const Options& options) {
    std::fflush(stdout);
    std::fflush(stderr);
    CheckLog::ResetActivity();
    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0) {
        Outcome out;
        out.detail = std::string("fork failed: ") + strerror(errno);
        return out;
    }
    if (pid == 0) RunChild(check, options);
    Outcome out = Await(pid, start, options.timeoutSec);
    // A check that was killed (a signal, the time limit, the kernel's
    // out-of-memory killer) could not say what it was doing; the activity it
    // left behind does.
    const std::string during = CheckLog::Activity();
    if (!out.passed && !during.empty() && out.detail.rfind("exit status", 0) != 0)
        out.detail += " during: " + during;
    return out;
}

}  // namespace qvl_validate
