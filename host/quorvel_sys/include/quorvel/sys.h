// quorvel_sys: the host's allocation hooks and the load-time build check.
// The hooks are variables owned by this library; every library of the product
// reads them at each call, so a test (or a leak checker) may replace them.
#pragma once
#include <cstddef>
#include <cstdint>

#define QVL_API __attribute__((visibility("default")))

// Allocate one object / free one object; allocate an array / free an array.
// The defaults use malloc/free with operator-new semantics: a request of 0
// bytes still gives a unique pointer, an exhausted heap throws std::bad_alloc.
// A replacement may answer null for objects; array storage is never null.
QVL_API extern void* (*qvl_SysNewFunc)(std::size_t size);
QVL_API extern void* (*qvl_SysNewArrayFunc)(std::size_t size);
QVL_API extern void (*qvl_SysDeleteFunc)(void* p);
QVL_API extern void (*qvl_SysDeleteArrayFunc)(void* p);

// Restores the four default hooks.
QVL_API void qvl_SysResetAllocHooks();

// The interface tag this host was built for.
QVL_API const char* qvl_SysInterfaceTag();

// Compares a library's interface tag with the host's own and reports a
// mismatch on standard error, naming the location. Returns nothing: the host
// decides later whether to use the library.
QVL_API void qvl_SysVersionCheckWith(const char* location, const char* tag);

// Called by qvl_SysVersionCheckWith with its arguments, before the check, when
// set. Tests observe the load-time check through it.
QVL_API extern void (*qvl_SysVersionCheckObserver)(const char* location, const char* tag);
