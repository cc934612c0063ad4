#include "qvl_validate_runner.h"

#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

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

[[noreturn]] void RunChild(const CheckSpec& check, const Options& options) {
    CheckLog log(check.name);
    int status = 1;
    try {
        status = check.run(options, log);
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
    for (;;) {
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) break;
        if (got < 0) {
            out.detail = std::string("waitpid failed: ") + strerror(errno);
            return out;
        }
        if (Now() - start > timeoutSec) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            out.seconds = Now() - start;
            out.detail = "timed out after " + std::to_string(timeoutSec) + " s (killed)";
            return out;
        }
        usleep(5000);
    }
    out.seconds = Now() - start;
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
    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0) {
        Outcome out;
        out.detail = std::string("fork failed: ") + strerror(errno);
        return out;
    }
    if (pid == 0) RunChild(check, options);
    return Await(pid, start, options.timeoutSec);
}

}  // namespace qvl_validate
