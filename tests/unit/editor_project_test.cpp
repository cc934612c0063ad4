// The editor's document: reading a project folder, what it reports and
// keeps, saving changed files, reading again, and finding where an info is.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chunk_util.h"
#include "qvl_editor_env.h"
#include "qvl_editor_file.h"
#include "qvl_editor_project.h"
#include "qvl_kinds.h"
#include "recording_env.h"
#include "temp_tree.h"

namespace {

namespace fs = std::filesystem;
using qvl_test::Std;

// The tests rely on this text: door has two descriptions in this order and lamp has one. There is
// no class window, so a lookup of that name can serve as the failing one.
const char kClasses[] =
    "door {\n"
    "    prop_obj { help \"h\"; label Key; field_path key; };\n"
    "    prop_objarray { help \"h\"; label Guards; field_path guards; };\n"
    "};\n"
    "lamp { prop_dispatch { help \"h\"; label Switch; field_path on_switch; }; };\n";

// Reads a string without adding the field, and falls back to the empty string. The null handler
// takes any message, so a lookup here cannot disturb the reports a test counts in its own handler.
std::string StrAt(qvl_CUtilSnkChunk* chunk, const char* path) {
    qvl_CUtilMsgHandlerNull none;
    qvl_CUtilPtr<qvl_CUtilSnkField> f =
        qvl_CUtilSnkAccessTree::AccessFieldVal(&none, {}, chunk, path, false, false);
    return Std(qvl_CUtilSnkAccess::GetStr(&none, f.Get(), ""));
}

// GoogleTest builds a new fixture object for each test, so folder, recorded reports and document
// start fresh. Within one test the handler goes on collecting over several loads, which is why
// tests clear it before they count again.
class EditorProject : public ::testing::Test {
protected:
    // b.qvl is written before a.qvl on purpose: the tests expect a's objects first, so the order
    // comes from the file names and not from the writing. The indexes used throughout are door_1 =
    // 0, door_2 = 1 and lamp_1 = 2. notes.txt must add no object and no report.
    void WriteSmallProject() {
        tree.Write("classes.qvl", kClasses);
        tree.Write(
            "objects/b.qvl",
            "# second file\nobject lamp_1 lamp { on_switch { cmds on; targets door_2; }; };\n");
        tree.Write("objects/a.qvl",
                   "# first file, with a comment that a save of b.qvl must not touch\n"
                   "object door_1 door { key brass; guards g1 g2; };\n"
                   "object door_2 door;\n");
        tree.Write("objects/notes.txt", "not an object file\n");
    }
    // Prints the error itself and returns the result as well, so that a caller can stop with
    // ASSERT_TRUE before it indexes into a document that was not read.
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
    // The streamed message is evaluated when the check fails, so reports[0] is not touched while
    // the list is empty. The same pattern is used further down.
    EXPECT_TRUE(handler.reports.empty()) << handler.reports[0].rendered;
    // The small project has no project.qvl, so the name comes from the folder and the extension is
    // the default.
    EXPECT_EQ(project.GetName(), fs::path(tree.Path()).filename().string());
    EXPECT_EQ(project.GetResourceExt(), "qvl");

    ASSERT_EQ(project.ObjectCount(), 3u);
    const char* const names[] = {"door_1", "door_2", "lamp_1"};
    const char* const classes[] = {"door", "door", "lamp"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(project.ObjectAt(i).name, names[i]);
        EXPECT_EQ(project.ObjectAt(i).className, classes[i]);
        // FindObject returns a signed index because -1 stands for a name that is not there; hence
        // the casts where the result is compared or used as an index.
        EXPECT_EQ(project.FindObject(names[i]), int(i));
    }
    EXPECT_EQ(project.FindObject("door_3"), -1);
    EXPECT_EQ(StrAt(project.ObjectAt(0).chunk.Get(), "key"), "brass");
    EXPECT_EQ(project.ObjectAt(1).chunk->FieldCount(), 0)
        << "an object without data gets an empty chunk";
    EXPECT_EQ(project.FileAt(project.ObjectAt(2).file).relName, "objects/b.qvl");

    const qvl_CEditorClass* door = project.FindClass("door");
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->descs.size(), 2u);
    EXPECT_EQ(door->descs[0].ident, "prop_obj");
    EXPECT_EQ(door->descs[1].ident, "prop_objarray");
    EXPECT_EQ(StrAt(door->descs[1].chunk.Get(), "label"), "Guards");
    EXPECT_EQ(project.FindClass("window"), nullptr);
}

// Loading succeeds in spite of a faulty entry. Entries that cannot be used are left out, while an
// object with a repeated name or an unknown class stays in the list.
TEST_F(EditorProject, ProblemsAreReportedAndWhatIsUsableKept) {
    struct Case {
        const char* name;
        const char* classes;
        const char* objects;
        const char* reportId;
        std::vector<std::string> kept;  // the objects listed
    };
    // Each row holds a single fault, so that one report is the right total. In "object d; object e
    // lamp;" the first object has no class and is dropped, and e after it is still read: a fault
    // costs its own entry and not the rest of the file.
    const Case cases[] = {
        {"a class without descriptions chunk",
         "door; lamp {};\n",
         "object d lamp;\n",
         "editor/project.bad_class",
         {"d"}},
        {"a class given twice",
         "lamp {}; lamp {};\n",
         "object d lamp;\n",
         "editor/project.duplicate_class",
         {"d"}},
        {"a description that is no chunk",
         "lamp { prop_obj x; };\n",
         "object d lamp;\n",
         "editor/project.bad_description",
         {"d"}},
        {"a field that is no object",
         "lamp {};\n",
         "thing x; object d lamp;\n",
         "editor/project.not_an_object",
         {"d"}},
        {"an object without a class",
         "lamp {};\n",
         "object d; object e lamp;\n",
         "editor/project.bad_object",
         {"e"}},
        {"an object with two data chunks",
         "lamp {};\n",
         "object d lamp {} {};\n",
         "editor/project.bad_object",
         {}},
        {"an empty object name",
         "lamp {};\n",
         "object \"\" lamp;\n",
         "editor/project.unnamed_object",
         {}},
        {"a name used twice",
         "lamp {};\n",
         "object d lamp; object d lamp;\n",
         "editor/project.duplicate_object",
         {"d", "d"}},
        {"an unknown class",
         "lamp {};\n",
         "object d window;\n",
         "editor/project.unknown_class",
         {"d"}},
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
        // Together with the count above this shows that the fault is reported once and sets off no
        // second report under another id.
        EXPECT_EQ(reports.reports.size(), 1u);
        std::vector<std::string> listed;
        for (std::size_t i = 0; i < p.ObjectCount(); ++i) listed.push_back(p.ObjectAt(i).name);
        EXPECT_EQ(listed, c.kept);
        // A name used twice finds its first object.
        for (const std::string& name : listed)
            EXPECT_EQ(p.FindObject(name),
                      int(std::find(listed.begin(), listed.end(), name) - listed.begin()));
        // The checks above do not stop the test when they fail, so the list may be empty here and
        // must be tested before it is indexed.
        if (!reports.reports.empty()) {
            EXPECT_FALSE(reports.reports[0].Context().empty()) << "reports say where";
        }
    }
}

// The same document is tried in three steps: no folder, a folder without classes.qvl, then one
// with it. The last step also shows that failed loads leave the document able to load.
TEST_F(EditorProject, AFolderWithoutClassFileIsNoProject) {
    std::string error;
    EXPECT_FALSE(project.Load(tree.At("missing"), &handler, error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_FALSE(project.Load(tree.Path(), &handler, error));
    EXPECT_NE(error.find("classes.qvl"), std::string::npos) << error;
    tree.Write("classes.qvl", kClasses);
    EXPECT_TRUE(project.Load(tree.Path(), &handler, error))
        << "no objects folder is an empty project";
    EXPECT_EQ(project.ObjectCount(), 0u);
}

TEST_F(EditorProject, SettingsNameTheResourceExtension) {
    WriteSmallProject();
    tree.Write("project.qvl", "resource_ext res;\n");
    ASSERT_TRUE(Load());
    EXPECT_EQ(project.GetResourceExt(), "res");

    // Two faults at once: an extension that holds a path, and a setting the reader does not know.
    // The extension falls back to the default qvl and not to the res of the load before, so
    // settings do not carry over from one load to the next.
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
    // Kept as raw text and not as parsed data, because the comment at the top of a.qvl would be
    // lost if the file were written again from its objects.
    const std::string untouched = tree.Read("objects/a.qvl");

    qvl_CUtilMsgHandlerNull none;
    // lamp_1 has no colour yet; the last argument, true, has the field added. StrAt passes false
    // there and just looks.
    qvl_CUtilPtr<qvl_CUtilSnkField> f = qvl_CUtilSnkAccessTree::AccessFieldVal(
        &none, {}, project.ObjectAt(2).chunk.Get(), "colour", false, true);
    // The space and the quotes inside the value force the writer to quote and escape it; reading
    // it back below shows that both directions agree.
    qvl_CUtilSnkAccess::SetStr(f.Get(), "amber \"warm\"");
    // Changing the data through its field does not tell the document anything. Without MarkChanged
    // the file counts as unchanged and Save would pass it over.
    EXPECT_FALSE(project.IsChanged());
    project.MarkChanged(2);
    EXPECT_TRUE(project.IsChanged());

    const qvl_CEditorProject::SaveResult saved = project.Save(&handler);
    EXPECT_EQ(saved.written, 1);
    EXPECT_EQ(saved.failed, 0);
    EXPECT_TRUE(handler.reports.empty());
    EXPECT_FALSE(project.IsChanged());
    EXPECT_EQ(tree.Read("objects/a.qvl"), untouched);

    // A second document reads the file from disk, so the comparison covers what was written and
    // not what the first one still holds in memory.
    qvl_CEditorProject again;
    std::string error;
    ASSERT_TRUE(again.Load(tree.Path(), &handler, error)) << error;
    ASSERT_EQ(again.ObjectCount(), 3u);
    EXPECT_EQ(StrAt(again.ObjectAt(2).chunk.Get(), "colour"), "amber \"warm\"");
    // Comparing the whole dumps also catches damage to the other data of the object, such as the
    // nested on_switch entry, which the check of colour alone would miss.
    EXPECT_EQ(qvl_test::Dump(again.ObjectAt(2).chunk.Get()),
              qvl_test::Dump(project.ObjectAt(2).chunk.Get()));
    EXPECT_EQ(project.Save(&handler).written, 0) << "nothing changed since";
}

TEST_F(EditorProject, AFileThatCannotBeSavedIsReportedAndStaysChanged) {
    WriteSmallProject();
    ASSERT_TRUE(Load());
    project.MarkChanged(0);
    // With a regular file in place of the folder, no path below objects can be opened or created.
    // Unlike removed write permission, this also holds when the tests run as root.
    fs::remove_all(tree.At("objects"));
    tree.Write("objects", "a file where the folder was\n");

    const qvl_CEditorProject::SaveResult saved = project.Save(&handler);
    EXPECT_EQ(saved.written, 0);
    EXPECT_EQ(saved.failed, 1);
    EXPECT_EQ(handler.Count("editor/project.save_failed"), 1);
    EXPECT_EQ(handler.reports[0].Context(), "objects/a.qvl");
    // The mark has to outlive the failed save, otherwise the next save would skip the file and the
    // edit would be lost without a word.
    EXPECT_TRUE(project.IsChanged());
}

TEST_F(EditorProject, ReloadDropsUnsavedChanges) {
    WriteSmallProject();
    ASSERT_TRUE(Load());
    qvl_CUtilMsgHandlerNull none;
    qvl_CUtilPtr<qvl_CUtilSnkField> f = qvl_CUtilSnkAccessTree::AccessFieldVal(
        &none, {}, project.ObjectAt(0).chunk.Get(), "key", false, false);
    qvl_CUtilSnkAccess::SetStr(f.Get(), "iron");
    project.MarkChanged(0);
    // c.qvl sorts after a.qvl and b.qvl, so its object gets index 3 and the three known ones keep
    // theirs.
    tree.Write("objects/c.qvl", "object door_3 door;\n");

    std::string error;
    ASSERT_TRUE(project.Reload(&handler, error)) << error;
    EXPECT_FALSE(project.IsChanged());
    EXPECT_EQ(StrAt(project.ObjectAt(0).chunk.Get(), "key"), "brass");
    EXPECT_EQ(project.FindObject("door_3"), 3) << "files added meanwhile are read";

    // With the folder gone the reload fails. It must not have emptied the document first, so the
    // four objects of the last good read are still there.
    fs::remove_all(tree.Path());
    EXPECT_FALSE(project.Reload(&handler, error));
    EXPECT_EQ(project.ObjectCount(), 4u) << "a failed reload keeps what was read";
}

// Walks down to a nested field by hand, then asks the document to find the same places from their
// info strings alone.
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
    // An empty info is expected to belong to no object, as the last check shows, so the lookup
    // below needs one that was really filled in by the reader.
    ASSERT_FALSE(targets->m_info.IsEmpty());

    const qvl_CEditorProject::InfoPlace inner = project.LocateInfo(Std(targets->m_info));
    // The enclosing list holds the infos of fields from the inside out. For targets it starts with
    // the field itself and ends with on_switch.
    EXPECT_EQ(inner.object, 2);
    EXPECT_EQ(inner.enclosing,
              (std::vector<std::string>{Std(targets->m_info), Std(table->m_info)}));

    // The entry is a chunk and not a field, so its own info is not in the list: it starts with the
    // on_switch field around it.
    const qvl_CEditorProject::InfoPlace ofEntry = project.LocateInfo(Std(entry->m_info));
    EXPECT_EQ(ofEntry.object, 2);
    EXPECT_EQ(ofEntry.enclosing, (std::vector<std::string>{Std(table->m_info)}));

    // An object's own info leads to the object too, while a place in the class file or an empty
    // info gives -1.
    EXPECT_EQ(project.LocateInfo(Std(project.ObjectAt(1).info)).object, 1);
    EXPECT_EQ(project.LocateInfo("classes.qvl:1:1").object, -1);
    EXPECT_EQ(project.LocateInfo("").object, -1);
}

// Sets the string field at path of the object at index, as a component does,
// and tells the document.
void EditObject(qvl_CEditorProject& project, std::size_t index, const char* path,
                const std::string& value) {
    qvl_CUtilMsgHandlerNull none;
    qvl_CUtilPtr<qvl_CUtilSnkField> f = qvl_CUtilSnkAccessTree::AccessFieldVal(
        &none, {}, project.ObjectAt(index).chunk.Get(), path, false, true);
    // The string is built from pointer and size, so its length is taken from value and is not
    // searched for.
    qvl_CUtilSnkAccess::SetStr(f.Get(), qvl_CUtilStr(value.data(), value.size()));
    project.MarkChanged(index);
}

// Directory iteration has no set order, so the names are sorted before they are compared with a
// list. Names with a leading dot, folders and links are included, which lets the tests see
// leftover temporary files.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file the reader stops in is never written from what was read: the file
// stays byte for byte, its objects are there and say so, the save reports
// it, and every other changed file is saved.
TEST_F(EditorProject, AFileThatDidNotReadWholeIsNeverWritten) {
    // The fault is a std::string and not a char pointer because one of the cases contains a NUL
    // byte, at which a plain C string would end.
    struct Case {
        const char* name;
        std::string fault;
    };
    // In the UTF-8 case C3 opens a two-byte sequence, but 28 is no continuation byte. The NUL case
    // gives its length, 35, because the constructor without a length would stop after "br". The
    // nesting case opens 300 braces and closes none.
    const Case cases[] = {
        {"a syntax error", "object door_8 door { key ; ; };\n"},
        {"bytes that are no UTF-8", "object door_8 door { key \"\xC3\x28\"; };\n"},
        {"a NUL byte", std::string("object door_8 door { key br\0ss; };\n", 35)},
        {"nesting past the reader's limit",
         "object door_8 door { deep " + std::string(300, '{') + "\n"},
        {"a string that never ends", "object door_8 door { key \"brass;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvl_test::TempTree one("qvl_project");
        one.Write("classes.qvl", kClasses);
        // One good object stands before the fault and one after it. door_1 shows that what was
        // read is kept, and door_9 that the reader does not pick up again behind the fault.
        const std::string damaged = "object door_1 door { key brass; };\n" + c.fault +
                                    "object door_9 door { key lost; };\n# the end\n";
        one.Write("objects/a.qvl", damaged);
        one.Write("objects/b.qvl", "object lamp_1 lamp;\n");
        qvl_test::RecordingHandler reports;
        qvl_CEditorProject p;
        std::string error;
        ASSERT_TRUE(p.Load(one.Path(), &reports, error)) << error;
        ASSERT_EQ(reports.reports.size(), 1u) << "the reader's one report";
        // Copied now because the handler is cleared before the save. The same place is later
        // expected in the file's damage data and in the report of the refused save.
        const std::string place = reports.reports[0].Context();

        // At least two and not exactly two: door_8, in which the fault lies, may or may not be
        // listed depending on the fault. For the same reason the lamp is looked up by name and not
        // by a fixed index.
        ASSERT_GE(p.ObjectCount(), 2u);
        EXPECT_EQ(p.ObjectAt(0).name, "door_1") << "what was read is kept to be seen";
        EXPECT_EQ(p.FindObject("door_9"), -1) << "nothing after the fault was read";
        const qvl_CEditorObjectFile& a = p.FileAt(p.ObjectAt(0).file);
        EXPECT_TRUE(a.damaged);
        EXPECT_EQ(a.damagePlace, place);
        // rfind with start position 0 can match at the very beginning alone, so this tests for a
        // prefix: the place starts with the file's relative name and a colon.
        EXPECT_EQ(a.damagePlace.rfind("objects/a.qvl:", 0), 0u) << a.damagePlace;
        EXPECT_NE(a.damageText.find(place), std::string::npos) << a.damageText;
        const int lamp = p.FindObject("lamp_1");
        ASSERT_GE(lamp, 0);
        EXPECT_FALSE(p.FileAt(p.ObjectAt(std::size_t(lamp)).file).damaged);

        // Both files get an edit, the damaged one included, because Save has to be asked to write
        // it before it can refuse.
        EditObject(p, 0, "key", "iron");
        EditObject(p, std::size_t(lamp), "colour", "amber");
        reports.Clear();
        const qvl_CEditorProject::SaveResult saved = p.Save(&reports);
        EXPECT_EQ(saved.written, 1);
        // The damaged file counts under failed and under damaged at once. With two changed files,
        // written and failed add up to 2, and damaged says why one of them failed.
        EXPECT_EQ(saved.failed, 1);
        EXPECT_EQ(saved.damaged, 1);
        EXPECT_EQ(reports.Count("editor/project.damaged_not_saved"), 1);
        ASSERT_EQ(reports.reports.size(), 1u);
        EXPECT_EQ(reports.reports[0].Context(), "objects/a.qvl");
        EXPECT_NE(reports.reports[0].rendered.find(place), std::string::npos)
            << reports.reports[0].rendered;
        EXPECT_EQ(one.Read("objects/a.qvl"), damaged) << "byte for byte";
        EXPECT_NE(one.Read("objects/b.qvl").find("colour amber;"), std::string::npos)
            << one.Read("objects/b.qvl");
        EXPECT_TRUE(p.IsChanged()) << "the damaged file's edit stays unsaved";
        // The listing shows that the refusal left no temporary file behind.
        EXPECT_EQ(FilesIn(one.At("objects")), (std::vector<std::string>{"a.qvl", "b.qvl"}));
    }
}

// What happens on disk between the read and the save, and whether the save
// must refuse the file.
TEST_F(EditorProject, AFileChangedOnDiskSinceItWasReadIsNotOverwritten) {
    struct Case {
        const char* name;
        std::function<void(qvl_test::TempTree&)> meanwhile;
        bool refused;
    };
    // The cases rule out cheap tests for a change. The second turns brass into grass, so the size
    // stays the same; the last changes the time and not the bytes, and must still be saved. What
    // decides is the content.
    const Case cases[] = {
        {"a hand edit",
         [](qvl_test::TempTree& t) {
             t.Write("objects/a.qvl", "object door_1 door { key hand; };\n");
         },
         true},
        {"a hand edit of the same size",
         [](qvl_test::TempTree& t) {
             std::string text = t.Read("objects/a.qvl");
             text[text.find("brass")] = 'g';
             t.Write("objects/a.qvl", text);
         },
         true},
        {"the file removed (nothing there to lose: it is written again)",
         [](qvl_test::TempTree& t) { fs::remove(t.At("objects/a.qvl")); }, false},
        {"the same bytes written again (only the time changes)",
         [](qvl_test::TempTree& t) {
             const std::string text = t.Read("objects/a.qvl");
             t.Write("objects/a.qvl", text);
             // The time is set an hour ahead because a quick rewrite could otherwise end up with
             // the same time stamp as the file that was read.
             fs::last_write_time(t.At("objects/a.qvl"),
                                 fs::file_time_type::clock::now() + std::chrono::hours(1));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvl_test::TempTree one("qvl_project");
        one.Write("classes.qvl", kClasses);
        one.Write("objects/a.qvl", "object door_1 door { key brass; };\n");
        one.Write("objects/b.qvl", "object lamp_1 lamp;\n");
        qvl_test::RecordingHandler reports;
        qvl_CEditorProject p;
        std::string error;
        ASSERT_TRUE(p.Load(one.Path(), &reports, error)) << error;
        EditObject(p, 0, "key", "iron");
        EditObject(p, 1, "colour", "amber");
        // Runs after the load and the edits but before the save, which is the gap in which another
        // program's change would be overwritten.
        c.meanwhile(one);
        // Read after the change, so it holds the other version that must survive. Where the file
        // was removed the value is not used, since that case leaves the loop before the
        // comparison.
        const std::string onDisk = one.Read("objects/a.qvl");

        EXPECT_EQ(p.FindChangedOnDisk().size(), c.refused ? 1u : 0u);
        const qvl_CEditorProject::SaveResult saved = p.Save(&reports);
        EXPECT_EQ(saved.changedOnDisk, c.refused ? 1 : 0);
        // b.qvl is written in all cases. A refused a.qvl makes the count 1, and an accepted one
        // makes it 2.
        EXPECT_EQ(saved.written, c.refused ? 1 : 2);
        EXPECT_EQ(reports.Count("editor/project.changed_on_disk"), c.refused ? 1 : 0);
        EXPECT_NE(one.Read("objects/b.qvl").find("colour amber;"), std::string::npos)
            << "the other file is saved";
        if (!c.refused) {
            EXPECT_NE(one.Read("objects/a.qvl").find("key iron;"), std::string::npos);
            continue;
        }
        EXPECT_EQ(one.Read("objects/a.qvl"), onDisk) << "the other change is kept";
        EXPECT_TRUE(p.IsChanged()) << "and the edit stays unsaved";
        // A refusal must not take the version on disk as known. If it did, this second save would
        // go through and destroy the other change.
        EXPECT_EQ(p.Save(&reports).changedOnDisk, 1) << "until the user decides";

        // The user chose to overwrite: the next save writes the file.
        const std::vector<qvl_CEditorProject::DiskChange> changes = p.FindChangedOnDisk();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].file, p.ObjectAt(0).file);
        EXPECT_FALSE(changes[0].why.empty());
        // Accepting a change writes nothing by itself; it lifts the refusal for the version found
        // on disk. The save after it replaces that version with the edit, so iron wins over the
        // other change.
        p.AcceptDiskVersion(changes[0]);
        EXPECT_EQ(p.Save(&reports).written, 1);
        EXPECT_NE(one.Read("objects/a.qvl").find("key iron;"), std::string::npos);
        EXPECT_FALSE(p.IsChanged());
    }
}

// Two documents on one folder: the second save finds the first one's file.
TEST_F(EditorProject, TheSecondOfTwoEditorsDoesNotOverwriteTheFirst) {
    WriteSmallProject();
    ASSERT_TRUE(Load());
    qvl_CEditorProject second;
    std::string error;
    // Both documents have to be loaded before the first save, so that the second one remembers a
    // version of a.qvl that is no longer on disk when it saves.
    ASSERT_TRUE(second.Load(tree.Path(), &handler, error)) << error;

    EditObject(project, 0, "key", "first");
    EXPECT_EQ(project.Save(&handler).written, 1);
    EditObject(second, 0, "key", "second");
    handler.Clear();
    const qvl_CEditorProject::SaveResult saved = second.Save(&handler);
    EXPECT_EQ(saved.written, 0);
    EXPECT_EQ(saved.changedOnDisk, 1);
    EXPECT_EQ(handler.Count("editor/project.changed_on_disk"), 1);
    EXPECT_NE(tree.Read("objects/a.qvl").find("key first;"), std::string::npos)
        << tree.Read("objects/a.qvl");

    // Its own saves are no change: the first editor saves again without a word.
    EditObject(project, 0, "key", "first again");
    handler.Clear();
    EXPECT_EQ(project.Save(&handler).written, 1);
    EXPECT_TRUE(handler.reports.empty()) << handler.reports[0].rendered;
}

// Reading one file again drops the edits of its objects only.
TEST_F(EditorProject, ReloadingOneFileKeepsTheEditsOfTheOthers) {
    WriteSmallProject();
    ASSERT_TRUE(Load());
    // One edit goes into the file that is read again and one into the other file, so the test can
    // tell a dropped edit from a kept one.
    EditObject(project, 0, "key", "iron");
    EditObject(project, 2, "colour", "amber");
    tree.Write("objects/a.qvl",
               "object door_1 door { key hand; };\nobject door_4 door;\nobject door_5 door;\n");

    std::string error;
    ASSERT_TRUE(project.ReloadFile(project.ObjectAt(0).file, &handler, error)) << error;
    ASSERT_EQ(project.ObjectCount(), 4u);
    const char* const names[] = {"door_1", "door_4", "door_5", "lamp_1"};
    // a.qvl now has three objects instead of two, so lamp_1 moves from index 2 to 3. Indexes held
    // from before a reload are no longer valid, and the name lookup has to give the new ones.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(project.ObjectAt(i).name, names[i]);
        EXPECT_EQ(project.FindObject(names[i]), int(i));
    }
    EXPECT_EQ(StrAt(project.ObjectAt(0).chunk.Get(), "key"), "hand");
    EXPECT_EQ(StrAt(project.ObjectAt(3).chunk.Get(), "colour"), "amber")
        << "the other file's edit stays";
    EXPECT_FALSE(project.FileAt(project.ObjectAt(0).file).changed);
    EXPECT_TRUE(project.FileAt(project.ObjectAt(3).file).changed);
    handler.Clear();
    // The one file written is b.qvl with its kept edit. a.qvl is unchanged again, and its new
    // version on disk is now the known one, so nothing is refused or reported.
    EXPECT_EQ(project.Save(&handler).written, 1);
    EXPECT_TRUE(handler.reports.empty()) << handler.reports[0].rendered;
    EXPECT_EQ(project.FindChangedOnDisk().size(), 0u);

    // When the file is gone the reload fails before it drops the objects it read last time, so the
    // count stays at 4.
    fs::remove(tree.At("objects/a.qvl"));
    EXPECT_FALSE(project.ReloadFile(project.ObjectAt(0).file, &handler, error));
    EXPECT_EQ(project.ObjectCount(), 4u) << "a file that cannot be read keeps what was read";
}

// Two names whose hashes agree in the upper half, which the name index
// keeps beside each object's index: found among numbered names.
std::pair<std::string, std::string> NamesOfOneHashHalf() {
    std::vector<std::pair<std::uint64_t, std::string>> halves;
    // A half has 32 bits. Among 400000 names there are about 8 * 10^10 pairs, so with evenly
    // spread hashes some 19 pairs are expected to agree. Far fewer names could leave the test
    // without one.
    for (int i = 0; i < 400000; ++i) {
        std::string name = "c_" + std::to_string(i);
        halves.emplace_back(std::uint64_t(qvl_CEditorNameIndex::HashOf(name)) >> 32, name);
    }
    // Sorting puts equal halves next to each other, so one pass over neighbours finds a pair. If
    // there is none the function returns two empty names, and the test that uses them stops at its
    // first assertion.
    std::sort(halves.begin(), halves.end());
    for (std::size_t i = 1; i < halves.size(); ++i)
        if (halves[i].first == halves[i - 1].first) return {halves[i - 1].second, halves[i].second};
    return {};
}

// Many objects in files of very different sizes, so that the index grows
// while it is filled, with names used again across files and two names the
// index cannot tell apart by their hashes: every name finds its first object
// and only the names used again are reported, after a load and after one
// file is read again.
TEST_F(EditorProject, EveryNameOfManyFindsItsFirstObject) {
    const auto [twinA, twinB] = NamesOfOneHashHalf();
    ASSERT_FALSE(twinA.empty()) << "no two names of one hash half among the numbered ones";
    tree.Write("classes.qvl", kClasses);
    // These add up to 4208 objects, and the two twin names bring the total to 4210. The zero makes
    // one file empty, so a file without objects between others is covered as well.
    const int sizes[] = {1, 0, 3000, 7, 1200};
    int next = 0;
    for (std::size_t f = 0; f < std::size(sizes); ++f) {
        std::string text = f == 0 ? "object " + twinA + " lamp;\n" : "";
        // The counter runs on across the files. Number 6 becomes n_2 and number 13 becomes n_4,
        // both used before, but number 20 becomes n_6, a name that number 6 did not take. The
        // repeats are therefore counted in check and not assumed to be a seventh.
        for (int i = 0; i < sizes[f]; ++i, ++next)
            // Every seventh object takes the name of one read before it.
            text += "object n_" + std::to_string(next % 7 == 6 ? next / 3 : next) + " door;\n";
        if (f == 3) text += "object " + twinB + " lamp;\n";
        tree.Write("objects/f" + std::to_string(f) + ".qvl", text);
    }
    ASSERT_TRUE(Load());
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // A plain map serves as the reference for the index under test. emplace keeps the first
        // entry of a name and returns false for a later one, so the map holds first indexes and
        // the negated result counts the repeats.
        std::map<std::string, int> first;
        int repeated = 0;
        for (std::size_t i = 0; i < project.ObjectCount(); ++i)
            repeated += !first.emplace(project.ObjectAt(i).name, int(i)).second;
        EXPECT_EQ(handler.Count("editor/project.duplicate_object"), repeated);
        // The total has to equal the count of duplicates, so a report of another kind cannot slip
        // through.
        EXPECT_EQ(handler.reports.size(), std::size_t(repeated));
        for (const auto& [name, index] : first) EXPECT_EQ(project.FindObject(name), index) << name;
        // Near misses: bare prefixes, a number past the highest one given, which is 4207, the
        // empty name, and a name that differs in case.
        for (const char* absent : {"n_", "n_4212", "c_", "", "N_1"})
            EXPECT_EQ(project.FindObject(absent), -1) << absent;
        // The twins share the part of the hash that the index stores, so it has to compare the
        // names themselves to tell them apart. Both stand in files that are not read again, so
        // this holds in both rounds.
        EXPECT_NE(project.FindObject(twinA), project.FindObject(twinB));
    };
    ASSERT_EQ(project.ObjectCount(), 4210u);
    check("after the load");

    // The big file again, with other names: the index is made anew.
    std::string text;
    // 2500 objects over 2000 names: m_0 to m_499 come twice. Now the repeats lie within one file,
    // while names of the old version must be forgotten.
    for (int i = 0; i < 2500; ++i) text += "object m_" + std::to_string(i % 2000) + " door;\n";
    tree.Write("objects/f2.qvl", text);
    handler.Clear();
    std::string error;
    // Objects 0 and 1 are the first file's; object 2 is the big file's first.
    ASSERT_TRUE(project.ReloadFile(project.ObjectAt(2).file, &handler, error)) << error;
    // 4210 objects less the 3000 the file had, plus its 2500 new ones.
    ASSERT_EQ(project.ObjectCount(), 3710u);
    EXPECT_EQ(project.FindObject("n_2000"), -1) << "the names of the file as it was are gone";
    check("after reading one file again");
}

// A save killed half-way leaves ".NAME.saving.XXXXXX" beside NAME. Only such
// regular files beside an object file are removed, at the next load and the
// next save, each with a report.
TEST_F(EditorProject, LeftoverTemporariesOfAKilledSaveAreRemoved) {
    WriteSmallProject();
    const std::vector<std::string> kept = {
        ".a.qvl.saving.abc",      // not six characters
        ".a.qvl.saving.ab-dE9",   // not letters and digits
        ".a.qvl.saving.Ab3dE9x",  // one too many
        ".c.qvl.saving.Ab3dE9",   // beside no object file
        "a.qvl.saving.Ab3dE9",    // no leading dot
        ".notes.txt.saving.Ab3dE9",
    };
    for (const std::string& name : kept) tree.Write("objects/" + name, "keep\n");
    // These two names fit the pattern in full, six letters and digits included. They have to stay
    // because one is a folder and the other a symbolic link, not a regular file.
    fs::create_directory(tree.At("objects/.a.qvl.saving.Dir001"));
    fs::create_symlink(tree.At("objects/notes.txt"), tree.At("objects/.b.qvl.saving.Link01"));
    tree.Write("objects/.a.qvl.saving.Ab3dE9", "object door_1 door { key ha");
    // Taken when everything is in place, so that the expected list is this one less the single
    // file that may go. Comparing whole listings shows that nothing else was removed.
    const std::vector<std::string> before = FilesIn(tree.At("objects"));

    ASSERT_TRUE(Load());
    EXPECT_EQ(handler.Count("editor/project.leftover_removed"), 1);
    ASSERT_EQ(handler.reports.size(), 1u);
    // The report stands under the object file the leftover belongs to; the name of the removed
    // file itself is in the text.
    EXPECT_EQ(handler.reports[0].Context(), "objects/a.qvl");
    EXPECT_NE(handler.reports[0].rendered.find(".a.qvl.saving.Ab3dE9"), std::string::npos);
    std::vector<std::string> expected = before;
    expected.erase(std::find(expected.begin(), expected.end(), ".a.qvl.saving.Ab3dE9"));
    EXPECT_EQ(FilesIn(tree.At("objects")), expected);

    // This leftover lies beside b.qvl while the edit is in a.qvl, so the save has to clean up
    // beside files it does not write as well.
    tree.Write("objects/.b.qvl.saving.q1W2e3", "object lamp_1 la");
    EditObject(project, 0, "key", "iron");
    handler.Clear();
    EXPECT_EQ(project.Save(&handler).written, 1);
    EXPECT_EQ(handler.Count("editor/project.leftover_removed"), 1);
    EXPECT_EQ(FilesIn(tree.At("objects")), expected);
}

// Under a file size limit (ulimit -f) the write past it fails like a full
// disk: the save reports that file, and the others are saved. Run in a child
// process, which the signal would kill if it were not ignored.
TEST_F(EditorProject, AFileSizeLimitFailsTheSaveOfOneFileAndNotTheEditor) {
    tree.Write("classes.qvl", kClasses);
    // The value alone is 20000 bytes, well over the limit of 8192 set below, so writing the file
    // again must fail part-way. b.qvl stays far below the limit.
    const std::string big = "object door_1 door { key \"" + std::string(20000, 'k') + "\"; };\n";
    tree.Write("objects/a.qvl", big);
    tree.Write("objects/b.qvl", "object lamp_1 lamp;\n");
    // Kept outside the objects folder, so that it does not show up in the listing checked at the
    // end.
    const std::string out = tree.At("child.txt");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As the editor starts: the signal's default would kill it.
        signal(SIGXFSZ, SIG_DFL);
        qvl_EditorIgnoreFileSizeSignal();
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The soft limit alone is lowered, and the hard one is passed back as it was read. The
        // limit applies to writing, so the load that follows can still read the big file.
        limit.rlim_cur = 8192;
        setrlimit(RLIMIT_FSIZE, &limit);
        qvl_test::RecordingHandler reports;
        qvl_CEditorProject p;
        std::string error;
        // _exit skips the exit handlers and destructors the child got with the fork, among them
        // those of the fixture the parent still uses. Checks made in the child would not reach the
        // parent either, so the results travel through the exit code and a file.
        if (!p.Load(tree.Path(), &reports, error)) _exit(10);
        EditObject(p, 0, "key", std::string(20000, 'n'));
        EditObject(p, 1, "colour", "amber");
        const qvl_CEditorProject::SaveResult saved = p.Save(&reports);
        {
            // The block closes the stream before _exit, which would not flush it and would leave
            // the parent an empty file.
            std::ofstream said(out);
            said << saved.written << " " << saved.failed << " "
                 << reports.Count("editor/project.save_failed") << "\n";
            for (const qvl_test::Report& r : reports.reports)
                said << r.Context() << ": " << r.rendered << "\n";
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status))
        << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::string said = tree.Read("child.txt");
    // The six characters are the three counts and the line end: one file written, one failed and
    // one report of a failed save.
    EXPECT_EQ(said.substr(0, 6), "1 1 1\n") << said;
    EXPECT_NE(said.find("objects/a.qvl"), std::string::npos) << said;
    // This is the system's text for EFBIG, the error a write past the limit returns once the
    // signal is ignored. It shows that the save failed for this reason and not for another.
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    EXPECT_EQ(tree.Read("objects/a.qvl"), big) << "the old file is whole";
    EXPECT_NE(tree.Read("objects/b.qvl").find("colour amber;"), std::string::npos)
        << "the next file is saved";
    EXPECT_EQ(FilesIn(tree.At("objects")), (std::vector<std::string>{"a.qvl", "b.qvl"}))
        << "no temporary file left";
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
        // Kinds are gathered through the classes of listed objects, so a class in the sample that
        // no object uses does not count towards the comparison at the end.
        for (const qvl_CEditorDesc& desc : cls->descs) idents.insert(desc.ident);
        // Both fields are optional: an object that lacks one gives an empty string and is skipped.
        for (const char* resField : {"model", "index"}) {
            const std::string res = StrAt(object.chunk.Get(), resField);
            if (res.empty()) continue;
            // The name goes through the environment's conversion first, since the lookup is given
            // a converted name. An empty result from the lookup means no file was found.
            const qvl_CUtilStr conv = env.EnvResNameConv(qvl_CUtilStr(res.c_str()));
            EXPECT_FALSE(env.EnvResFileLookup(conv).IsEmpty()) << object.name << ": " << res;
        }
    }
    // The sample shows every kind the host knows.
    std::set<std::string> known;
    for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds()) known.insert(kind.ident);
    // Comparing sets works both ways: a kind the sample does not show fails, and so does a
    // description with an ident the host does not know. Adding a kind to the host therefore means
    // adding it to the sample as well.
    EXPECT_EQ(idents, known);
}

}  // namespace
