#include "alloc_count.h"

#include <cstdlib>
#include <new>
#include <unordered_map>

#include "quorvel/sys.h"

namespace qvl_doubles {
namespace {

enum class Kind : uint8_t { Object, Array };

AllocTally g_tally;
int64_t g_failAfter = -1;
// The map's own storage comes from the global operator new, which is not one
// of the hooks, so counting never counts itself.
std::unordered_map<const void*, Kind>* g_live = nullptr;
// The hooks installed before the counting ones: storage made before the
// counter was installed goes back to them.
void (*g_prevDelete)(void*) = nullptr;
void (*g_prevDeleteArray)(void*) = nullptr;

void* Take(std::size_t size, Kind kind) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    (*g_live)[p] = kind;
    return p;
}

// Storage from before the hooks were installed came from the hooks before
// them (the defaults pool small objects), so it goes back to those.
void Give(void* p, Kind kind) {
    if (!p) return;
    const auto it = g_live->find(p);
    if (it == g_live->end()) {
        ++g_tally.foreign;
        if (kind == Kind::Object) {
            ++g_tally.foreignObjDelete;
            g_prevDelete(p);
        } else {
            ++g_tally.foreignArrDelete;
            g_prevDeleteArray(p);
        }
        return;
    }
    if (it->second != kind) ++g_tally.wrongHook;
    if (it->second == Kind::Object)
        ++g_tally.objDelete;
    else
        ++g_tally.arrDelete;
    g_live->erase(it);
    std::free(p);
}

void* NewObj(std::size_t size) {
    if (g_failAfter == 0) {
        g_failAfter = -1;
        return nullptr;
    }
    if (g_failAfter > 0) --g_failAfter;
    void* p = Take(size, Kind::Object);
    ++g_tally.objNew;
    return p;
}

void* NewArr(std::size_t size) {
    void* p = Take(size, Kind::Array);
    ++g_tally.arrNew;
    return p;
}

void DeleteObj(void* p) { Give(p, Kind::Object); }
void DeleteArr(void* p) { Give(p, Kind::Array); }

}  // namespace

AllocCountHooks::AllocCountHooks() {
    g_tally = AllocTally();
    g_failAfter = -1;
    g_live = new std::unordered_map<const void*, Kind>();
    g_prevDelete = qvl_SysDeleteFunc;
    g_prevDeleteArray = qvl_SysDeleteArrayFunc;
    qvl_SysNewFunc = NewObj;
    qvl_SysNewArrayFunc = NewArr;
    qvl_SysDeleteFunc = DeleteObj;
    qvl_SysDeleteArrayFunc = DeleteArr;
}

// Storage still live keeps its malloc block; the default hooks tell it from
// their own cells by its address and free it with free() when it is released
// later, so switching back is safe.
AllocCountHooks::~AllocCountHooks() {
    qvl_SysResetAllocHooks();
    delete g_live;
    g_live = nullptr;
}

const AllocTally& AllocCountHooks::Tally() { return g_tally; }

void AllocCountHooks::FailObjectsAfter(int64_t n) { g_failAfter = n; }

bool AllocCountHooks::IsLiveObject(const void* p) {
    if (!g_live) return false;
    const auto it = g_live->find(p);
    return it != g_live->end() && it->second == Kind::Object;
}

}  // namespace qvl_doubles
