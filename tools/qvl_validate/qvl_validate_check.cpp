#include "qvl_validate_check.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace qvl_validate {
namespace {

// Filled outside the handler, read inside it: plain bytes, no allocation.
// The bytes are shared with the run's process (see ResetActivity), so that
// the run can name the activity of a check that was killed.
constexpr std::size_t kActivitySize = 512;
char g_ownActivity[kActivitySize];
char* g_activity = g_ownActivity;
char g_checkName[64];

// The step bound: the log to fail, the resident size it counts from, and
// /proc/self/statm opened in the check's own process.
struct StepBound {
    CheckLog* log = nullptr;
    long long baseKiB = -1;  // taken when the first step begins
    long long boundKiB = 0;
    int statm = -1;
    bool failed = false;
} g_stepBound;

long long ResidentKiB() {
    char text[128];
    const ssize_t n = pread(g_stepBound.statm, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    text[n] = '\0';
    long long size = 0, pages = 0;
    if (sscanf(text, "%lld %lld", &size, &pages) != 2) return 0;
    return pages * (sysconf(_SC_PAGESIZE) / 1024);
}

// Fails the check once when the activity that ends now left the process
// more than the bound above where the check's first step began.
void CheckStepMemory() {
    StepBound& b = g_stepBound;
    if (!b.log || b.failed) return;
    // Counted from where the first step begins: starting the toolkit is no
    // step's.
    if (b.baseKiB < 0) {
        b.baseKiB = ResidentKiB();
        return;
    }
    if (!g_activity[0]) return;
    const long long grown = ResidentKiB() - b.baseKiB;
    if (grown <= b.boundKiB) return;
    b.failed = true;
    b.log->Fail(
        "memory bound of a step passed during: %s (resident %lld MiB more than when the check's "
        "first step "
        "began; the bound is %lld MiB, --step-memory raises it)",
        g_activity, grown / 1024, b.boundKiB / 1024);
}

void WriteAll(const char* text) {
    for (size_t left = strlen(text); left > 0;) {
        const ssize_t n = write(STDOUT_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= size_t(n);
    }
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
struct sigaction g_previous[sizeof kFatalSignals / sizeof kFatalSignals[0]];

// Names the activity, then gives the signal back to whoever handled it
// before (a sanitizer's report, or the default action): returning makes a
// fault happen again and abort() raise again, this time into that handler.
void OnFatalSignal(int sig) {
    if (g_activity[0]) {
        WriteAll("  ");
        WriteAll(g_checkName);
        WriteAll(": crashed during: ");
        WriteAll(g_activity);
        WriteAll("\n");
    }
    for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i)
        if (kFatalSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
}

}  // namespace

void CheckLog::SetActivity(const std::string& what) {
    CheckStepMemory();
    // The first byte last, so that a reader never takes a half-written text
    // for a whole one.
    const size_t n = what.size() < kActivitySize - 1 ? what.size() : kActivitySize - 1;
    g_activity[0] = '\0';
    if (n == 0) return;
    memcpy(g_activity + 1, what.data() + 1, n - 1);
    g_activity[n] = '\0';
    g_activity[0] = what[0];
}

std::string CheckLog::Activity() {
    return std::string(g_activity, strnlen(g_activity, kActivitySize));
}

void CheckLog::ResetActivity() {
    if (g_activity == g_ownActivity) {
        void* shared =
            mmap(nullptr, kActivitySize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared != MAP_FAILED) g_activity = static_cast<char*>(shared);
    }
    memset(g_activity, 0, kActivitySize);
}

void CheckLog::BoundSteps(int boundMiB) {
    if (boundMiB <= 0) return;
    g_stepBound.statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (g_stepBound.statm < 0) {
        Note("cannot bound the steps' memory: %s", strerror(errno));
        return;
    }
    g_stepBound.log = this;
    g_stepBound.boundKiB = (long long)boundMiB * 1024;
}

void CheckLog::EndActivity() { CheckStepMemory(); }

void CheckLog::NameCrashes() const {
    strncpy(g_checkName, m_check, sizeof g_checkName - 1);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i)
        sigaction(kFatalSignals[i], &action, &g_previous[i]);
}

void CheckLog::Fail(const char* fmt, ...) {
    ++m_failures;
    if (m_failures > kMaxShown) return;
    std::printf("  %s: FAILED: ", m_check);
    va_list args;
    va_start(args, fmt);
    std::vprintf(fmt, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

void CheckLog::Note(const char* fmt, ...) {
    std::printf("  %s: ", m_check);
    va_list args;
    va_start(args, fmt);
    std::vprintf(fmt, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

int CheckLog::Finish() const {
    if (m_failures > kMaxShown)
        std::printf("  %s: ... and %d further failures not shown\n", m_check,
                    m_failures - kMaxShown);
    std::fflush(stdout);
    return m_failures == 0 ? 0 : 1;
}

bool CheckLog::ExpectBalanced(const AllocTally& base, const AllocTally& now,
                              const std::string& what) {
    const int64_t objects = now.LiveObjects() - base.LiveObjects();
    const int64_t arrays = now.LiveArrays() - base.LiveArrays();
    if (objects == 0 && arrays == 0) return true;
    Fail("allocation hooks not balanced %s: %+" PRId64 " objects, %+" PRId64 " arrays still live",
         what.c_str(), objects, arrays);
    return false;
}

bool CheckLog::ExpectNoWrongHook(const AllocTally& base, const AllocTally& now) {
    const int64_t wrong = now.wrongHook - base.wrongHook;
    if (wrong == 0) return true;
    Fail("%" PRId64 " blocks freed through the other kind of hook (object vs array)", wrong);
    return false;
}

}  // namespace qvl_validate
