/*
 * These hooks sit on malloc and free and keep their tallies in file-level state, which each new
 * counter clears before installing them. Because the state is shared, only one counter may exist
 * at a time. Object allocations also go through a failure countdown and a set of live pointers;
 * array allocations are just counted.
 */
#include "alloc_counter.h"

#include <cstdlib>
#include <new>
#include <unordered_set>

#include "quorvel/sys.h"

namespace qvl_test {
namespace {

AllocCounts g_counts;
int64_t g_failAfter = -1;
std::unordered_set<const void*>* g_live = nullptr;
bool g_inside = false;  // the set's own allocations are not counted

void* CountNew(std::size_t size) {
    // After FailObjectsAfter(2) two calls succeed, the third returns null and sets the countdown
    // back to -1, so the fourth succeeds again.
    if (g_failAfter == 0) {
        g_failAfter = -1;
        return nullptr;
    }
    if (g_failAfter > 0) --g_failAfter;
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++g_counts.objNew;
    // An insert that allocates through this hook again finds g_inside set and skips the set
    // instead of recursing.
    if (g_live && !g_inside) {
        g_inside = true;
        g_live->insert(p);
        g_inside = false;
    }
    return p;
}

void CountDelete(void* p) {
    if (!p) return;
    ++g_counts.objDelete;
    if (g_live && !g_inside) {
        g_inside = true;
        g_live->erase(p);
        g_inside = false;
    }
    std::free(p);
}

void* CountNewArray(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++g_counts.arrNew;
    return p;
}

void CountDeleteArray(void* p) {
    if (!p) return;
    ++g_counts.arrDelete;
    std::free(p);
}

}  // namespace

AllocCounter::AllocCounter() {
    g_counts = AllocCounts();
    g_failAfter = -1;
    g_live = new std::unordered_set<const void*>();
    qvl_SysNewFunc = CountNew;
    qvl_SysDeleteFunc = CountDelete;
    qvl_SysNewArrayFunc = CountNewArray;
    qvl_SysDeleteArrayFunc = CountDeleteArray;
}

// Storage handed out before the counter was installed is freed with free()
// as well, so switching hooks back and forth is safe.
AllocCounter::~AllocCounter() {
    // Hooks are reset before the set goes, since CountDelete uses g_live.
    qvl_SysResetAllocHooks();
    delete g_live;
    g_live = nullptr;
}

const AllocCounts& AllocCounter::Counts() const { return g_counts; }
void AllocCounter::FailObjectsAfter(int64_t n) { g_failAfter = n; }
bool AllocCounter::IsLiveObject(const void* p) { return g_live && g_live->count(p) != 0; }

}  // namespace qvl_test
