#include "quorvel/sys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr const char kInterfaceTag[] = "quorvel_c164x12u_fwin32vc7x1release";

void* DefaultNew(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void DefaultDelete(void* p) { std::free(p); }

}  // namespace

void* (*qvl_SysNewFunc)(std::size_t) = DefaultNew;
void* (*qvl_SysNewArrayFunc)(std::size_t) = DefaultNew;
void (*qvl_SysDeleteFunc)(void*) = DefaultDelete;
void (*qvl_SysDeleteArrayFunc)(void*) = DefaultDelete;
void (*qvl_SysVersionCheckObserver)(const char*, const char*) = nullptr;

void qvl_SysResetAllocHooks() {
    qvl_SysNewFunc = DefaultNew;
    qvl_SysNewArrayFunc = DefaultNew;
    qvl_SysDeleteFunc = DefaultDelete;
    qvl_SysDeleteArrayFunc = DefaultDelete;
}

const char* qvl_SysInterfaceTag() { return kInterfaceTag; }

void qvl_SysVersionCheckWith(const char* location, const char* tag) {
    if (qvl_SysVersionCheckObserver) qvl_SysVersionCheckObserver(location, tag);
    if (tag && std::strcmp(tag, kInterfaceTag) == 0) return;
    std::fprintf(stderr, "%s: built for interface \"%s\", this host has \"%s\"\n",
                 location ? location : "?", tag ? tag : "(none)", kInterfaceTag);
}
