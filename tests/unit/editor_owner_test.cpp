// The editor's owner of the shown components: changes mark the shown
// object's file, reference names are all objects, data goes by name.
#include <gtest/gtest.h>

#include "chunk_util.h"
#include "qvl_editor_owner.h"
#include "recording_env.h"
#include "temp_tree.h"

namespace {

class EditorOwner : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Write("classes.qvl", "door {}; lamp {};\n");
        tree.Write("objects/a.qvl", "object door_1 door { key brass; }; object door_2 door;\n");
        tree.Write("objects/b.qvl", "object lamp_1 lamp;\n");
        std::string error;
        ASSERT_TRUE(project.Load(tree.Path(), &handler, error)) << error;
        owner.SetOnModified([this] { ++modified; });
    }
    // door_1 shown, as the panel shows it, and its "key" field.
    qvl_CUtilPtr<qvl_CUtilSnkField> ShowFirstDoorsKey() {
        owner.SetShown(0);
        owner.RememberShownData();
        return qvl_CUtilSnkAccessTree::AccessFieldVal(
            &handler, "test", project.ObjectAt(0).chunk.Get(), "key", true, false);
    }

    qvl_test::TempTree tree{"qvl_owner"};
    qvl_test::RecordingHandler handler;
    qvl_CEditorProject project;
    qvl_CEditorOwner owner{project};
    int modified = 0;
};

TEST_F(EditorOwner, AChangeMarksTheShownObjectsFile) {
    owner.OwnDepModified(nullptr);
    EXPECT_FALSE(project.IsChanged()) << "nothing shown, nothing to mark";
    EXPECT_EQ(modified, 0);

    owner.SetShown(2);
    owner.OwnDepModified(nullptr);
    owner.OwnDepUpdated(nullptr);
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(owner.OwnIsDirty());
    EXPECT_TRUE(project.FileAt(project.ObjectAt(2).file).changed);
    EXPECT_FALSE(project.FileAt(project.ObjectAt(0).file).changed);
}

// Once the shown data is remembered, a report that leaves it as it was (a
// command that rewrote a field with what it held) marks nothing; a real
// change marks the file, and the mark stays when the change is undone by
// hand, until a save.
TEST_F(EditorOwner, AReportThatChangedNothingMarksNothing) {
    const qvl_CUtilPtr<qvl_CUtilSnkField> key = ShowFirstDoorsKey();
    ASSERT_TRUE(key);
    qvl_CUtilSnkAccess::SetStr(key.Get(), "brass");
    owner.OwnDepModified(nullptr);
    EXPECT_FALSE(project.IsChanged()) << "the field holds what it held";
    EXPECT_EQ(modified, 0);

    qvl_CUtilSnkAccess::SetStr(key.Get(), "iron");
    owner.OwnDepModified(nullptr);
    EXPECT_TRUE(project.FileAt(project.ObjectAt(0).file).changed);
    EXPECT_EQ(modified, 1);

    qvl_CUtilSnkAccess::SetStr(key.Get(), "brass");
    owner.OwnDepModified(nullptr);
    EXPECT_TRUE(project.IsChanged()) << "undone by hand: the mark stays";
    EXPECT_EQ(modified, 2);
}

TEST_F(EditorOwner, ReferenceNamesAreAllObjects) {
    qvl_CUtilArray<qvl_CUtilStr> refs;
    owner.OwnGetRefList(refs, nullptr, false);
    EXPECT_EQ(qvl_test::Strings(refs), (std::vector<std::string>{"door_1", "door_2", "lamp_1"}));
}

TEST_F(EditorOwner, DataGoesByName) {
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> door = owner.OwnGetDepChunk("door_1");
    ASSERT_TRUE(door);
    EXPECT_EQ(door.Get(), project.ObjectAt(0).chunk.Get())
        << "the document's own chunk, not a copy";
    EXPECT_EQ(qvl_test::Dump(door.Get()), "key=[brass]");
    EXPECT_FALSE(owner.OwnGetDepChunk("door_9"));
    EXPECT_FALSE(owner.OwnGetDepChunk(""));
}

// Each reported change keeps the object's data before it: undo puts it back
// into the object's own chunk (the file's tree) and the file is saved again
// as far as the title and the save go; redo does the change again. Keys
// typed in one burst are one step.
TEST_F(EditorOwner, UndoPutsTheDataBackAndRedoDoesTheChangeAgain) {
    std::int64_t now = 1000;
    owner.SetClock([&] { return now; });
    owner.SetDescribeChange([](qvl_CGuiInterfDep*) {
        return qvl_CEditorOwner::ChangeKind{"Key of door_1", true};
    });
    const qvl_CUtilPtr<qvl_CUtilSnkField> key = ShowFirstDoorsKey();
    ASSERT_TRUE(key);
    qvl_CUtilSnkChunk* door = project.ObjectAt(0).chunk.Get();
    for (const char* typed : {"i", "ir", "iro", "iron"}) {
        qvl_CUtilSnkAccess::SetStr(key.Get(), typed);
        owner.OwnDepModified(nullptr);
        now += 100;
    }
    EXPECT_EQ(owner.GetHistory().StepCount(), 1u) << "one burst of typing";
    EXPECT_EQ(owner.GetHistory().NextUndo()->what, "Key of door_1");
    EXPECT_TRUE(project.IsChanged());

    owner.SetShown(-1);
    EXPECT_EQ(owner.Undo(), 0u);
    EXPECT_EQ(qvl_test::Dump(project.ObjectAt(0).chunk.Get()), "key=[brass]");
    EXPECT_EQ(project.ObjectAt(0).chunk.Get(), door) << "put back into the file's own chunk";
    EXPECT_FALSE(project.IsChanged()) << "back to what was read";
    EXPECT_EQ(owner.Redo(), 0u);
    EXPECT_EQ(qvl_test::Dump(project.ObjectAt(0).chunk.Get()), "key=[iron]");
    EXPECT_TRUE(project.IsChanged());

    // After a save, undo leads away from the saved data and redo back.
    owner.NoteSaved({project.ObjectAt(0).file});
    project.SetFileChanged(project.ObjectAt(0).file, false);
    owner.Undo();
    EXPECT_TRUE(project.IsChanged());
    owner.Redo();
    EXPECT_FALSE(project.IsChanged());
}

}  // namespace
