// The candidate collector: the chain from the edited chunk through the
// owner's actor to the resource file, and the walk over real files in a
// temporary folder.
#include <dirent.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "chunk_util.h"
#include "gui_actor_collect.h"
#include "quorvel/util_stream.h"
#include "recording_env.h"
#include "temp_tree.h"

using namespace qvl_test;

namespace {

using Strs = std::vector<std::string>;

// The count includes "." and ".." and the descriptor opendir itself holds, so only the difference
// between two calls means anything. It is 0 when the folder cannot be opened.
int OpenFileCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// The edited chunk names the actor "hero" in "actor"; the owner knows its
// chunk, which names the resource "hero_res" in "res"; the environment looks
// the converted name up as the file res.qvl in the temporary folder.
class CollectTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.chunks["hero"] = ChunkBuilder().Str("res", {"hero_res"}).Build();
        env.lookup["conv:hero_res"] = dir.At("res.qvl");
    }

    void Resource(const std::string& text) { dir.Write("res.qvl", text); }

    // own and data may be null, which the broken-chain cases use. The result is copied into plain
    // strings, so the library's array is gone when this returns.
    Strs Collect(qvl_CGuiInterfOwn* own, qvl_CUtilSnkChunk* data, const char* name = "name") {
        qvl_CUtilArray<qvl_CUtilStr> result;
        // The "desc.qvl:1:1" text stands for the place of the edited chunk; the tests on faults
        // look for it again in the reports.
        CollectCandidates(result, &env, qvl_CUtilStr("desc.qvl:1:1"), own, data,
                          qvl_CUtilStr("actor"), qvl_CUtilStr("res"), qvl_CUtilStr(name));
        return Strings(result);
    }
    Strs Collect() { return Collect(&owner, edited.Get()); }

    TempTree dir;
    RecordingEnv env;
    RecordingOwner owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> edited = ChunkBuilder().Str("actor", {"hero"}).Build();
};

}  // namespace

TEST_F(CollectTest, EveryStringOfEveryMatchingFieldInFileOrder) {
    Resource(
        "name top1;\n"
        "group {\n"
        "    name \"alpha\" \"beta\";\n"
        "    inner { deeper { name charlie; }; };\n"
        "    other x;\n"
        "};\n"
        "name alpha;  # found twice, returned twice\n"
        "misc name;   # a value, not a field, named so\n"
        "name;\n"
        "names nope; Name nope; nam nope;\n");
    // "alpha" comes twice because duplicates are kept. The bare "name;" adds nothing, and "names",
    // "Name" and "nam" show that the match is exact and case-sensitive.
    EXPECT_EQ(Collect(), (Strs{"top1", "alpha", "beta", "charlie", "alpha"}));
    EXPECT_TRUE(env.handler.reports.empty());
}

TEST_F(CollectTest, AMatchingFieldGivesItsStringsBeforeWhatItsChunksHold) {
    Resource("name s1 s2 { name inner; other { name innermost; }; } { x; name inner2; };\n");
    // The field's own strings s1 and s2 come first, then its chunks in order: inner, innermost
    // from inside the non-matching "other", and inner2 from the second chunk.
    EXPECT_EQ(Collect(), (Strs{"s1", "s2", "inner", "innermost", "inner2"}));
    // Values of other kinds are passed over.
    Resource("name { other v; } {};\nlist { name {}; };\n");
    EXPECT_EQ(Collect(), Strs{});
}

TEST_F(CollectTest, TheResultGrowsByDoubling) {
    Resource("name a b c; x { name d e; };");
    qvl_CUtilArray<qvl_CUtilStr> result;
    CollectCandidates(result, &env, qvl_CUtilStr("i"), &owner, edited.Get(), qvl_CUtilStr("actor"),
                      qvl_CUtilStr("res"), qvl_CUtilStr("name"));
    EXPECT_EQ(result.GetCount(), 5);
    // The fourth string fills a capacity of 4 and the fifth doubles it to 8; growth to the exact
    // size would leave 5 here.
    EXPECT_EQ(result.GetCapacity(), 8);
}

TEST_F(CollectTest, TheChainAsksTheEnvironmentInOrder) {
    Resource("name a;");
    EXPECT_EQ(Collect(), Strs{"a"});
    // The handler is asked anew for each host call that takes one.
    EXPECT_EQ(env.calls,
              (Strs{"EnvGetMsgHandler", "EnvGetMsgHandler", "EnvGetMsgHandler", "EnvGetMsgHandler",
                    "EnvResNameConv(hero_res)", "EnvResFileLookup(conv:hero_res)",
                    "EnvGetMsgHandler", "EnvGetMsgHandler"}));
    EXPECT_EQ(owner.chunkQueries, Strs{"hero"});
}

TEST_F(CollectTest, AnEmptyLookupFallsBackToTheDefaultForTheUnconvertedName) {
    env.lookup.clear();
    env.defaults["hero_res"] = dir.Write("default.qvl", "name from_default;");
    // A decoy: if the default were asked for with the converted name, "wrong" would be collected
    // instead of "from_default".
    env.defaults["conv:hero_res"] = dir.Write("wrong.qvl", "name wrong;");
    EXPECT_EQ(Collect(), Strs{"from_default"});
    EXPECT_EQ(env.CountCalls("EnvResFileLookup(conv:hero_res)"), 1);
    EXPECT_EQ(env.CountCalls("EnvResFileDefault(hero_res)"), 1);
    EXPECT_EQ(env.CountCalls("EnvResFileDefault(conv:"), 0);

    // With a file from the lookup, the default is not asked for.
    env.calls.clear();
    env.lookup["conv:hero_res"] = dir.Write("looked_up.qvl", "name looked_up;");
    EXPECT_EQ(Collect(), Strs{"looked_up"});
    EXPECT_EQ(env.CountCalls("EnvResFileDefault"), 0);
}

TEST_F(CollectTest, WithoutAResourceNameNoFileIsOpened) {
    Resource("name never;");
    owner.chunks["bare"] = ChunkBuilder().Str("other", {"x"}).Build();
    // Unlike "bare", this chunk has the resource field, but the string in it is empty; both must
    // end the chain.
    owner.chunks["blank"] = ChunkBuilder().Str("res", {""}).Build();
    const auto named = [](const char* actor) {
        return ChunkBuilder().Str("actor", {actor}).Build();
    };
    // Each case breaks the chain at one link, from the missing owner down to the empty resource
    // name.
    struct Case {
        const char* what;
        qvl_CGuiInterfOwn* own;
        qvl_CUtilPtr<qvl_CUtilSnkChunk> data;
    } const cases[] = {
        {"no owner", nullptr, named("hero")},
        {"no edited chunk", &owner, nullptr},
        {"no actor field", &owner, ChunkBuilder().Str("other", {"hero"}).Build()},
        {"an actor the owner does not know", &owner, named("stranger")},
        {"an actor without the resource field", &owner, named("bare")},
        {"an empty resource name", &owner, named("blank")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.calls.clear();
        EXPECT_EQ(Collect(c.own, c.data.Get()), Strs{});
        // The partial name covers EnvResNameConv, EnvResFileLookup and EnvResFileDefault alike, so
        // the chain must stop before the name is even converted.
        EXPECT_EQ(env.CountCalls("EnvRes"), 0);
    }
    // A chain that ends early is no error: none of the six cases may leave a report.
    EXPECT_TRUE(env.handler.reports.empty());
}

TEST_F(CollectTest, AMissingFileIsReportedAndGivesNothing) {
    // The lookup succeeds but nothing was written at this path, so the failure comes from opening
    // the file.
    env.lookup["conv:hero_res"] = dir.At("absent.qvl");
    EXPECT_EQ(Collect(), Strs{});
    ASSERT_EQ(env.handler.reports.size(), 1u);
    EXPECT_EQ(env.handler.reports[0].id, "util/stream/cached_file.cannot_open");
    // With no file open there is no position inside it to name, so the report carries the place of
    // the edited chunk.
    EXPECT_EQ(env.handler.reports[0].Context(), "desc.qvl:1:1");
}

TEST_F(CollectTest, AMalformedFileGivesTheValuesReadBeforeTheFault) {
    Resource("name a;\ngroup { name b; };\nbroken \"open;\nname c;\n");
    EXPECT_EQ(Collect(), (Strs{"a", "b"}));
    ASSERT_EQ(env.handler.reports.size(), 1u);
    EXPECT_EQ(env.handler.reports[0].id, "util/snk/text.unterminated_string");
    EXPECT_EQ(env.handler.reports[0].Context(), dir.At("res.qvl") + ":3:8");
    EXPECT_NE(env.handler.reports[0].rendered.find("desc.qvl:1:1"), std::string::npos);

    // A string cut off by the fault is no value.
    env.handler.Clear();
    Resource("name a \"open");
    EXPECT_EQ(Collect(), Strs{"a"});
    ASSERT_EQ(env.handler.reports.size(), 1u);

    env.handler.Clear();
    // The fault is a missing semicolon after "x 1", two chunks deep in fields that do not match.
    // Skipped content is still checked, so the walk ends there and "c" is not reached.
    Resource("name a; skipped { deeper { x 1 }; }; name c;");
    EXPECT_EQ(Collect(), Strs{"a"});
    ASSERT_EQ(env.handler.reports.size(), 1u);
    EXPECT_EQ(env.handler.reports[0].id, "util/snk/text.missing_semicolon");
}

TEST_F(CollectTest, ACraftedDeepFileIsRefusedWithoutExhaustingTheStack) {
    std::string text;
    const int levels = 100000;
    // Level i holds the string "v" plus i and then opens the next chunk, so the last string found
    // tells how deep the walk got.
    for (int i = 0; i < levels; ++i) text += "name v" + std::to_string(i) + "; c {\n";
    for (int i = 0; i < levels; ++i) text += "};\n";
    Resource(text);
    const Strs found = Collect();
    ASSERT_EQ(env.handler.reports.size(), 1u);
    EXPECT_EQ(env.handler.reports[0].id, "util/snk/text.too_deep");
    // Strings are found at depths 0 to kMaxDepth, hence one more than the limit. With a limit of 3
    // they would be v0 to v3, four in all, and the next chunk would be refused.
    ASSERT_EQ(found.size(), std::size_t(qvl_CUtilSnkSeqRead::kMaxDepth + 1));
    EXPECT_EQ(found.front(), "v0");
    EXPECT_EQ(found.back(), "v" + std::to_string(qvl_CUtilSnkSeqRead::kMaxDepth));
}

TEST_F(CollectTest, TheFileIsClosedAndEverythingGoesThroughTheHooks) {
    Resource("name a; name b;");
    // Taken before collecting, so an equal count afterwards shows that the resource file's
    // descriptor was closed.
    const int files = OpenFileCount();
    AllocCounter counter;
    const AllocCounts before = counter.Counts();
    EXPECT_EQ(Collect(), (Strs{"a", "b"}));
    EXPECT_EQ(OpenFileCount(), files);
    // The cached file and the reader were counted objects of the hooks, gone again.
    EXPECT_GE(counter.Counts().objNew - before.objNew, 2);
    // Comparing with the count from before leaves out objects the fixture already holds, such as
    // the edited chunk.
    EXPECT_EQ(counter.Counts().LiveObjects(), before.LiveObjects());
}

TEST(CollectFieldValues, WalksAReaderFromWhereItIs) {
    const std::string text = "x { name a; }; name b { name c; };";
    const qvl_CUtilPtr<qvl_CUtilStream> stream(
        new qvl_CUtilMemStream(qvl_CUtilStr("m"), text.data(), text.size()));
    const auto reader =
        qvl_CUtilSnkWork::CreateSeqReadStreamSimple(nullptr, qvl_CUtilStr(), stream.Get(), false);
    // Entered into the first chunk, the walk stays within it.
    reader->BeginField();
    reader->BeginChunk();
    qvl_CUtilArray<qvl_CUtilStr> result;
    CollectFieldValues(result, qvl_CUtilStr("name"), reader.Get());
    // The walk stops at the end of the entered chunk without leaving it, so the test must call
    // EndChunk and then EndField before it can go on to the next field.
    EXPECT_EQ(Strings(result), Strs{"a"});
    reader->EndChunk();
    reader->EndField();
    CollectFieldValues(result, qvl_CUtilStr("name"), reader.Get());
    // The result is not cleared between walks: "b" and then "c" from its chunk are appended after
    // the "a" of the first walk.
    EXPECT_EQ(Strings(result), (Strs{"a", "b", "c"}));
}
