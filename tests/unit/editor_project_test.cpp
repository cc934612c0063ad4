// The editor's document: reading a project folder, what it reports and
// keeps, saving changed files, reading again, and finding where an info is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "chunk_util.h"
#include "qvl_editor_env.h"
#include "qvl_editor_project.h"
#include "recording_env.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;
using qvl_test::Std;

const char kClasses[] =
    "door {\n"
    "    prop_obj { help \"h\"; label Key; field_path key; };\n"
    "    prop_objarray { help \"h\"; label Guards; field_path guards; };\n"
    "};\n"
    "lamp { prop_dispatch { help \"h\"; label Switch; field_path on_switch; }; };\n";

std::string StrAt(qvl_CUtilSnkChunk* chunk, const char* path) {
    qvl_CUtilMsgHandlerNull none;
    qvl_CUtilPtr<qvl_CUtilSnkField> f = qvl_CUtilSnkAccessTree::AccessFieldVal(&none, {}, chunk, path, false, false);
    return Std(qvl_CUtilSnkAccess::GetStr(&none, f.Get(), ""));
}

class EditorProject : public ::testing::Test {
protected:
    void WriteSmallProject() {
        tree.Write("classes.qvl", kClasses);
        tree.Write("objects/b.qvl", "# second file\nobject lamp_1 lamp { on_switch { cmds on; targets door_2; }; };\n");
        tree.Write("objects/a.qvl",
                   "# first file, with a comment that a save of b.qvl must not touch\n"
                   "object door_1 door { key brass; guards g1 g2; };\n"
                   "object door_2 door;\n");
        tree.Write("objects/notes.txt", "not an object file\n");
    }
    bool Load() {
        std::string error;
        const bool ok = project.Load(tree.Path(), &handler, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }

    qvl_test::TempTree tree{"qvl_project"};
    qvl_test::RecordingHandler handler;
    qvl_CEditorProject project;
};

TEST_F(EditorProject, ReadsClassesAndObjectsInFileOrder) {
    WriteSmallProject();
    ASSERT_TRUE(Load());
    EXPECT_TRUE(handler.reports.empty()) << handler.reports[0].rendered;
    EXPECT_EQ(project.GetName(), fs::path(tree.Path()).filename().string());
    EXPECT_EQ(project.GetResourceExt(), "qvl");

    ASSERT_EQ(project.ObjectCount(), 3u);
    const char* const names[] = {"door_1", "door_2", "lamp_1"};
    const char* const classes[] = {"door", "door", "lamp"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(project.ObjectAt(i).name, names[i]);
        EXPECT_EQ(project.ObjectAt(i).className, classes[i]);
        EXPECT_EQ(project.FindObject(names[i]), int(i));
    }
    EXPECT_EQ(project.FindObject("door_3"), -1);
    EXPECT_EQ(StrAt(project.ObjectAt(0).chunk.Get(), "key"), "brass");
    EXPECT_EQ(project.ObjectAt(1).chunk->FieldCount(), 0) << "an object without data gets an empty chunk";
    EXPECT_EQ(project.FileAt(project.ObjectAt(2).file).relName, "objects/b.qvl");

    const qvl_CEditorClass* door = project.FindClass("door");
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->descs.size(), 2u);
    EXPECT_EQ(door->descs[0].ident, "prop_obj");
    EXPECT_EQ(door->descs[1].ident, "prop_objarray");
    EXPECT_EQ(StrAt(door->descs[1].chunk.Get(), "label"), "Guards");
    EXPECT_EQ(project.FindClass("window"), nullptr);
}

TEST_F(EditorProject, ProblemsAreReportedAndWhatIsUsableKept) {
    struct Case {
        const char* name;
        const char* classes;
        const char* objects;
        const char* reportId;
        std::vector<std::string> kept;  // the objects listed
    };
    const Case cases[] = {
        {"a class without descriptions chunk", "door; lamp {};\n", "object d lamp;\n", "editor/project.bad_class", {"d"}},
        {"a class given twice", "lamp {}; lamp {};\n", "object d lamp;\n", "editor/project.duplicate_class", {"d"}},
        {"a description that is no chunk", "lamp { prop_obj x; };\n", "object d lamp;\n",
         "editor/project.bad_description", {"d"}},
        {"a field that is no object", "lamp {};\n", "thing x; object d lamp;\n", "editor/project.not_an_object", {"d"}},
        {"an object without a class", "lamp {};\n", "object d; object e lamp;\n", "editor/project.bad_object", {"e"}},
        {"an object with two data chunks", "lamp {};\n", "object d lamp {} {};\n", "editor/project.bad_object", {}},
        {"an empty object name", "lamp {};\n", "object \"\" lamp;\n", "editor/project.unnamed_object", {}},
        {"a name used twice", "lamp {};\n", "object d lamp; object d lamp;\n", "editor/project.duplicate_object",
         {"d", "d"}},
        {"an unknown class", "lamp {};\n", "object d window;\n", "editor/project.unknown_class", {"d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvl_test::TempTree one("qvl_project");
        one.Write("classes.qvl", c.classes);
        one.Write("objects/o.qvl", c.objects);
        qvl_test::RecordingHandler reports;
        qvl_CEditorProject p;
        std::string error;
        ASSERT_TRUE(p.Load(one.Path(), &reports, error)) << error;
        EXPECT_EQ(reports.Count(c.reportId), 1);
        EXPECT_EQ(reports.reports.size(), 1u);
        std::vector<std::string> listed;
        for (std::size_t i = 0; i < p.ObjectCount(); ++i) listed.push_back(p.ObjectAt(i).name);
        EXPECT_EQ(listed, c.kept);
        // A name used twice finds its first object.
        for (const std::string& name : listed)
            EXPECT_EQ(p.FindObject(name), int(std::find(listed.begin(), listed.end(), name) - listed.begin()));
        if (!reports.reports.empty()) {
            EXPECT_FALSE(reports.reports[0].Context().empty()) << "reports say where";
        }
    }
}

TEST_F(EditorProject, AFolderWithoutClassFileIsNoProject) {
    std::string error;
    EXPECT_FALSE(project.Load(tree.At("missing"), &handler, error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_FALSE(project.Load(tree.Path(), &handler, error));
    EXPECT_NE(error.find("classes.qvl"), std::string::npos) << error;
    tree.Write("classes.qvl", kClasses);
    EXPECT_TRUE(project.Load(tree.Path(), &handler, error)) << "no objects folder is an empty project";
    EXPECT_EQ(project.ObjectCount(), 0u);
}

TEST_F(EditorProject, SettingsNameTheResourceExtension) {
    WriteSmallProject();
    tree.Write("project.qvl", "resource_ext res;\n");
    ASSERT_TRUE(Load());
    EXPECT_EQ(project.GetResourceExt(), "res");

    tree.Write("project.qvl", "resource_ext \"../x\"; colour blue;\n");
    handler.Clear();
    ASSERT_TRUE(Load());
    EXPECT_EQ(project.GetResourceExt(), "qvl");
    EXPECT_EQ(handler.Count("editor/project.bad_extension"), 1);
    EXPECT_EQ(handler.CountText("colour"), 1) << "unknown settings are reported";
}

TEST_F(EditorProject, SaveWritesTheChangedFilesOnly) {
    WriteSmallProject();
    ASSERT_TRUE(Load());
    const std::string untouched = tree.Read("objects/a.qvl");

    qvl_CUtilMsgHandlerNull none;
    qvl_CUtilPtr<qvl_CUtilSnkField> f =
        qvl_CUtilSnkAccessTree::AccessFieldVal(&none, {}, project.ObjectAt(2).chunk.Get(), "colour", false, true);
    qvl_CUtilSnkAccess::SetStr(f.Get(), "amber \"warm\"");
    EXPECT_FALSE(project.IsChanged());
    project.MarkChanged(2);
    EXPECT_TRUE(project.IsChanged());

    const qvl_CEditorProject::SaveResult saved = project.Save(&handler);
    EXPECT_EQ(saved.written, 1);
    EXPECT_EQ(saved.failed, 0);
    EXPECT_TRUE(handler.reports.empty());
    EXPECT_FALSE(project.IsChanged());
    EXPECT_EQ(tree.Read("objects/a.qvl"), untouched);

    qvl_CEditorProject again;
    std::string error;
    ASSERT_TRUE(again.Load(tree.Path(), &handler, error)) << error;
    ASSERT_EQ(again.ObjectCount(), 3u);
    EXPECT_EQ(StrAt(again.ObjectAt(2).chunk.Get(), "colour"), "amber \"warm\"");
    EXPECT_EQ(qvl_test::Dump(again.ObjectAt(2).chunk.Get()), qvl_test::Dump(project.ObjectAt(2).chunk.Get()));
    EXPECT_EQ(project.Save(&handler).written, 0) << "nothing changed since";
}

TEST_F(EditorProject, AFileThatCannotBeSavedIsReportedAndStaysChanged) {
    WriteSmallProject();
    ASSERT_TRUE(Load());
    project.MarkChanged(0);
    fs::remove_all(tree.At("objects"));
    tree.Write("objects", "a file where the folder was\n");

    const qvl_CEditorProject::SaveResult saved = project.Save(&handler);
    EXPECT_EQ(saved.written, 0);
    EXPECT_EQ(saved.failed, 1);
    EXPECT_EQ(handler.Count("editor/project.save_failed"), 1);
    EXPECT_EQ(handler.reports[0].Context(), "objects/a.qvl");
    EXPECT_TRUE(project.IsChanged());
}

TEST_F(EditorProject, ReloadDropsUnsavedChanges) {
    WriteSmallProject();
    ASSERT_TRUE(Load());
    qvl_CUtilMsgHandlerNull none;
    qvl_CUtilPtr<qvl_CUtilSnkField> f =
        qvl_CUtilSnkAccessTree::AccessFieldVal(&none, {}, project.ObjectAt(0).chunk.Get(), "key", false, false);
    qvl_CUtilSnkAccess::SetStr(f.Get(), "iron");
    project.MarkChanged(0);
    tree.Write("objects/c.qvl", "object door_3 door;\n");

    std::string error;
    ASSERT_TRUE(project.Reload(&handler, error)) << error;
    EXPECT_FALSE(project.IsChanged());
    EXPECT_EQ(StrAt(project.ObjectAt(0).chunk.Get(), "key"), "brass");
    EXPECT_EQ(project.FindObject("door_3"), 3) << "files added meanwhile are read";

    fs::remove_all(tree.Path());
    EXPECT_FALSE(project.Reload(&handler, error));
    EXPECT_EQ(project.ObjectCount(), 4u) << "a failed reload keeps what was read";
}

TEST_F(EditorProject, LocatesInfosInTheObjectsData) {
    WriteSmallProject();
    ASSERT_TRUE(Load());
    qvl_CUtilSnkChunk* lamp = project.ObjectAt(2).chunk.Get();
    qvl_CUtilSnkField* table = lamp->FindField("on_switch");
    ASSERT_NE(table, nullptr);
    qvl_CUtilSnkChunk* entry = table->ChunkAt(0);
    ASSERT_NE(entry, nullptr);
    qvl_CUtilSnkField* targets = entry->FindField("targets");
    ASSERT_NE(targets, nullptr);
    ASSERT_FALSE(targets->m_info.IsEmpty());

    const qvl_CEditorProject::InfoPlace inner = project.LocateInfo(Std(targets->m_info));
    EXPECT_EQ(inner.object, 2);
    EXPECT_EQ(inner.enclosing, (std::vector<std::string>{Std(targets->m_info), Std(table->m_info)}));

    const qvl_CEditorProject::InfoPlace ofEntry = project.LocateInfo(Std(entry->m_info));
    EXPECT_EQ(ofEntry.object, 2);
    EXPECT_EQ(ofEntry.enclosing, (std::vector<std::string>{Std(table->m_info)}));

    EXPECT_EQ(project.LocateInfo(Std(project.ObjectAt(1).info)).object, 1);
    EXPECT_EQ(project.LocateInfo("classes.qvl:1:1").object, -1);
    EXPECT_EQ(project.LocateInfo("").object, -1);
}

// The sample project opens cleanly, and every resource its objects name is there.
TEST(EditorSampleProject, IsCompleteAndClean) {
    qvl_test::RecordingHandler handler;
    qvl_CEditorProject project;
    std::string error;
    ASSERT_TRUE(project.Load(QVL_SOURCE_DIR "/examples/demo", &handler, error)) << error;
    EXPECT_TRUE(handler.reports.empty()) << handler.reports[0].rendered;
    EXPECT_GE(project.ObjectCount(), 5u);

    std::set<std::string> idents;
    qvl_CEditorEnv env;
    env.SetProject(project.GetDir(), project.GetResourceExt());
    for (std::size_t i = 0; i < project.ObjectCount(); ++i) {
        const qvl_CEditorObject& object = project.ObjectAt(i);
        const qvl_CEditorClass* cls = project.FindClass(object.className);
        ASSERT_NE(cls, nullptr) << object.name;
        for (const qvl_CEditorDesc& desc : cls->descs) idents.insert(desc.ident);
        for (const char* resField : {"model", "index"}) {
            const std::string res = StrAt(object.chunk.Get(), resField);
            if (res.empty()) continue;
            const qvl_CUtilStr conv = env.EnvResNameConv(qvl_CUtilStr(res.c_str()));
            EXPECT_FALSE(env.EnvResFileLookup(conv).IsEmpty()) << object.name << ": " << res;
        }
    }
    EXPECT_EQ(idents, (std::set<std::string>{"prop_dispatch", "prop_obj", "prop_objarray"}));
}

}  // namespace
