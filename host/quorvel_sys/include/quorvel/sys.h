/// @file
/// quorvel_sys: the host's allocation hooks and the load-time build check.
/// The hooks are variables owned by this library; every library of the product
/// reads them at each call, so a test (or a leak checker) may replace them.
#pragma once
#include <cstddef>
#include <cstdint>

/// Marks a declaration exported from its host library (and so visible to
/// the module that links against it).
#define QVL_API __attribute__((visibility("default")))

// Allocate one object / free one object; allocate an array / free an array.
// The defaults have operator-new semantics: storage aligned for any object
// (16 bytes), a request of 0 bytes still gives a unique pointer, an exhausted
// heap throws std::bad_alloc. Requests of up to 256 bytes (objects and array
// storage alike) come from a pool of cells of a few sizes in one reserved
// address range, made one after another in the order they are asked for; a
// freed cell is kept for the next request of its size, the lowest free one
// first, so that a table made again lies in order again. Larger requests use
// malloc. Both default delete hooks free either kind, telling them apart by
// the address. The pool serves the thread that loaded this library (the GUI
// thread) without a lock; a request from another thread is served by malloc,
// and a pool cell freed on another thread is handed back through a lock-free
// list that the GUI thread takes in at its next request.
// Built with AddressSanitizer, the defaults are plain malloc/free, so that the
// sanitizer checks every object on its own.
// A replacement may answer null for objects; array storage is never null.
// A replacement installed while storage from the defaults is still live must
// hand that storage back to the hooks it replaced.

/// Allocates one object of size bytes. Called by the module and the host
/// libraries for every object they make (counted objects, windows the module
/// creates), read anew at each call. A replacement may answer null: the
/// module then makes no supplier or component (null, no report) and throws
/// std::bad_alloc for a window; the host libraries' counted objects throw
/// std::bad_alloc.
/// Replace it only before anything is allocated, or keep the delete hook able
/// to free what the old hook gave. Set and called on the GUI thread.
QVL_API extern void* (*qvl_SysNewFunc)(std::size_t size);
/// Allocates the storage of an array (qvl_CUtilArray) of size bytes; must not
/// answer null (a null answer is turned into std::bad_alloc). Read at each call.
QVL_API extern void* (*qvl_SysNewArrayFunc)(std::size_t size);
/// Frees one object from qvl_SysNewFunc (null ignored). Storage may be freed
/// by another library than the one that allocated it. Read at each call.
QVL_API extern void (*qvl_SysDeleteFunc)(void* p);
/// Frees array storage from qvl_SysNewArrayFunc (null ignored). Read at each call.
QVL_API extern void (*qvl_SysDeleteArrayFunc)(void* p);

/// Restores the four default hooks. For tests, once nothing allocated by a
/// replaced hook is left.
QVL_API void qvl_SysResetAllocHooks();

/// The interface tag this host was built for ("quorvel_c164x12u_fwin32vc7x1release"),
/// static text. A host compares a module's entrance tag with it before using
/// the module.
QVL_API const char* qvl_SysInterfaceTag();

/// Compares a library's interface tag with the host's own and reports a
/// mismatch on standard error, naming the location. Returns nothing: the host
/// decides later whether to use the library.
///
/// Called by a module once, while it is loaded (before its entrance can be
/// called), with the path of its source unit and its interface tag; both are
/// static texts (a null one counts as a mismatch). A host does not call it.
QVL_API void qvl_SysVersionCheckWith(const char* location, const char* tag);

/// Called by qvl_SysVersionCheckWith with its arguments, before the check, when
/// set. Tests observe the load-time check through it. Null (the default):
/// nobody is told.
QVL_API extern void (*qvl_SysVersionCheckObserver)(const char* location, const char* tag);
