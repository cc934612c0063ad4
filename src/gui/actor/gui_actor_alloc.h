// Module-wide allocation: every object the module creates, its own and the
// toolkit's, is allocated and freed through the host's hooks, read anew at
// every call.
#pragma once
#include <cstddef>
#include <new>
#include "quorvel/sys.h"

// Storage for one object, or null when the hook has none. Used by the classes
// whose creation may fail quietly (supplier, components).
inline void* qvl_GuiActorNewObjOrNull(std::size_t size) noexcept {
    try {
        return qvl_SysNewFunc(size);
    } catch (...) {
        return nullptr;
    }
}

// Storage for one object; an empty hook throws std::bad_alloc, since a window
// that cannot be made leaves nothing sensible to go on with.
inline void* qvl_GuiActorNewObj(std::size_t size) {
    void* p = qvl_SysNewFunc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

inline void qvl_GuiActorDeleteObj(void* p) noexcept { qvl_SysDeleteFunc(p); }

// A toolkit class with the module's allocation, so that whoever deletes it
// (its parent window, a reference count) frees it through the hooks.
template <class T>
class qvl_CGuiActorHooked : public T {
public:
    using T::T;
    static void* operator new(std::size_t size) { return qvl_GuiActorNewObj(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }
};
