// The object list's line edits on its entries alone: where each command
// inserts, which entries a copy takes, and the removal of selected lines.
// No list control, no display.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "chunk_util.h"
#include "gui_actor_objarray_edit.h"
#include "quorvel/util_msg.h"

using namespace qvl_test;
namespace edit = qvl_GuiActorObjArrayEdit;

namespace {

using Strs = std::vector<std::string>;

// Keeps the order, repeats and negative numbers as given, because the removal cases below depend
// on handing over lists that are not ascending or not in range.
qvl_CUtilArray<int32_t> Lines(const std::vector<int32_t>& lines) {
    qvl_CUtilArray<int32_t> out;
    for (int32_t line : lines) out.InsertBack(line);
    return out;
}

// What the list hands over: its entry count and its single selection (-1
// unless exactly one line is selected).
struct PosCase {
    const char* name;
    int32_t count;
    int sel;
    // The position to insert at, from 0 to count, or -1 when the command has nowhere to insert. An
    // empty list gives 0 although nothing is selected in it.
    int before;
    int after;
};

TEST(ObjArrayEditPos, BeforeAndAfterFollowTheSingleSelection) {
    const PosCase cases[] = {
        {"empty list", 0, -1, 0, 0},
        {"one of three selected, the middle", 3, 1, 1, 2},
        {"the first selected", 3, 0, 0, 1},
        {"the last selected: after is the end", 3, 2, 2, 3},
        {"none or several selected: before does nothing, after is the top", 3, -1, -1, 0},
        {"the only entry selected", 1, 0, 0, 1},
    };
    for (const PosCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edit::PosBefore(c.count, c.sel), c.before);
        EXPECT_EQ(edit::PosAfter(c.count, c.sel), c.after);
    }
}

// The list's new and paste commands: the position, then the host array's
// insertion there, from the entries a, b, c (or none).
struct InsertCase {
    const char* name;
    Strs entries;
    int sel;
    bool after;
    Strs pasted;
    Strs result;
};

TEST(ObjArrayEditPos, PastedStringsLandInClipboardOrder) {
    const InsertCase cases[] = {
        {"paste after the middle", {"a", "b", "c"}, 1, true, {"x", "y"}, {"a", "b", "x", "y", "c"}},
        {"paste before the middle",
         {"a", "b", "c"},
         1,
         false,
         {"x", "y"},
         {"a", "x", "y", "b", "c"}},
        {"paste after the last", {"a", "b", "c"}, 2, true, {"x"}, {"a", "b", "c", "x"}},
        {"paste before the first", {"a", "b", "c"}, 0, false, {"x"}, {"x", "a", "b", "c"}},
        {"paste after without a single selection: the top",
         {"a", "b", "c"},
         -1,
         true,
         {"x"},
         {"x", "a", "b", "c"}},
        {"paste into an empty list, before", {}, -1, false, {"x", "y"}, {"x", "y"}},
        {"paste into an empty list, after", {}, -1, true, {"x", "y"}, {"x", "y"}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        qvl_CUtilArray<qvl_CUtilStr> entries = MakeArray(c.entries);
        const int pos = c.after ? edit::PosAfter(entries.GetCount(), c.sel)
                                : edit::PosBefore(entries.GetCount(), c.sel);
        // Stops the test before -1 could be used as an array position. PosBefore gives it for a
        // filled list without a single selection, so this table holds no such case.
        ASSERT_NE(pos, -1);
        entries.InsertAtArray(pos, MakeArray(c.pasted));
        EXPECT_EQ(Strings(entries), c.result);
    }
}

TEST(ObjArrayEditPos, TheFoundPositionsNeverLeaveTheList) {
    // Every position the commands insert at is one the host array takes.
    for (int32_t count = 0; count <= 4; ++count) {
        // Starts at -1 for no single selection and ends at the last line, so a count of 0 tries -1
        // alone. A position equal to count is allowed, since inserting there appends.
        for (int sel = -1; sel < count; ++sel) {
            SCOPED_TRACE("count " + std::to_string(count) + ", sel " + std::to_string(sel));
            const int before = edit::PosBefore(count, sel);
            const int after = edit::PosAfter(count, sel);
            EXPECT_TRUE(before == -1 || (before >= 0 && before <= count));
            EXPECT_GE(after, 0);
            EXPECT_LE(after, count);
        }
    }
}

struct RemoveCase {
    const char* name;
    Strs entries;
    // Positions in the list as it stood before the removal, not shifted by lines already taken
    // out: 0 and 2 of a, b, c leave b.
    std::vector<int32_t> lines;
    Strs result;
};

TEST(ObjArrayEditRemove, TakesExactlyTheGivenLines) {
    const RemoveCase cases[] = {
        {"nothing selected", {"a", "b", "c"}, {}, {"a", "b", "c"}},
        {"the first", {"a", "b", "c"}, {0}, {"b", "c"}},
        {"the last", {"a", "b", "c"}, {2}, {"a", "b"}},
        {"the first and the last", {"a", "b", "c"}, {0, 2}, {"b"}},
        {"neighbours in the middle", {"a", "b", "c", "d", "e"}, {1, 2}, {"a", "d", "e"}},
        {"every other", {"a", "b", "c", "d", "e", "f"}, {1, 3, 5}, {"a", "c", "e"}},
        {"all", {"a", "b", "c"}, {0, 1, 2}, {}},
        {"an empty list", {}, {}, {}},
        {"a line past the end removes nothing", {"a", "b"}, {1, 5}, {"a"}},
        {"a negative line removes nothing", {"a", "b"}, {-1, 0}, {"b"}},
        {"a repeated line removes one entry", {"a", "b", "c"}, {1, 1}, {"a", "c"}},
        {"a line below the one before it removes nothing",
         {"a", "b", "c", "d"},
         {2, 0},
         {"a", "b", "d"}},
        {"equal texts are told apart by line", {"x", "x", "y", "x"}, {1, 3}, {"x", "y"}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        qvl_CUtilArray<qvl_CUtilStr> entries = MakeArray(c.entries);
        // The lines are taken in the order given, and one that does not lie above the last one
        // removed is passed over: 2 then 0 takes only c from a, b, c, d. A negative line does not
        // block the ones after it, so -1 then 0 still removes a.
        edit::RemoveLines(entries, Lines(c.lines));
        EXPECT_EQ(Strings(entries), c.result);
        // The slots the removal freed hold no string any more.
        for (int32_t i = entries.GetCount(); i < entries.GetCapacity(); ++i)
            EXPECT_EQ(entries.GetData()[i].GetBody(), nullptr) << "slot " << i;
    }
}

TEST(ObjArrayEditRemove, RemovedStringsHeldOnlyByTheListAreFreed) {
    // Declared outside the inner block so that it outlives the arrays, and the final count of live
    // arrays is taken after their destructors have run.
    AllocCounter counter;
    {
        qvl_CUtilArray<qvl_CUtilStr> entries = MakeArray({"a", "b", "c", "d"});
        const qvl_CUtilArray<int32_t> lines = Lines({0, 2});
        // Read after both arrays are built and just before the removal, so the difference counts
        // only what RemoveLines frees itself. Strings released later, when the list is destroyed,
        // would not be counted and the test would fail.
        const int64_t freedBefore = counter.Counts().arrDelete;
        edit::RemoveLines(entries, lines);
        EXPECT_EQ(counter.Counts().arrDelete - freedBefore, 2) << "the bodies of a and c";
        EXPECT_EQ(Strings(entries), (Strs{"b", "d"}));
    }
    EXPECT_EQ(counter.Counts().LiveArrays(), 0);
}

TEST(ObjArrayEditTake, TakesTheEntriesOfTheLinesInOrderAfterTheObjectsThere) {
    const Strs names = {"a", "b", "c", "d"};
    const struct {
        std::vector<int32_t> lines;
        Strs taken;
    } cases[] = {
        {{}, {}}, {{0, 2}, {"a", "c"}}, {{3}, {"d"}}, {{0, 1, 2, 3}, {"a", "b", "c", "d"}}};
    for (const auto& c : cases) {
        // Built anew for each case, because taking moves the strings out of the entries and would
        // leave blanks for the next case.
        qvl_CUtilArray<qvl_CUtilStr> entries = MakeArray(names);
        edit::ClipObjs objs;
        objs.InsertBack(qvl_CUtilPtr<qvl_CGuiInterfDataStr>(new qvl_CGuiInterfDataStr("kept")));
        edit::TakeEntriesAt(entries, Lines(c.lines), objs);
        qvl_CUtilArray<qvl_CUtilStr> got;
        for (int32_t i = 0; i < objs.GetCount(); ++i) got.InsertBack(objs.RefAt(i)->GetStr());
        Strs expected{"kept"};
        expected.insert(expected.end(), c.taken.begin(), c.taken.end());
        EXPECT_EQ(Strings(got), expected);
    }
}

// A cut's strings taken over by their clipboard objects: the objects carry
// what a copy of the lines would (the same bodies, no count added), and the
// removal that follows leaves what it leaves after a copy. Names repeat and
// include the empty one.
TEST(ObjArrayEditTake, ObjectsCarryWhatACopyWouldAndTheRemovalLeavesTheSame) {
    const Strs names = {"", "a", "b", "a", "c", "", "b", "d", "a", "e", "", "f"};
    const std::vector<std::vector<int32_t>> selections = {
        {0}, {11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 10}, {3, 4, 5}, {0, 5, 10}, {}};
    for (const std::vector<int32_t>& selection : selections) {
        const qvl_CUtilArray<qvl_CUtilStr> original = MakeArray(names);
        const qvl_CUtilArray<int32_t> lines = Lines(selection);
        // Taking and then removing relies on strictly ascending lines. A repeated line is refused
        // as well as a falling one, as the checks at the end show, while an empty selection
        // passes.
        ASSERT_TRUE(edit::AreAscending(lines));
        qvl_CUtilArray<qvl_CUtilStr> copied;
        // The yardstick is an ordinary copy: these strings share their bodies with the original's,
        // so the comparisons below can be made on body pointers and not just on text.
        for (int32_t line : selection) copied.InsertBack(original.RefAt(line));
        // A second list goes through the plain removal, to show what the entries should look like
        // once the taken ones are removed.
        qvl_CUtilArray<qvl_CUtilStr> copyKept = original;
        edit::RemoveLines(copyKept, lines);

        qvl_CUtilArray<qvl_CUtilStr> entries = original;
        edit::ClipObjs objs;
        edit::TakeEntriesAt(entries, lines, objs);
        ASSERT_EQ(objs.GetCount(), copied.GetCount());
        for (int32_t i = 0; i < objs.GetCount(); ++i) {
            // Equal pointers show that the object received the string's own body. Equal text alone
            // would also pass if a new body had been allocated.
            EXPECT_EQ(objs.RefAt(i)->GetStr().GetBody(), copied.RefAt(i).GetBody()) << i;
            // Taking blanks an entry but keeps its slot, so the list has its old length and the
            // line numbers remain valid for the RemoveLines call that follows.
            EXPECT_TRUE(entries.RefAt(lines.RefAt(i)).IsEmpty()) << "taken, not shared: " << i;
        }
        // Must come after the taking and use the same lines. Run first, it would shift the
        // entries, and those lines would then name other strings.
        edit::RemoveLines(entries, lines);
        EXPECT_EQ(Strings(entries), Strings(copyKept));
        for (int32_t i = 0; i < entries.GetCount(); ++i)
            EXPECT_EQ(entries.RefAt(i).GetBody(), copyKept.RefAt(i).GetBody()) << i;
    }
    EXPECT_FALSE(edit::AreAscending(Lines({1, 1})));
    EXPECT_FALSE(edit::AreAscending(Lines({2, 1})));
}

// An object that cannot be made, or a clipboard that fails, leaves every
// entry in its place: the ones taken before are put back.
TEST(ObjArrayEditTake, AFailureMidwayPutsEveryEntryBack) {
    const Strs names = {"a", "b", "c", "d", "e"};
    // Three lines are taken, so letting 0, 1 or 2 objects succeed makes the first, second or third
    // one fail, with that many entries already taken.
    for (int64_t madeBefore : {0, 1, 2}) {
        AllocCounter counter;
        qvl_CUtilArray<qvl_CUtilStr> entries = MakeArray(names);
        const qvl_CUtilArray<int32_t> lines = Lines({0, 2, 4});
        edit::ClipObjs objs;
        // Set only once the entries and lines exist, so that the failure falls within
        // TakeEntriesAt and not in the preparation.
        counter.FailObjectsAfter(madeBefore);
        EXPECT_THROW(edit::TakeEntriesAt(entries, lines, objs), std::bad_alloc) << madeBefore;
        EXPECT_EQ(Strings(entries), names) << madeBefore;
        // The clipboard list must be empty again too, or it would hold objects for strings that
        // are back in the entries.
        EXPECT_EQ(objs.GetCount(), 0) << madeBefore;
    }
    qvl_CUtilArray<qvl_CUtilStr> entries = MakeArray(names);
    const qvl_CUtilArray<int32_t> lines = Lines({1, 3});
    edit::ClipObjs objs;
    edit::TakeEntriesAt(entries, lines, objs);
    edit::PutEntriesBack(entries, lines, objs);
    EXPECT_EQ(Strings(entries), names);
}

TEST(ObjArrayEditCopy, ALineOutsideTheEntriesIsRefused) {
    const qvl_CUtilArray<qvl_CUtilStr> entries = MakeArray({"a"});
    EXPECT_NO_THROW(edit::CheckLines(entries, Lines({0})));
    EXPECT_THROW(edit::CheckLines(entries, Lines({0, 1})), qvl_CUtilArrayOutOfRange);
    EXPECT_THROW(edit::CheckLines(entries, Lines({-1})), qvl_CUtilArrayOutOfRange);
}

}  // namespace
