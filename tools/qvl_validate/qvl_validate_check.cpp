#include "qvl_validate_check.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace qvl_validate {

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
