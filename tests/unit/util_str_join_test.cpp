// Joining host strings reads each part only within its own body. Every string
// body here ends right at an inaccessible page, so reading one byte past the
// end of a body faults at once, also without a sanitizer.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "quorvel/sys.h"
#include "quorvel/util_str.h"

namespace {

struct Mapping {
    void* base;
    std::size_t len;
};
std::map<void*, Mapping>* g_guarded = nullptr;
void (*g_previousDelete)(void*) = nullptr;  // the array hook the guard replaced

// Places the block so that it ends at a page that may not be touched.
void* GuardedNewArray(std::size_t size) {
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t rounded = (size + 7) / 8 * 8;  // bodies need their alignment
    const std::size_t dataPages = (rounded + page - 1) / page;
    const std::size_t len = (dataPages + 1) * page;
    void* base = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) std::abort();
    char* guard = static_cast<char*>(base) + dataPages * page;
    mprotect(guard, page, PROT_NONE);
    void* p = guard - rounded;
    (*g_guarded)[p] = Mapping{base, len};
    return p;
}

void GuardedDeleteArray(void* p) {
    const auto it = g_guarded->find(p);
    if (it == g_guarded->end()) {
        g_previousDelete(p);  // made by the hook before the guard was installed
        return;
    }
    munmap(it->second.base, it->second.len);
    g_guarded->erase(it);
}

class GuardedStrings : public ::testing::Test {
protected:
    void SetUp() override {
        g_guarded = &m_guarded;
        g_previousDelete = qvl_SysDeleteArrayFunc;
        qvl_SysNewArrayFunc = GuardedNewArray;
        qvl_SysDeleteArrayFunc = GuardedDeleteArray;
    }
    void TearDown() override {
        EXPECT_TRUE(m_guarded.empty()) << "string bodies left alive";
        qvl_SysResetAllocHooks();
        g_guarded = nullptr;
    }

private:
    std::map<void*, Mapping> m_guarded;
};

TEST_F(GuardedStrings, AShortHeadAndALongTailJoinWithoutReadingPastTheHead) {
    const std::string tail(3000, 'x');  // far longer than the head's slack
    {
        const qvl_CUtilStr head("a.qvl:");
        const qvl_CUtilStr joined = head + qvl_CUtilStr(tail.c_str());
        EXPECT_EQ(std::string(joined.GetText()), "a.qvl:" + tail);
        EXPECT_EQ(joined.GetLen(), int32_t(6 + tail.size()));
    }
}

TEST_F(GuardedStrings, JoinsKeepEmbeddedZerosAndEmptyParts) {
    const qvl_CUtilStr withZero("a\0b", 3);
    const qvl_CUtilStr joined = withZero + qvl_CUtilStr("c\0d", 3);
    ASSERT_EQ(joined.GetLen(), 6);
    EXPECT_EQ(std::string(joined.GetText(), 6), std::string("a\0bc\0d", 6));
    EXPECT_EQ(joined.GetText()[6], '\0');

    const qvl_CUtilStr empty;
    EXPECT_EQ((empty + withZero).GetBody(), withZero.GetBody()) << "an empty head shares the tail";
    EXPECT_EQ((withZero + empty).GetBody(), withZero.GetBody()) << "an empty tail shares the head";
    EXPECT_TRUE((empty + empty).IsEmpty());
}

}  // namespace
