// The host's default allocation hooks: the contract every library relies on
// (alignment, zero-byte requests, null, exhaustion, storage freed elsewhere,
// calls from another thread), and the pool's layout: objects made one after
// another lie together, also when they are made again after a table was freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "quorvel/sys.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVL_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QVL_TEST_UNDER_ASAN 1
#endif

// The largest request the pool serves from its cells (see sys.cpp).
constexpr std::size_t kLimit = 256;

struct Cell {
    unsigned char* p;
    std::size_t size;
    unsigned char fill;
};

void Fill(const Cell& c) { std::memset(c.p, c.fill, c.size); }

bool Intact(const Cell& c) {
    for (std::size_t i = 0; i < c.size; ++i)
        if (c.p[i] != c.fill) return false;
    return true;
}

Cell Make(std::size_t size, unsigned char fill) {
    Cell c{static_cast<unsigned char*>(qvl_SysNewFunc(size)), size, fill};
    Fill(c);
    return c;
}

class SysHooks : public ::testing::Test {
protected:
    void SetUp() override { qvl_SysResetAllocHooks(); }
};

// Every size the pool's edges meet, and the malloc path: usable, aligned for
// any object, freed by the delete hook.
TEST_F(SysHooks, EverySizeIsAlignedWritableAndFreed) {
    const std::size_t sizes[] = {0,          1,      15,         16,   17,
                                 kLimit - 1, kLimit, kLimit + 1, 4096, std::size_t(1) << 20};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        for (auto* make : {qvl_SysNewFunc, qvl_SysNewArrayFunc}) {
            void* p = make(size);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
            std::memset(p, 0xA5, size);
            (make == qvl_SysNewFunc ? qvl_SysDeleteFunc : qvl_SysDeleteArrayFunc)(p);
        }
    }
}

TEST_F(SysHooks, ZeroBytesGiveUniquePointersAndNullIsIgnored) {
    std::vector<void*> got;
    for (int i = 0; i < 1000; ++i) got.push_back(qvl_SysNewFunc(0));
    std::vector<void*> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (void* p : got) qvl_SysDeleteFunc(p);
    qvl_SysDeleteFunc(nullptr);
    qvl_SysDeleteArrayFunc(nullptr);
}

TEST_F(SysHooks, AnImpossibleRequestThrowsBadAlloc) {
#ifdef QVL_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer stops the process at an impossible request itself";
#endif
    EXPECT_THROW(qvl_SysNewFunc(std::size_t(-1) / 2), std::bad_alloc);
    EXPECT_THROW(qvl_SysNewArrayFunc(std::size_t(-1) / 2), std::bad_alloc);
}

// Live storage never overlaps other live storage, whatever its size.
TEST_F(SysHooks, LiveCellsNeverOverlap) {
    std::mt19937 random(17);
    std::vector<Cell> live;
    for (int i = 0; i < 20000; ++i) live.push_back(Make(random() % 300, 0));
    std::sort(live.begin(), live.end(), [](const Cell& a, const Cell& b) { return a.p < b.p; });
    for (std::size_t i = 1; i < live.size(); ++i)
        ASSERT_LE(live[i - 1].p + live[i - 1].size, live[i].p) << "cell " << i;
    for (const Cell& c : live) qvl_SysDeleteFunc(c.p);
}

// A seeded random walk of makes and frees of mixed sizes, small and large:
// every cell keeps what was written into it until it is freed.
TEST_F(SysHooks, ContentsSurviveARandomWalkOfMakesAndFrees) {
    std::mt19937 random(4242);
    std::vector<Cell> live;
    for (int step = 0; step < 200000; ++step) {
        if (live.empty() || random() % 100 < 55) {
            const std::size_t size = random() % 50 == 0 ? 300 + random() % 5000 : random() % 270;
            live.push_back(Make(size, static_cast<unsigned char>(step)));
            continue;
        }
        const std::size_t at = random() % live.size();
        ASSERT_TRUE(Intact(live[at])) << "step " << step << ", size " << live[at].size;
        qvl_SysDeleteFunc(live[at].p);
        live[at] = live.back();
        live.pop_back();
    }
    for (const Cell& c : live) {
        ASSERT_TRUE(Intact(c)) << "size " << c.size;
        qvl_SysDeleteFunc(c.p);
    }
}

// One entry of a table, as the data tree makes it: an object, its field
// list's slots, a few fields and their string slots and strings.
constexpr std::size_t kEntryShape[] = {48, 8, 160, 64, 8, 24, 200, 32, 64, 8};
constexpr std::size_t kEntryCells = sizeof(kEntryShape) / sizeof(kEntryShape[0]);

std::vector<Cell> MakeTable(int entries) {
    std::vector<Cell> table;
    for (int e = 0; e < entries; ++e)
        for (const std::size_t size : kEntryShape) table.push_back(Make(size, uint8_t(e)));
    return table;
}

// The share of steps from each cell to the next made that go to a higher
// address, among the cells of size (in making order).
double RisingSteps(const std::vector<Cell>& cells, std::size_t size) {
    const unsigned char* last = nullptr;
    std::size_t steps = 0, rising = 0;
    for (const Cell& c : cells) {
        if (c.size != size) continue;
        if (last) {
            ++steps;
            if (c.p > last) ++rising;
        }
        last = c.p;
    }
    return double(rising) / double(steps);
}

// The share of entries whose cells all lie within a page of its first one.
double EntriesTogether(const std::vector<Cell>& table) {
    std::size_t together = 0;
    for (std::size_t e = 0; e < table.size(); e += kEntryCells) {
        bool near = true;
        for (std::size_t i = 1; i < kEntryCells; ++i) {
            const std::ptrdiff_t step = table[e + i].p - table[e].p;
            near = near && step > -4096 && step < 4096;
        }
        together += near;
    }
    return double(together) / double(table.size() / kEntryCells);
}

void FreeAll(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
        ASSERT_TRUE(Intact(c)) << "size " << c.size;
        qvl_SysDeleteFunc(c.p);
    }
}

// Objects made one after another lie one after another, each right after the
// one before, also where earlier objects of other sizes left holes: an entry
// read in the order it was made is read line after line.
TEST_F(SysHooks, CellsMadeOneAfterAnotherLieEachRightAfterTheLast) {
#ifdef QVL_TEST_UNDER_ASAN
    GTEST_SKIP() << "under AddressSanitizer the defaults are malloc's, each object on its own";
#endif
    // Cells of that size freed earlier in this process (by the other tests,
    // when all run in one) are taken first.
    std::vector<Cell> soak;
    for (int i = 0; i < 100000; ++i) soak.push_back(Make(80, 3));
    std::mt19937 random(7);
    std::vector<Cell> holes, kept;
    for (int i = 0; i < 5000; ++i) (i % 2 ? kept : holes).push_back(Make(100 + random() % 150, 1));
    FreeAll(holes);
    std::vector<Cell> made;
    for (int i = 0; i < 10000; ++i) made.push_back(Make(80, 2));
    std::size_t adjacent = 0;
    for (std::size_t i = 1; i < made.size(); ++i) adjacent += made[i].p == made[i - 1].p + 80;
    EXPECT_GE(double(adjacent) / double(made.size() - 1), 0.99);
    FreeAll(made);
    FreeAll(kept);
    FreeAll(soak);
}

// The dispatch table's walk needs its objects where they were made, not
// scattered over what earlier tables left free. Made again after the previous
// table was freed in another order, the table takes the free cells of each
// size in the order they lie, and each entry's objects lie together again.
TEST_F(SysHooks, ATableMadeAgainAfterOneWasFreedLiesInOrderAgain) {
#ifdef QVL_TEST_UNDER_ASAN
    GTEST_SKIP() << "under AddressSanitizer the defaults are malloc's, each object on its own";
#endif
    constexpr int kEntries = 20000;
    // Cells freed earlier in this process (by the other tests, when all run
    // in one) are taken first.
    const std::vector<Cell> soak = MakeTable(4 * kEntries);
    std::vector<Cell> first = MakeTable(kEntries);
    std::mt19937 random(99);
    std::shuffle(first.begin(), first.end(), random);
    FreeAll(first);

    const std::vector<Cell> again = MakeTable(kEntries);
    for (const std::size_t size : kEntryShape) {
        SCOPED_TRACE(size);
        EXPECT_GE(RisingSteps(again, size), 0.99);
    }
    EXPECT_GE(EntriesTogether(again), 0.99);
    FreeAll(again);
    FreeAll(soak);
}

// The hooks are called on the GUI thread; a call from another thread at the
// same time still gets storage of its own and never spoils anyone's.
TEST_F(SysHooks, AnotherThreadMayMakeAndFreeAtTheSameTime) {
    const auto churn = [](unsigned seed, bool* intact) {
        std::mt19937 random(seed);
        std::vector<Cell> live;
        for (int step = 0; step < 100000; ++step) {
            if (live.size() < 500 && (live.empty() || random() % 2 == 0)) {
                live.push_back(Make(random() % 300, static_cast<unsigned char>(seed + step)));
                continue;
            }
            const std::size_t at = random() % live.size();
            if (!Intact(live[at])) *intact = false;
            qvl_SysDeleteFunc(live[at].p);
            live[at] = live.back();
            live.pop_back();
        }
        for (const Cell& c : live) {
            if (!Intact(c)) *intact = false;
            qvl_SysDeleteFunc(c.p);
        }
    };
    bool otherIntact = true, ownIntact = true;
    std::thread other(churn, 1u, &otherIntact);
    churn(2u, &ownIntact);
    other.join();
    EXPECT_TRUE(otherIntact);
    EXPECT_TRUE(ownIntact);
}

// Storage made on the GUI thread may be freed on another one while the GUI
// thread goes on making and freeing: nothing is handed out twice, nothing
// spoilt, and the cells come back to the GUI thread's later requests.
TEST_F(SysHooks, CellsMadeHereMayBeFreedOnAnotherThreadMeanwhile) {
    std::mutex lock;
    std::vector<Cell> handed;
    bool done = false, otherIntact = true;
    std::thread other([&] {
        for (;;) {
            std::vector<Cell> batch;
            {
                std::lock_guard<std::mutex> hold(lock);
                batch.swap(handed);
                if (batch.empty() && done) return;
            }
            for (const Cell& c : batch) {
                if (!Intact(c)) otherIntact = false;
                qvl_SysDeleteFunc(c.p);
            }
        }
    });
    std::mt19937 random(31);
    std::vector<Cell> own;
    for (int step = 0; step < 200000; ++step) {
        const Cell c = Make(random() % 200, static_cast<unsigned char>(step));
        if (step % 3 == 0) {
            own.push_back(c);
        } else {
            std::lock_guard<std::mutex> hold(lock);
            handed.push_back(c);
        }
        if (own.size() > 1000) {
            const std::size_t at = random() % own.size();
            ASSERT_TRUE(Intact(own[at]));
            qvl_SysDeleteFunc(own[at].p);
            own[at] = own.back();
            own.pop_back();
        }
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    other.join();
    EXPECT_TRUE(otherIntact);
    // The cells freed over there are made again here, beside the ones kept.
    std::vector<Cell> again;
    for (int i = 0; i < 100000; ++i) again.push_back(Make(random() % 200, 0x5A));
    for (const Cell& c : own) ASSERT_TRUE(Intact(c));
    std::vector<Cell> all = own;
    all.insert(all.end(), again.begin(), again.end());
    std::sort(all.begin(), all.end(), [](const Cell& a, const Cell& b) { return a.p < b.p; });
    for (std::size_t i = 1; i < all.size(); ++i)
        ASSERT_LE(all[i - 1].p + all[i - 1].size, all[i].p);
    FreeAll(own);
    FreeAll(again);
}

// Storage made by the defaults before a test replaced the hooks still goes
// back through them once the defaults are restored.
TEST_F(SysHooks, ResetRestoresTheDefaultsForStorageMadeBefore) {
    void* const defaultNew = reinterpret_cast<void*>(qvl_SysNewFunc);
    const Cell small = Make(40, 0x11), big = Make(100000, 0x22);
    qvl_SysNewFunc = [](std::size_t) -> void* { return nullptr; };
    qvl_SysResetAllocHooks();
    EXPECT_EQ(reinterpret_cast<void*>(qvl_SysNewFunc), defaultNew);
    EXPECT_TRUE(Intact(small));
    EXPECT_TRUE(Intact(big));
    qvl_SysDeleteFunc(small.p);
    qvl_SysDeleteFunc(big.p);
}

}  // namespace
