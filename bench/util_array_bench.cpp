// The host's string array against the standard library on the same strings:
// SortHeap against std::make_heap + std::sort_heap (and, for what the heap
// sort costs, std::sort), InsertBack against std::vector::push_back (also
// timed in pairs). Both sides of a pair see the very same string bodies in
// the same order, so they meet the same cache misses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "quorvel/util_array.h"
#include "quorvel/util_str.h"

namespace {

using StrArray = qvl_CUtilArray<qvl_CUtilStr>;

constexpr int kStrings = 1000000;

// Random names of 4 to 20 letters and digits, each with its own body, in the
// order the allocator handed the bodies out.
const std::vector<qvl_CUtilStr>& RandomStrings() {
    static const std::vector<qvl_CUtilStr> strings = [] {
        static const char kAlphabet[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
        std::mt19937 rng(8);
        std::uniform_int_distribution<int> len(4, 20);
        std::uniform_int_distribution<int> letter(0, int(sizeof kAlphabet) - 2);
        std::vector<qvl_CUtilStr> out;
        out.reserve(kStrings);
        std::string s;
        for (int i = 0; i < kStrings; ++i) {
            s.resize(std::size_t(len(rng)));
            for (char& c : s) c = kAlphabet[letter(rng)];
            out.emplace_back(s.data(), s.size());
        }
        return out;
    }();
    return strings;
}

// A lambda, so the standard algorithms can inline the call to Compare's stub.
const auto Less = [](const qvl_CUtilStr& a, const qvl_CUtilStr& b) { return a.Compare(b) < 0; };

void BM_SortHeap(benchmark::State& state) {
    const std::vector<qvl_CUtilStr>& source = RandomStrings();
    StrArray a;
    a.SetCapacity(kStrings);
    for (auto _ : state) {
        state.PauseTiming();
        a.RemoveAt(0, a.GetCount());
        for (const qvl_CUtilStr& s : source) a.InsertBack(s);
        state.ResumeTiming();
        StrArray::SortHeap(a);
        benchmark::DoNotOptimize(a.m_data);
    }
    if (!std::is_sorted(a.m_data, a.m_data + a.GetCount(), Less)) state.SkipWithError("not sorted");
    state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_SortHeap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortHeapAnchorStdHeap(benchmark::State& state) {
    const std::vector<qvl_CUtilStr>& source = RandomStrings();
    std::vector<qvl_CUtilStr> v;
    v.reserve(kStrings);
    for (auto _ : state) {
        state.PauseTiming();
        v.assign(source.begin(), source.end());
        state.ResumeTiming();
        std::make_heap(v.begin(), v.end(), Less);
        std::sort_heap(v.begin(), v.end(), Less);
        benchmark::DoNotOptimize(v.data());
    }
    if (!std::is_sorted(v.begin(), v.end(), Less)) state.SkipWithError("not sorted");
    state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_SortHeapAnchorStdHeap)->Unit(benchmark::kMillisecond)->UseRealTime();

// Not an anchor of the same work: SortHeap's algorithm is fixed as a heap
// sort, and this row shows what that costs against introsort on the very
// same strings with the same Compare.
void BM_SortStdSort(benchmark::State& state) {
    const std::vector<qvl_CUtilStr>& source = RandomStrings();
    std::vector<qvl_CUtilStr> v;
    v.reserve(kStrings);
    for (auto _ : state) {
        state.PauseTiming();
        v.assign(source.begin(), source.end());
        state.ResumeTiming();
        std::sort(v.begin(), v.end(), Less);
        benchmark::DoNotOptimize(v.data());
    }
    if (!std::is_sorted(v.begin(), v.end(), Less)) state.SkipWithError("not sorted");
    state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_SortStdSort)->Unit(benchmark::kMillisecond)->UseRealTime();

// A million appends to an empty array, growth included, then its release.
void InsertAll(const std::vector<qvl_CUtilStr>& source) {
    StrArray a;
    for (const qvl_CUtilStr& s : source) a.InsertBack(s);
    benchmark::DoNotOptimize(a.m_data);
}

void PushAll(const std::vector<qvl_CUtilStr>& source) {
    std::vector<qvl_CUtilStr> v;
    for (const qvl_CUtilStr& s : source) v.push_back(s);
    benchmark::DoNotOptimize(v.data());
}

void BM_InsertBack(benchmark::State& state) {
    const std::vector<qvl_CUtilStr>& source = RandomStrings();
    for (auto _ : state) InsertAll(source);
    state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_InsertBack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InsertBackAnchorStdVector(benchmark::State& state) {
    const std::vector<qvl_CUtilStr>& source = RandomStrings();
    for (auto _ : state) PushAll(source);
    state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_InsertBackAnchorStdVector)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both of the above in every iteration, in turn and each first every other
// time, so that a machine busy with other work slows both alike; its counter
// "ratio" is the array's time over the vector's.
void BM_InsertBackPaired(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::vector<qvl_CUtilStr>& source = RandomStrings();
    Clock::duration ours{}, theirs{};
    bool oursFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool isOurs = (turn == 0) == oursFirst;
            const Clock::time_point start = Clock::now();
            isOurs ? InsertAll(source) : PushAll(source);
            (isOurs ? ours : theirs) += Clock::now() - start;
        }
        oursFirst = !oursFirst;
    }
    state.counters["ratio"] = double(ours.count()) / double(theirs.count());
}
BENCHMARK(BM_InsertBackPaired)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
