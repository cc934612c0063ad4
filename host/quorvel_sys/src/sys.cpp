#include "quorvel/sys.h"

#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVL_SYS_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QVL_SYS_UNDER_ASAN 1
#endif

namespace {

constexpr const char kInterfaceTag[] = "quorvel_c164x12u_fwin32vc7x1release";

void* MallocNew(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

#ifdef QVL_SYS_UNDER_ASAN

// Under AddressSanitizer every object keeps its own malloc block, so that the
// sanitizer still sees each one's bounds and lifetime.
void* DefaultNew(std::size_t size) { return MallocNew(size); }
void DefaultDelete(void* p) { std::free(p); }

#else

// The small-object pool. The data tree, strings and the module's objects are
// mostly a few dozen bytes each; from malloc, a table's objects end up wherever
// the free lists of earlier tables left room, megabytes apart. Here small
// requests get cells of one of a few sizes, carved one after another from one
// stream in the order they are asked for, so that an entry's objects lie
// together. A request of a size takes the free cell of that size with the
// lowest address: whatever the order a table was freed in, the next one made
// of the same sizes takes its cells again in the order they lie.
//
// All cells lie in one address range reserved once, so the delete hook tells a
// cell from a malloc block by its address alone. Beside the range lie a byte
// for each 16 bytes (the size of the cell starting there) and, for each size,
// a bit for each 16 bytes (a free cell of that size starts there) with a
// summary bit for each word of them. All is committed as the range is used;
// freed cells are kept for reuse, not given back to the system.
constexpr std::size_t kGranule = 16;  // alignof(std::max_align_t)
constexpr std::size_t kLimit = 256;   // larger requests go to malloc
constexpr std::size_t kClasses = kLimit / kGranule;
constexpr std::size_t kCommitBytes = std::size_t(4) << 20;  // committed 4 MiB at a time
constexpr std::size_t kRangeBytes = std::size_t(64) << 30;  // at most, when the system allows
constexpr std::size_t kSystemPage = 4096;

// The free cells of one size: a bit for each granule of the range, a summary
// bit for each word of those (set when the word is not zero), and the lowest
// word that may have a bit set.
struct FreeCell {
    FreeCell* next;
};

struct FreeBits {
    uint64_t* bits;
    uint64_t* summary;
    std::size_t low;
    // How many cells of the size are free: with none, a request goes to the
    // stream at once instead of looking through the bits from low on.
    std::size_t count;
};

// The pool serves the thread that loaded this library, the GUI thread of every
// host: the hooks are called there, so its calls take no lock. A request from
// another thread goes to malloc; a cell another thread frees is put on a list
// of its own (one atomic exchange a cell), which the GUI thread takes in at its
// next request. Before this is set (while libraries load), all goes to malloc.
struct Owner {
    pthread_t thread = pthread_self();
    bool known = true;  // zero, so false, until the library's initialisation ran
};
const Owner g_owner;
std::atomic<FreeCell*> g_remote{nullptr};

bool OnOwner() { return g_owner.known && pthread_equal(pthread_self(), g_owner.thread); }

// The range, once reserved; read by every thread's delete hook, so it is set
// before any cell from it is handed out and never changes afterwards.
std::atomic<char*> g_base{nullptr};
std::size_t g_rangeBytes = 0;
bool g_reserveTried = false;
uint8_t* g_cellClass = nullptr;  // the class of the cell starting at each granule
FreeBits g_free[kClasses];
char* g_next = nullptr;       // the next never-used byte of the range
char* g_committed = nullptr;  // end of the committed part

// The side tables' sizes for a range of bytes.
std::size_t ClassBytes(std::size_t bytes) { return bytes / kGranule; }
std::size_t BitBytes(std::size_t bytes) { return bytes / kGranule / 8; }
std::size_t SummaryBytes(std::size_t bytes) { return BitBytes(bytes) / 64; }

// Reserves the range and its side tables without committing memory. Tried
// once; when the system refuses even a small range, requests go to malloc.
void ReserveRange() {
    g_reserveTried = true;
    for (std::size_t bytes = kRangeBytes; bytes >= (std::size_t(64) << 20); bytes /= 8) {
        const std::size_t total =
            bytes + ClassBytes(bytes) + kClasses * (BitBytes(bytes) + SummaryBytes(bytes));
        void* p =
            mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) continue;
        char* at = static_cast<char*>(p) + bytes;
        g_cellClass = reinterpret_cast<uint8_t*>(at);
        at += ClassBytes(bytes);
        for (FreeBits& f : g_free) {
            f.bits = reinterpret_cast<uint64_t*>(at);
            at += BitBytes(bytes);
            f.summary = reinterpret_cast<uint64_t*>(at);
            at += SummaryBytes(bytes);
        }
        g_rangeBytes = bytes;
        g_next = g_committed = static_cast<char*>(p);
        g_base.store(static_cast<char*>(p), std::memory_order_release);
        return;
    }
}

// Commits the system pages that hold [from, from + bytes).
bool CommitPart(void* from, std::size_t bytes) {
    const std::uintptr_t lo = std::uintptr_t(from) / kSystemPage * kSystemPage;
    const std::uintptr_t hi =
        (std::uintptr_t(from) + bytes + kSystemPage - 1) / kSystemPage * kSystemPage;
    return mprotect(reinterpret_cast<void*>(lo), hi - lo, PROT_READ | PROT_WRITE) == 0;
}

// Commits the next part of the range and of its side tables; false when the
// range is used up or the system refuses (what was committed stays so).
bool Commit() {
    char* base = g_base.load(std::memory_order_relaxed);
    const std::size_t done = std::size_t(g_committed - base);
    if (done + kCommitBytes > g_rangeBytes) return false;
    if (!CommitPart(g_cellClass + ClassBytes(done), ClassBytes(kCommitBytes))) return false;
    for (FreeBits& f : g_free) {
        if (!CommitPart(reinterpret_cast<char*>(f.bits) + BitBytes(done), BitBytes(kCommitBytes)) ||
            !CommitPart(reinterpret_cast<char*>(f.summary) + SummaryBytes(done),
                        SummaryBytes(kCommitBytes)))
            return false;
    }
    if (!CommitPart(g_committed, kCommitBytes)) return false;
    g_committed += kCommitBytes;
    return true;
}

// The free cell of class c with the lowest address, taken; null when none.
void* TakeFreeCell(std::size_t c) {
    char* base = g_base.load(std::memory_order_relaxed);
    FreeBits& f = g_free[c];
    if (f.count == 0) return nullptr;
    const std::size_t words = (std::size_t(g_next - base) / kGranule + 63) / 64;
    std::size_t w = f.low;
    while (w < words && f.bits[w] == 0) {
        // Skip the empty words a summary word at a time.
        std::size_t s = w / 64;
        uint64_t m = f.summary[s] & (~uint64_t(0) << (w % 64));
        while (m == 0 && ++s * 64 < words) m = f.summary[s];
        w = m ? s * 64 + std::size_t(__builtin_ctzll(m)) : words;
    }
    f.low = w;
    if (w >= words) return nullptr;
    uint64_t& word = f.bits[w];
    const std::size_t granule = w * 64 + std::size_t(__builtin_ctzll(word));
    word &= word - 1;
    if (word == 0) f.summary[w / 64] &= ~(uint64_t(1) << (w % 64));
    --f.count;
    return base + granule * kGranule;
}

// A cell of class c, or null when the range has no more.
void* TakeCell(std::size_t c) {
    if (!g_reserveTried) ReserveRange();
    char* base = g_base.load(std::memory_order_relaxed);
    if (!base) return nullptr;
    if (void* cell = TakeFreeCell(c)) return cell;
    const std::size_t cellBytes = (c + 1) * kGranule;
    if (std::size_t(g_committed - g_next) < cellBytes && !Commit()) return nullptr;
    char* cell = g_next;
    g_next += cellBytes;
    g_cellClass[std::size_t(cell - base) / kGranule] = uint8_t(c);
    return cell;
}

// Gives the cell at offset of the range back to the free cells of its size.
void GiveCell(std::size_t offset) {
    const std::size_t granule = offset / kGranule;
    FreeBits& f = g_free[g_cellClass[granule]];
    const std::size_t w = granule / 64;
    f.bits[w] |= uint64_t(1) << (granule % 64);
    f.summary[w / 64] |= uint64_t(1) << (w % 64);
    ++f.count;
    if (w < f.low) f.low = w;
}

// Takes in the cells other threads freed.
void TakeRemoteCells() {
    const std::uintptr_t base = std::uintptr_t(g_base.load(std::memory_order_relaxed));
    FreeCell* cell = g_remote.exchange(nullptr, std::memory_order_acquire);
    while (cell) {
        FreeCell* next = cell->next;
        GiveCell(std::uintptr_t(cell) - base);
        cell = next;
    }
}

void* DefaultNew(std::size_t size) {
    if (size > kLimit || !OnOwner()) return MallocNew(size);
    if (g_remote.load(std::memory_order_relaxed)) TakeRemoteCells();
    void* p = TakeCell(size ? (size - 1) / kGranule : 0);
    // A full range (or a system refusing to commit) leaves malloc.
    return p ? p : MallocNew(size);
}

void DefaultDelete(void* p) {
    char* base = g_base.load(std::memory_order_acquire);
    const std::uintptr_t offset = std::uintptr_t(p) - std::uintptr_t(base);
    if (!base || offset >= g_rangeBytes) {
        std::free(p);  // a malloc block, or null
        return;
    }
    if (OnOwner()) {
        GiveCell(offset);
        return;
    }
    FreeCell* cell = static_cast<FreeCell*>(p);
    cell->next = g_remote.load(std::memory_order_relaxed);
    while (!g_remote.compare_exchange_weak(cell->next, cell, std::memory_order_release,
                                           std::memory_order_relaxed)) {
    }
}

#endif  // QVL_SYS_UNDER_ASAN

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
