// The process's own memory, for the checks that must give back what they
// take: the heap in use and the resident size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qvl_validate {

class CheckLog;

// Bytes the process's allocator has handed out and not taken back: the
// sanitizer allocator's count when the validator runs under one (malloc's
// own arenas are then unused), else malloc's (mallinfo2: in use in the
// arenas plus the blocks mapped on their own).
std::size_t HeapInUse();
// The resident set size in bytes; 0 if unknown.
std::size_t Resident();
// Under LeakSanitizer: looks for memory nothing points to any more, prints
// what it finds and answers whether it found any. Without it: false.
bool LeaksFound();

// A leak outside the allocation hooks (a malloc never freed, a toolkit
// object never deleted) grows the heap with every round of a check, while
// what the toolkit caches settles within the warm-up. The watch takes its
// base after the warm-up and fails once when the heap passes it by more
// than the tolerance.
class HeapWatch {
public:
    // mallocOnly: watch only malloc's own count, not a sanitizer's (whose
    // runtime takes some memory of its own at every library load).
    explicit HeapWatch(std::size_t toleranceBytes, bool mallocOnly = false)
        : m_tolerance(toleranceBytes), m_off(mallocOnly && UnderSanitizer()) {}
    void Start() {
        if (m_off) return;
        m_base = HeapInUse();
        m_started = true;
    }
    // Whether the heap is a sanitizer's (its leak check then runs too).
    static bool UnderSanitizer();
    // Fails, naming what (e.g. "prop_obj after round 17"), when the heap grew
    // past the tolerance; answers false then and on every later call.
    bool Expect(CheckLog& log, const std::string& what);
    // Whether the watch counts (Start was called, and it is not left off).
    bool Started() const { return m_started; }
    // The growth since Start, in bytes (negative when it shrank); 0 before.
    int64_t Growth() const { return m_started ? int64_t(HeapInUse()) - int64_t(m_base) : 0; }

private:
    std::size_t m_tolerance;
    bool m_off;
    std::size_t m_base = 0;
    bool m_started = false;
    bool m_failed = false;
};

}  // namespace qvl_validate
