// The editor's undo history: keystrokes of one burst are one step, a new
// step drops what could be redone, the saved mark follows undo and redo, and
// the history keeps at most its limit of steps.
#include <gtest/gtest.h>

#include "qvl_editor_history.h"

namespace {

constexpr std::int64_t kBurst = qvl_CEditorHistory::kBurstMs;
int g_fieldA, g_fieldB;  // two fields' identities

qvl_CEditorHistory::Step MakeStep(std::size_t object, std::size_t file, const void* field,
                                  bool typing, const char* value) {
    qvl_CEditorHistory::Step step;
    step.object = object;
    step.file = file;
    step.field = field;
    step.typing = typing;
    step.after = new qvl_CUtilSnkChunk(value);
    return step;
}

struct BurstCase {
    const char* name;
    std::size_t object;  // of the second change; the first is object 0
    const void* field;   // the first is field A
    bool typing;         // both
    std::int64_t gapMs;  // between them
    bool endBurst;       // the focus moved between them
    bool merged;
};

TEST(EditorHistory, KeystrokesOfOneBurstAreOneStep) {
    const BurstCase cases[] = {
        {"typed on at once", 0, &g_fieldA, true, 200, false, true},
        {"typed on at the burst's end", 0, &g_fieldA, true, kBurst, false, true},
        {"typed after a pause", 0, &g_fieldA, true, kBurst + 1, false, false},
        {"typed into another field", 0, &g_fieldB, true, 200, false, false},
        {"typed into another object", 1, &g_fieldA, true, 200, false, false},
        {"commands, not typing", 0, &g_fieldA, false, 200, false, false},
        {"the focus left and came back", 0, &g_fieldA, true, 200, true, false},
    };
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(c.name);
        qvl_CEditorHistory history;
        history.Record(MakeStep(0, 0, &g_fieldA, c.typing, "first"), 1000);
        if (c.endBurst) history.EndBurst();
        EXPECT_EQ(
            history.Record(MakeStep(c.object, 0, c.field, c.typing, "second"), 1000 + c.gapMs),
            c.merged);
        EXPECT_EQ(history.StepCount(), c.merged ? 1u : 2u);
        // A merged step ends where the burst's last keystroke left the data.
        EXPECT_EQ(history.NextUndo()->after->m_info, "second");
    }
}

TEST(EditorHistory, ABurstGoesOnFromItsLastKeystroke) {
    qvl_CEditorHistory history;
    for (int key = 0; key < 10; ++key)
        history.Record(MakeStep(0, 0, &g_fieldA, true, "k"), 1000 + key * (kBurst - 1));
    EXPECT_EQ(history.StepCount(), 1u) << "each keystroke came within the burst of the last";
}

TEST(EditorHistory, UndoThenANewChangeDropsTheRedoSteps) {
    qvl_CEditorHistory history;
    history.Record(MakeStep(0, 0, &g_fieldA, false, "one"), 0);
    history.Record(MakeStep(0, 0, &g_fieldA, false, "two"), 10);
    EXPECT_EQ(history.Undo().after->m_info, "two");
    ASSERT_TRUE(history.CanRedo());
    // Typing right after the undo does not go on with the step undone.
    history.Record(MakeStep(0, 0, &g_fieldA, true, "three"), 20);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.StepCount(), 2u);
    EXPECT_EQ(history.NextUndo()->after->m_info, "three");
    EXPECT_EQ(history.Undo().after->m_info, "three");
    EXPECT_EQ(history.Undo().after->m_info, "one");
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Redo().after->m_info, "one");
}

TEST(EditorHistory, TheSavedMarkFollowsUndoAndRedo) {
    qvl_CEditorHistory history;
    EXPECT_FALSE(history.IsUnsaved(0));
    history.Record(MakeStep(0, 0, &g_fieldA, false, "a1"), 0);
    history.Record(MakeStep(5, 1, &g_fieldA, false, "b1"), 10);
    EXPECT_TRUE(history.IsUnsaved(0));
    EXPECT_TRUE(history.IsUnsaved(1));
    history.MarkSaved(0);
    history.MarkSaved(1);
    history.Record(MakeStep(0, 0, &g_fieldA, true, "a2"), 20);
    EXPECT_TRUE(history.IsUnsaved(0));
    EXPECT_FALSE(history.IsUnsaved(1)) << "the step touched another file";

    history.Undo();
    EXPECT_FALSE(history.IsUnsaved(0)) << "undone back to what was saved";
    history.Undo();
    EXPECT_FALSE(history.IsUnsaved(0));
    EXPECT_TRUE(history.IsUnsaved(1)) << "undone past the save";
    history.Redo();
    EXPECT_FALSE(history.IsUnsaved(1));
    history.Redo();
    EXPECT_TRUE(history.IsUnsaved(0)) << "redone past the save";
    EXPECT_TRUE(history.CanUndo());
}

// A save made at a step that a new change then drops: the saved data is out
// of reach for the file that step touched, and where the data stands for
// the others.
TEST(EditorHistory, ASaveInTheDroppedStepsIsOutOfReach) {
    qvl_CEditorHistory history;
    history.Record(MakeStep(0, 0, &g_fieldA, false, "a1"), 0);
    history.Record(MakeStep(5, 1, &g_fieldA, false, "b1"), 10);
    history.Record(MakeStep(0, 0, &g_fieldA, false, "a2"), 20);
    history.MarkSaved(0);
    history.MarkSaved(1);
    history.Undo();
    EXPECT_TRUE(history.IsUnsaved(0));
    EXPECT_FALSE(history.IsUnsaved(1));
    history.Record(MakeStep(7, 2, &g_fieldA, false, "c1"), 30);
    EXPECT_TRUE(history.IsUnsaved(0));
    EXPECT_FALSE(history.IsUnsaved(1));
    history.Undo();
    EXPECT_TRUE(history.IsUnsaved(0)) << "no step leads back to the saved a2";
    history.Undo();
    EXPECT_TRUE(history.IsUnsaved(1)) << "before b1 is not what was saved";
    EXPECT_TRUE(history.IsUnsaved(0));
}

TEST(EditorHistory, AtMostTheLimitIsKeptAndTheOldestGoFirst) {
    qvl_CEditorHistory history(3);
    history.Record(MakeStep(0, 0, &g_fieldA, false, "a1"), 0);
    for (int i = 0; i < 4; ++i) history.Record(MakeStep(5, 1, &g_fieldA, false, "b"), 10 + i);
    EXPECT_EQ(history.StepCount(), 3u);
    int undone = 0;
    while (history.CanUndo()) {
        history.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 3);
    EXPECT_TRUE(history.IsUnsaved(0)) << "the step that changed it was dropped";
    EXPECT_TRUE(history.IsUnsaved(1));
    EXPECT_FALSE(history.IsUnsaved(2)) << "an untouched file";
}

TEST(EditorHistory, ClearForgetsTheStepsAndTheChangedFilesStayUnsaved) {
    qvl_CEditorHistory history;
    history.Record(MakeStep(0, 0, &g_fieldA, false, "a1"), 0);
    history.Clear({3});
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.IsUnsaved(0));
    EXPECT_TRUE(history.IsUnsaved(3));
    history.MarkSaved(3);
    EXPECT_FALSE(history.IsUnsaved(3));
}

}  // namespace
