// The editor's environment: reports, display texts, help, clipboard, and the
// resource files of a project folder with the names it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chunk_util.h"
#include "qvl_editor_env.h"
#include "recording_env.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;
using qvl_test::Std;

// A sink that keeps what reached it.
class RecordingSink : public qvl_CEditorMsgSink {
public:
    // Passes each message on to the recording handler, so the tests can read what reached the sink
    // from its reports.
    void MsgShow(const qvl_CUtilMsg& msg) override { handler.MsgReport(msg); }
    qvl_test::RecordingHandler handler;
};

class EditorEnv : public ::testing::Test {
protected:
    // The files are written at the top of the tree, then resources is moved below project while
    // outside stays beside it. The gate ends up at project/resources/actors/gate.qvl, and
    // outside/secret.qvl lies out of the project.
    void SetUp() override {
        tree.Write("resources/actors/gate.qvl", "anim open;\n");
        tree.Write("resources/Mixed/Case.qvl", "anim x;\n");
        tree.Write("resources/plain", "anim y;\n");
        tree.Write("resources/folder.qvl/inside.qvl", "anim z;\n");
        tree.Write("outside/secret.qvl", "anim stolen;\n");
        env.SetProject(tree.At("project"), "qvl");
        env.SetSink(&sink);
        // The rename needs an existing parent for its target, so project must be made first.
        fs::create_directories(tree.At("project"));
        fs::rename(tree.At("resources"), tree.At("project/resources"));
    }
    // Hands the name over without EnvResNameConv, so the refusal test can put backslashes straight
    // to the lookup.
    std::string Lookup(const std::string& conv) {
        return Std(env.EnvResFileLookup(qvl_CUtilStr(conv.c_str())));
    }
    std::string Default(const std::string& name) {
        return Std(env.EnvResFileDefault(qvl_CUtilStr(name.c_str())));
    }

    qvl_test::TempTree tree{"qvl_env"};
    qvl_CEditorEnv env;
    RecordingSink sink;
};

TEST_F(EditorEnv, ReportsGoToTheSink) {
    qvl_UtilMsgReport(env.EnvGetMsgHandler(), "test/id", "Hello [1].", qvl_CUtilStr("here"));
    ASSERT_EQ(sink.handler.reports.size(), 1u);
    EXPECT_EQ(sink.handler.reports[0].id, "test/id");
    EXPECT_EQ(sink.handler.reports[0].Context(), "here");
}

TEST_F(EditorEnv, DisplayTextsAndAVisibleFallback) {
    const std::pair<const char*, const char*> cases[] = {
        {"dlg_edit_title", "Edit entry"},
        {"dlg_edit_text", "Name of the object:"},
        {"dlg_newname_title", "New entry"},
        {"dlg_newname_text", "Name of the new object:"},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(Std(env.EnvGetText("", key)), text) << key;
    // Must stand before the unknown key, whose lookup does add a report.
    EXPECT_TRUE(sink.handler.reports.empty());

    EXPECT_EQ(Std(env.EnvGetText("", "dlg_unknown")), "<dlg_unknown>");
    EXPECT_EQ(sink.handler.Count("editor/env.no_text"), 1);
    EXPECT_EQ(sink.handler.CountText("dlg_unknown"), 1);
}

TEST_F(EditorEnv, HelpGetsATextWhenItHasNone) {
    // EnvPrepareHelp works on its arguments in place: the empty text comes back as kNoHelp, and a
    // text that is already there is kept, as is the place in info.
    qvl_CUtilStr text, info("classes.qvl:3:5");
    env.EnvPrepareHelp(text, info);
    EXPECT_EQ(Std(text), qvl_CEditorEnv::kNoHelp);
    EXPECT_EQ(Std(info), "classes.qvl:3:5");

    qvl_CUtilStr given("Pick the lever."), givenInfo("x:1:1");
    env.EnvPrepareHelp(given, givenInfo);
    EXPECT_EQ(Std(given), "Pick the lever.");
    EXPECT_EQ(Std(givenInfo), "x:1:1");
}

TEST_F(EditorEnv, TheClipboardKeepsChunksAndStringsInOrder) {
    // Chunks and strings form two separate sequences. Appending a chunk, null, "one", a chunk and
    // "two" gives back three chunks and two strings, each in their own order.
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> first =
        qvl_test::ChunkBuilder().Str("cmds", {"a"}).Build();
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> second =
        qvl_test::ChunkBuilder().Str("cmds", {"b"}).Build();
    env.EnvClipAppend(first.Get());
    // A null chunk is an entry too: it takes index 1, and the second chunk lands at index 2.
    env.EnvClipAppend(nullptr);
    env.EnvClipAppendStr(new qvl_CGuiInterfDataStr("one"));
    env.EnvClipAppend(second.Get());
    env.EnvClipAppendStr(new qvl_CGuiInterfDataStr("two"));
    EXPECT_EQ(first->RefGetCount(), 2) << "the clipboard holds its own reference";

    qvl_CUtilPtrArrayBase chunks;
    env.EnvClipGet(chunks);
    ASSERT_EQ(chunks.GetCount(), 3);
    EXPECT_EQ(chunks.FetchAt(0), first.Get());
    EXPECT_EQ(chunks.FetchAt(1), nullptr);
    EXPECT_EQ(chunks.FetchAt(2), second.Get());

    qvl_CUtilArray<qvl_CUtilStr> strs;
    env.EnvClipGetStr(strs);
    EXPECT_EQ(qvl_test::Strings(strs), (std::vector<std::string>{"one", "two"}));

    // Emptied before the count is taken, since a reference held by this array would add to it and
    // hide whether the clipboard let go of its own.
    chunks.Reset();
    env.EnvClipClear();
    EXPECT_EQ(first->RefGetCount(), 1) << "clearing releases the clipboard's reference";
    qvl_CUtilArray<qvl_CUtilStr> none;
    env.EnvClipGetStr(none);
    env.EnvClipGet(chunks);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(chunks.GetCount(), 0);
}

TEST_F(EditorEnv, NameConversionLowersAsciiAndTurnsBackslashes) {
    // Only the letters A to Z are lowered. In the fourth name T and R change while Ä and Ü, which
    // are not ASCII, keep their case.
    const std::pair<const char*, const char*> cases[] = {
        {"Actors\\Gate", "actors/gate"},
        {"actors/gate", "actors/gate"},
        {"A\\B\\C", "a/b/c"},
        {"Ärger\\TÜR", "Ärger/tÜr"},
        {"", ""},
    };
    for (const auto& [name, conv] : cases) EXPECT_EQ(Std(env.EnvResNameConv(name)), conv) << name;
}

TEST_F(EditorEnv, LookupFindsResourceFilesOnly) {
    EXPECT_EQ(Lookup("actors/gate"), tree.At("project/resources/actors/gate.qvl"));
    EXPECT_EQ(Lookup("actors/missing"), "") << "no file: the lookup has none";
    // The file on disk is Mixed/Case.qvl and no other spelling is tried, so this needs a file
    // system that tells upper from lower case.
    EXPECT_EQ(Lookup("mixed/case"), "") << "names are found as converted";
    // The default takes the name as it stands: a missing file is still its
    // answer, so that the reader can say which file is missing.
    EXPECT_EQ(Default("Mixed/Case"), tree.At("project/resources/Mixed/Case.qvl"));
    EXPECT_EQ(Default("actors/missing"), tree.At("project/resources/actors/missing.qvl"));
    EXPECT_TRUE(sink.handler.reports.empty());

    qvl_CEditorEnv bare;
    bare.SetSink(&sink);
    bare.SetProject(tree.At("project"), "");
    EXPECT_EQ(Std(bare.EnvResFileLookup("plain")), tree.At("project/resources/plain"));
}

TEST_F(EditorEnv, NamesThatLeaveTheProjectAreRefused) {
    // The first two links lead out of the project, one to a file and one to a folder. The third
    // stays inside, which shows that the target decides and not the mere fact of being a link.
    fs::create_symlink(tree.At("outside/secret.qvl"), tree.At("project/resources/escape.qvl"));
    fs::create_symlink(tree.At("outside"), tree.At("project/resources/elsewhere"));
    fs::create_symlink(tree.At("project/resources/actors/gate.qvl"),
                       tree.At("project/resources/alias.qvl"));

    struct Case {
        const char* name;
        const char* why;
    };
    // Names start at project/resources, and why is a part of the expected message. In
    // "actors/../../outside/secret" one step leads in and two lead out, which ends above
    // resources. No file lies at project/outside, so the name alone is enough for the refusal.
    // "folder" becomes folder.qvl, which SetUp made as a folder.
    const Case refused[] = {
        {"/etc/passwd", "absolute"},
        {"\\windows\\system", "absolute"},
        {"C:/data/x", "drive"},
        {"../outside/secret", "leaves"},
        {"actors/../../outside/secret", "leaves"},
        {"..\\outside\\secret", "leaves"},
        {"escape", "leads out"},
        {"elsewhere/secret", "leads out"},
        {"elsewhere/not_there", "leads out"},
        {"bad\nname", "control"},
        {"folder", "no plain file"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        sink.handler.Clear();
        // The lookup of a missing file has nothing to refuse: it is not there.
        if (std::string(c.name) != "elsewhere/not_there") {
            EXPECT_EQ(Lookup(c.name), "");
            EXPECT_EQ(sink.handler.Count("editor/env.resource_refused"), 1);
        }
        // Cleared again because the lookup has reported its own refusal, and the count below must
        // be that of the default alone.
        sink.handler.Clear();
        // Asked for every row, also for the missing file behind the linked folder: the default
        // answers for files that are not there, so it must refuse this one itself.
        EXPECT_EQ(Default(c.name), "");
        ASSERT_EQ(sink.handler.Count("editor/env.resource_refused"), 1);
        EXPECT_NE(sink.handler.reports[0].rendered.find(c.why), std::string::npos)
            << sink.handler.reports[0].rendered;
    }
    // The last refused row left its report behind, which would fail the check for an empty list
    // below.
    sink.handler.Clear();
    // The answer is the path of the link itself, not that of the gate.qvl it points to.
    EXPECT_EQ(Lookup("alias"), tree.At("project/resources/alias.qvl"))
        << "a link that stays inside is fine";
    EXPECT_TRUE(sink.handler.reports.empty());
}

}  // namespace
