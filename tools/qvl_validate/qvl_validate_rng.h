// The validator's pseudo-random source: splitmix64, so that a run is the same
// on every machine for the same seed and a failure can be replayed with it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qvl_validate {

class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}

    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n); n > 0.
    uint32_t Below(uint32_t n) { return uint32_t(Next() % n); }
    // Uniform in [lo, hi].
    int32_t Range(int32_t lo, int32_t hi) { return lo + int32_t(Below(uint32_t(hi - lo + 1))); }
    // True with probability percent / 100.
    bool Chance(uint32_t percent) { return Below(100) < percent; }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[Below(uint32_t(items.size()))];
    }

private:
    uint64_t m_state;
};

// A seed of its own for each check and editor, derived from the run's seed,
// so that adding a check does not change the sequences of the others.
inline uint64_t DeriveSeed(uint64_t runSeed, const std::string& salt) {
    uint64_t h = runSeed ^ 0xCBF29CE484222325ull;
    for (const char c : salt) h = (h ^ uint8_t(c)) * 0x100000001B3ull;
    return h;
}

}  // namespace qvl_validate
