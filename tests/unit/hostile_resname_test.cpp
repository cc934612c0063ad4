// Resource names that try to leave the project folder, as an actor's data may
// hold them, followed through the whole chain the editors use: the collector
// asks the demo editor's environment for the file. A name that leaves the
// folder must offer nothing from outside it and say why; no name of any byte
// may lead anywhere but below the project's resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chunk_util.h"
#include "gui_actor_collect.h"
#include "qvl_editor_env.h"
#include "recording_env.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;
using namespace qvl_test;
using Strs = std::vector<std::string>;

class Sink : public qvl_CEditorMsgSink {
public:
    void MsgShow(const qvl_CUtilMsg& msg) override { handler.MsgReport(msg); }
    RecordingHandler handler;
};

// A project with one good resource and a secret next to the project folder;
// the actor "hero" names its resource in "res".
class HostileResName : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Write("project/resources/actors/gate.qvl", "name open;\n");
        tree.Write("outside/secret.qvl", "name stolen;\n");
        tree.Write("project/secret.qvl", "name stolen;\n");
        fs::create_symlink(tree.At("outside"), tree.At("project/resources/link"));
        env.SetProject(tree.At("project"), "qvl");
        env.SetSink(&sink);
    }

    Strs Collect(const std::string& resName) {
        sink.handler.Clear();
        owner.chunks["hero"] = ChunkBuilder().Strs("res", {resName}).Build();
        qvl_CUtilArray<qvl_CUtilStr> result;
        CollectCandidates(result, &env, qvl_CUtilStr("desc.qvl:1:1"), &owner, edited.Get(),
                          qvl_CUtilStr("actor"), qvl_CUtilStr("res"), qvl_CUtilStr("name"));
        return Strings(result);
    }

    // Where file really is (links followed), or its normal form when it is
    // too long to look up.
    static std::string Real(const std::string& file) {
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(file, ec);
        return ec ? fs::path(file).lexically_normal().string() : real.string();
    }
    bool Below(const std::string& file, const std::string& folder) const {
        return Real(file).rfind(Real(folder) + "/", 0) == 0;
    }

    TempTree tree{"qvl_resname"};
    qvl_CEditorEnv env;
    Sink sink;
    RecordingOwner owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> edited = ChunkBuilder().Str("actor", {"hero"}).Build();
};

TEST_F(HostileResName, NamesThatLeaveTheFolderOfferNothingAndSayWhy) {
    const std::string longUp = [] {
        std::string s;
        for (int i = 0; i < 2000; ++i) s += "../";
        return s + "outside/secret";
    }();
    const char* const refused[] = {
        "../secret",
        "../../outside/secret",
        "actors/../../secret",
        "actors/../../../outside/secret",
        "Actors\\..\\..\\secret",
        "..\\..\\outside\\secret",
        "actors/./../../secret",
        "/etc/passwd",
        "\\etc\\passwd",
        "c:/windows/win",
        "link/secret",
        "actors/gate\n../../secret",
        "..",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Collect(name), Strs{});
        EXPECT_GE(sink.handler.Count("editor/env.resource_refused"), 1);
        // The collector then opens the empty file name it was given, which
        // the stream reports too.
        EXPECT_EQ(sink.handler.Count("util/stream/cached_file.cannot_open"), 1);
        EXPECT_EQ(sink.handler.Count("editor/env.resource_refused") +
                      sink.handler.Count("util/stream/cached_file.cannot_open"),
                  int(sink.handler.reports.size()));
    }
    SCOPED_TRACE("2000 steps up");
    EXPECT_EQ(Collect(longUp), Strs{});
    EXPECT_GE(sink.handler.Count("editor/env.resource_refused"), 1);
}

TEST_F(HostileResName, NamesThatStayInsideStillWork) {
    const char* const fine[] = {"actors/gate", "Actors\\Gate", "actors//gate", "./actors/gate",
                                "actors/./gate"};
    for (const char* name : fine) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Collect(name), Strs{"open"});
        EXPECT_TRUE(sink.handler.reports.empty());
    }
}

TEST_F(HostileResName, NoNameOfAnyByteLeadsOutOfTheResources) {
    const std::string resources = tree.At("project/resources");
    std::vector<std::string> names;
    for (int b = 0; b < 256; ++b) {
        const std::string c(1, char(b));
        names.push_back(c);
        names.push_back(c + c);
        names.push_back("actors/" + c + "/../gate");
        names.push_back(c + "./secret");
        names.push_back("." + c + "/../../secret");
    }
    names.push_back(std::string(5000, 'a'));
    names.push_back(std::string("actors/gate\0/../../secret", 25));
    int refused = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        sink.handler.Clear();
        const qvl_CUtilStr host(name.data(), name.size());
        const std::string conv = Std(env.EnvResNameConv(host));
        for (const std::string& file :
             {Std(env.EnvResFileLookup(qvl_CUtilStr(conv.data(), conv.size()))),
              Std(env.EnvResFileDefault(host))}) {
            if (file.empty()) continue;
            EXPECT_TRUE(Below(file, resources)) << file;
        }
        refused += sink.handler.Count("editor/env.resource_refused") > 0;
        for (const Report& r : sink.handler.reports)
            EXPECT_EQ(r.id, "editor/env.resource_refused") << r.rendered;
    }
    // Control bytes, absolute paths, drives and steps up are among them.
    EXPECT_GT(refused, 256);
}

}  // namespace
