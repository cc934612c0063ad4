#include "qvl_validate_check.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace qvl_validate {
namespace {

// Filled outside the handler, read inside it: plain bytes, no allocation.
char g_activity[512];
char g_checkName[64];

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
    const size_t n = what.size() < sizeof g_activity - 1 ? what.size() : sizeof g_activity - 1;
    memcpy(g_activity, what.data(), n);
    g_activity[n] = '\0';
}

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
        std::printf("  %s: ... and %d further failures not shown\n", m_check, m_failures - kMaxShown);
    std::fflush(stdout);
    return m_failures == 0 ? 0 : 1;
}

bool CheckLog::ExpectBalanced(const AllocTally& base, const AllocTally& now, const std::string& what) {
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
