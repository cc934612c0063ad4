// The module as a host sees it: loaded with dlopen, entered through its one
// export, its cover built once and destroyed when the library is unloaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "module_lib.h"
#include "quorvel/comp.h"
#include "quorvel/sys.h"

namespace {

// 35 characters, so 36 bytes with the terminator. The size cases below depend on that length: 36
// just fits it, 35 loses the terminator.
constexpr const char kInterfaceTag[] = "quorvel_c164x12u_fwin32vc7x1release";
constexpr const char kBuildTag[] =
    "quorvel_v5x0x6_t164x12u_c164x12u_enterpr_win32_vc7x1_release_fwin32vc7x1release";

// Whether the module is mapped in this process right now.
bool ModuleIsLoaded() {
    // RTLD_NOLOAD gives a handle only if the module is already mapped, so asking does not load it.
    // A handle that is given counts as one more reference, and without the dlclose below the check
    // itself would keep the module loaded.
    void* handle = dlopen(QVL_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

// Records what the host's cover base is told while installed.
struct CoverEvents {
    std::vector<std::pair<qvl_CCompModuleCover*, bool>> events;
    // Adds up comparisons, each 0 or 1: true counts covers built, false counts covers destroyed.
    int Count(bool built) const {
        int n = 0;
        for (const auto& e : events) n += e.second == built;
        return n;
    }
};

// The observer lambda captures nothing, so it reaches the current record through this global. It
// is non-null only while a CoverWatch lives.
CoverEvents* g_coverEvents = nullptr;

// Declare it before the ModuleLib it observes. Locals go in reverse order, so the library is then
// unloaded while the observer is still installed and the cover's destruction is recorded. Only one
// may live at a time, as a second would take over the global and clear it when it ends.
class CoverWatch {
public:
    CoverWatch() {
        // Set before the observer is installed and cleared after it is removed, so the lambda does
        // not meet a null record.
        g_coverEvents = &m_events;
        qvl_CompCoverObserver = [](qvl_CCompModuleCover* cover, bool built) {
            g_coverEvents->events.emplace_back(cover, built);
        };
    }
    ~CoverWatch() {
        qvl_CompCoverObserver = nullptr;
        g_coverEvents = nullptr;
    }
    const CoverEvents& Events() const { return m_events; }

private:
    CoverEvents m_events;
};

// Each test starts and ends with the module unloaded, so what a load or the
// first entrance call does can be seen.
class ModuleFresh : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body. Only the start is checked here, so a
        // module left loaded is reported by the next test that uses this fixture.
        ASSERT_FALSE(ModuleIsLoaded()) << "a test before left the module loaded";
    }
};

using EntranceTest = ModuleFresh;

// One call of the entrance with each parameter present or null.
struct EntranceCase {
    const char* name;
    // False passes null for that parameter, and the variable behind it must then keep its starting
    // value.
    bool passTagSize;
    int32_t bufSize;
    bool passBuf;
    bool passCover;
    // The first bytes buf must hold afterwards; the rest keeps the fill byte.
    std::string bufStart;
};

// Neither zero nor a character of the tag, so both a copied character and a padding zero show up
// as a change.
constexpr char kFill = '\x5A';
// Differs from the 36 the entrance reports, which tells a skipped parameter from a filled one.
constexpr int32_t kUntouched = -77;

std::string TagWithZeros(std::size_t total) {
    std::string s(kInterfaceTag);
    // Pads with zeros up to total: for 100 that is the 35 characters and 65 zeros.
    s.resize(total, '\0');
    return s;
}

// Pins down the copy into buf: exactly bufSize bytes are written, cut off when the tag is longer
// and padded with zeros when it is shorter. Size 10 gives ten characters and no terminator; size
// 100 leaves the last 28 of the 128 bytes alone. Zero and negative sizes write nothing. The
// reported tag size is 36 whatever bufSize says.
TEST_F(EntranceTest, EachParameterIsFilledAsAsked) {
    const EntranceCase cases[] = {
        {"all null, size 0", false, 0, false, false, ""},
        {"size 36", true, 36, true, true, TagWithZeros(36)},
        {"size 100", true, 100, true, true, TagWithZeros(100)},
        {"size 10", true, 10, true, true, "quorvel_c1"},
        {"size 35, no terminator", false, 35, true, false, std::string(kInterfaceTag)},
        {"size 0 with buf", true, 0, true, true, ""},
        {"size -1 with buf", true, -1, true, true, ""},
        {"most negative size with buf", true, INT32_MIN, true, true, ""},
        {"size alone", true, 0, false, false, ""},
        {"tag alone", false, 36, true, false, TagWithZeros(36)},
        {"cover alone", false, 0, false, true, ""},
        {"size without buf", true, 36, false, true, ""},
    };
    for (const EntranceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Watch and library are made anew for each case, so every case sees a first entrance call
        // and its own single cover.
        CoverWatch watch;
        qvl_test::ModuleLib lib;
        int32_t tagSize = kUntouched;
        char buf[128];
        std::memset(buf, kFill, sizeof buf);
        qvl_CCompModuleCover* cover = nullptr;

        lib.Entrance()(c.passTagSize ? &tagSize : nullptr, c.bufSize, c.passBuf ? buf : nullptr,
                       c.passCover ? &cover : nullptr);

        EXPECT_EQ(tagSize, c.passTagSize ? 36 : kUntouched);
        EXPECT_EQ(std::string(buf, c.bufStart.size()), c.bufStart);
        // Starts right after the expected bytes. With an empty bufStart this covers the whole
        // buffer, including the cases where buf was not passed.
        for (std::size_t i = c.bufStart.size(); i < sizeof buf; ++i) {
            ASSERT_EQ(buf[i], kFill) << "byte " << i << " was written";
        }
        // The first call builds the cover, whatever it asks for.
        ASSERT_EQ(watch.Events().Count(true), 1);
        if (c.passCover)
            EXPECT_EQ(cover, watch.Events().events[0].first);
        else
            EXPECT_EQ(cover, nullptr);
        // Closed by hand so the destruction can be counted while watch is still there to record
        // it.
        lib.Close();
        EXPECT_EQ(watch.Events().Count(false), 1);
    }
}

// Asks in different ways, for the cover alone, for everything, for nothing and through the helper,
// and expects one build event and one address from all of them.
TEST_F(EntranceTest, OneCoverForTheProcess) {
    CoverWatch watch;
    qvl_test::ModuleLib lib;
    qvl_CCompModuleCover* first = nullptr;
    qvl_CCompModuleCover* second = nullptr;
    int32_t tagSize = 0;
    char buf[40];
    lib.Entrance()(nullptr, 0, nullptr, &first);
    lib.Entrance()(&tagSize, sizeof buf, buf, &second);
    lib.Entrance()(nullptr, 0, nullptr, nullptr);

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(lib.Cover(), first);
    ASSERT_EQ(watch.Events().events.size(), 1u);
    EXPECT_EQ(watch.Events().events[0].first, first);
    EXPECT_TRUE(watch.Events().events[0].second);
}

TEST_F(EntranceTest, CoverIsDestroyedWhenTheLibraryIsUnloaded) {
    CoverWatch watch;
    // Held by pointer so the unload happens at a chosen line, with checks on both sides of it.
    auto lib = std::make_unique<qvl_test::ModuleLib>();
    qvl_CCompModuleCover* cover = lib->Cover();
    ASSERT_TRUE(ModuleIsLoaded());
    ASSERT_EQ(watch.Events().Count(false), 0);

    lib.reset();

    // The library really went away (not kept as undeletable), and the cover
    // it built was destroyed on the way out.
    EXPECT_FALSE(ModuleIsLoaded());
    ASSERT_EQ(watch.Events().events.size(), 2u);
    // After the unload cover is only compared as an address; the object behind it is gone and must
    // not be used.
    EXPECT_EQ(watch.Events().events[1].first, cover);
    EXPECT_FALSE(watch.Events().events[1].second);
}

// Loading alone builds no cover, and unloading without one reports no destruction either.
TEST_F(EntranceTest, NoCoverForALibraryNeverEntered) {
    CoverWatch watch;
    {
        qvl_test::ModuleLib lib;
        ASSERT_TRUE(ModuleIsLoaded());
    }
    EXPECT_FALSE(ModuleIsLoaded());
    EXPECT_TRUE(watch.Events().events.empty());
}

TEST_F(EntranceTest, ReloadBuildsANewCover) {
    CoverWatch watch;
    // The library leaves scope at the end of each round, so the second round loads it afresh.
    // Events are counted instead of comparing addresses, since a new cover may land where the old
    // one was.
    for (int round = 0; round < 2; ++round) {
        qvl_test::ModuleLib lib;
        ASSERT_NE(lib.Cover(), nullptr);
    }
    EXPECT_EQ(watch.Events().Count(true), 2);
    EXPECT_EQ(watch.Events().Count(false), 2);
    EXPECT_FALSE(ModuleIsLoaded());
}

using CoverTest = ModuleFresh;

TEST_F(CoverTest, NameTwiceGivesEqualStrings) {
    // Declared before the strings so that they are destroyed first, while the module is still
    // mapped.
    qvl_test::ModuleLib lib;
    const qvl_CUtilStr a = lib.Cover()->CoverGetName();
    const qvl_CUtilStr b = lib.Cover()->CoverGetName();
    EXPECT_STREQ(a.GetText(), "gui_actor");
    EXPECT_EQ(a.Compare(b), 0);
}

TEST_F(CoverTest, VersionIsTheBuildTag) {
    qvl_test::ModuleLib lib;
    const qvl_CUtilStr version = lib.Cover()->CoverGetVersion();
    EXPECT_STREQ(version.GetText(), kBuildTag);
    // The length leaves out the terminator.
    EXPECT_EQ(version.GetLen(), 79);
}

TEST_F(CoverTest, EachCallMakesADistinctSupplier) {
    qvl_test::ModuleLib lib;
    // Both pointers are declared after lib and so release their suppliers before the library is
    // unloaded.
    qvl_CUtilPtr<qvl_CCompSuppl> a = lib.Suppl();
    qvl_CUtilPtr<qvl_CCompSuppl> b = lib.Suppl();
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a.Get(), b.Get());
    // A count of 1 means the returned pointer is the sole owner, with no further reference kept
    // elsewhere.
    EXPECT_EQ(a->RefGetCount(), 1);
    EXPECT_EQ(b->RefGetCount(), 1);
}

// The load-time check, seen through the host's observer.
struct CheckCall {
    std::string location;
    std::string tag;
};
std::vector<CheckCall>* g_checkCalls = nullptr;

using LoadTest = ModuleFresh;

TEST_F(LoadTest, VersionCheckRunsOnceAtLoad) {
    std::vector<CheckCall> calls;
    g_checkCalls = &calls;
    // Installed before the library is loaded, because the check runs during the load and would
    // otherwise go unseen.
    qvl_SysVersionCheckObserver = [](const char* location, const char* tag) {
        // The text is copied into strings because it is compared after the module is unloaded,
        // when pointers into it would no longer hold. Null is replaced first, as a std::string
        // cannot be built from it.
        g_checkCalls->push_back({location ? location : "(null)", tag ? tag : "(null)"});
    };
    {
        qvl_test::ModuleLib lib;
        ASSERT_EQ(calls.size(), 1u) << "made at load, before any entrance call";
        lib.Cover();
        lib.Suppl();
        EXPECT_EQ(calls.size(), 1u);
    }
    qvl_SysVersionCheckObserver = nullptr;
    g_checkCalls = nullptr;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].location, "src/gui/actor/gui_actor_versioncheck");
    EXPECT_EQ(calls[0].tag, kInterfaceTag);
}

// Every name the module's dynamic symbol table defines.
std::vector<std::string> DefinedDynamicSymbols(const std::string& path) {
    std::vector<std::string> names;
    // The quotes keep a path with spaces together as one shell argument.
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        // "<address> <type> <name>"
        char address[64], type[8], name[900];
        // Each width is one less than its array, leaving room for the terminator. Lines with fewer
        // than three fields are skipped.
        if (std::sscanf(line, "%63s %7s %899s", address, type, name) == 3) {
            names.push_back(std::string(type) + " " + name);
        }
    }
    // Carries the exit status of nm, so a failed run is reported as such and not just as a short
    // list.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return names;
}

// Reads the file on disk and loads nothing, hence no fixture. The whole list is compared, so one
// more exported symbol fails the test. T marks a global symbol in the code section.
TEST(ModuleExports, OnlyTheEntrance) {
    const std::vector<std::string> symbols = DefinedDynamicSymbols(QVL_MODULE_PATH);
    EXPECT_EQ(symbols, std::vector<std::string>{"T Quorvel_Module_Entrance"});
}

}  // namespace
