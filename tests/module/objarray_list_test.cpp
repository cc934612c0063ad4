// The object list of "prop_objarray" as the editor gets it from the module:
// its window, its lines, its events and its commands. Commands arrive as the
// toolkit delivers them (menu command events, accelerator keys, mouse
// presses, list events); dialogs and menus are answered through the host's
// seams.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/combobox.h>
#include <wx/uiaction.h>

#include "alloc_counter.h"
#include "combo_popup.h"
#include "modal_answers.h"
#include "modal_driver.h"
#include "objarray_harness.h"
#include "quorvel/gui_util.h"
#include "temp_tree.h"

using namespace qvl_test;

namespace {

using Strs = std::vector<std::string>;

// Google Test builds a new fixture for each test, so the recorded calls, the clipboard, the
// answered dialogs and the temporary files of one test do not reach the next. A test first fills h
// with a description and a data chunk, then arms modal with the answer for the next dialog or
// menu, and only then sends the command, because the answer is needed while the command is still
// running.
class ObjArrayList : public ::testing::Test {
protected:
    // The actor "hero" (named by the data's "actor") has the resource
    // "hero_res", whose fields "name" hold the candidates, at several depths.
    void GiveHeroAResource() {
        // The candidates are the values of the fields called "name", at whatever depth: zeta, then
        // alpha from the group, then mid and alpha from the one field with two values. "other
        // nope" has a different field name, so nope must not turn up among the choices.
        tree.Write("hero.qvl",
                   "name zeta;\n"
                   "group {\n"
                   "  name alpha;\n"
                   "  inner { name mid alpha; };\n"
                   "};\n"
                   "other nope;\n");
        // This links a chain of three steps: the data's "actor" gives "hero", the owner's chunk
        // for "hero" gives "hero_res" in its field "res", and this lookup turns "hero_res" into
        // the path of the file just written. If one link is left out, the dialogs have no names
        // from the file to offer.
        h.env.lookup["conv:hero_res"] = tree.At("hero.qvl");
        h.owner.chunks["hero"] = ChunkBuilder().Str("res", {"hero_res"}).Build();
    }

    ObjArrayHarness h;
    ModalAnswers modal;
    TempTree tree{"qvl_objarray"};
};

// The simulator takes screen positions while the list reports a line's rectangle in its own client
// coordinates, hence the conversion. The point lies 20 pixels from the line's left edge and
// halfway down it. The line has to exist and be scrolled into view, or the pointer lands
// elsewhere.
wxPoint LineOnScreen(wxListCtrl* list, long line) {
    wxRect r;
    list->GetItemRect(line, r);
    return list->ClientToScreen(r.GetPosition() + wxPoint(20, r.height / 2));
}

// ---- window and lines -----------------------------------------------------

TEST_F(ObjArrayList, IsAVirtualOneColumnListOfFixedSize) {
    // Declared before the list is created, so that the list's own allocation happens while the
    // counter is in place; the last check of the test asks about exactly that object.
    AllocCounter hooks;
    h.CreateWith({"a", "b", "c"});
    // The mask keeps the low 16 bits, where wxWidgets has the styles that belong to the kind of
    // control. The general window styles in the upper bits are not compared.
    EXPECT_EQ(h.list->GetWindowStyleFlag() & 0xFFFF, 0x1A20);
    EXPECT_EQ(h.list->GetName(), "wxListCtrl");
    EXPECT_TRUE(h.list->IsVirtual());
    EXPECT_EQ(h.list->GetColumnCount(), 1);
    EXPECT_EQ(h.list->GetColumnWidth(0), 145);
    EXPECT_EQ(h.list->GetSize(), wxSize(150, 100));
    EXPECT_EQ(h.list->GetMinSize(), wxSize(150, 100));
    EXPECT_TRUE(AllocCounter::IsLiveObject(h.list)) << "made through the host's hooks";
}

TEST_F(ObjArrayList, ShowsEntriesInOrderWithTheEmptyEntryText) {
    h.CreateWith({"a", "", "c"});
    EXPECT_EQ(h.Shown(), (Strs{"a", "(empty)", "c"}));
    // An owner that heard "modified" on a mere load would take the data for changed although
    // nobody has edited it.
    EXPECT_EQ(h.owner.Kinds(), "") << "loading tells the owner nothing";
}

TEST_F(ObjArrayList, WithoutEmptyEntryTextAnEmptyEntryIsABlankLine) {
    // Written out field by field instead of taken from ObjArrayHarness::Desc(), because this
    // description has to lack "emptystr", the field with the text for empty entries.
    h.Create(ChunkBuilder()
                 .Info("desc.qvl:1:1")
                 .Str("help", {""})
                 .Str("label", {"Targets"})
                 .Str("field_path", {"targets"})
                 .Str("select_field_path_actor", {"actor"})
                 .Str("select_field_path_res", {"res"})
                 .Str("select_field_name_collect", {"name"}),
             ChunkBuilder().Str("targets", {"a", ""}).Build());
    EXPECT_EQ(h.Shown(), (Strs{"a", ""}));
}

TEST_F(ObjArrayList, EachLoadShowsTheNewEntriesFromTheTop) {
    std::vector<std::string> many;
    // The list is only 100 pixels high, so 200 lines are far more than it can show and it has to
    // scroll.
    for (int i = 0; i < 200; ++i) many.push_back("n" + std::to_string(i));
    h.CreateWith(many);
    h.list->EnsureVisible(199);
    Pump(50);
    // Without this check the later test for a top line of 0 would also pass on a list that had
    // never scrolled.
    ASSERT_GT(h.list->GetTopItem(), 0);
    // The same entries are loaded a second time. The number of lines does not change, so the jump
    // back to the top must come from the load itself and not from the list having become shorter.
    h.data = ChunkBuilder().Strs("targets", many).Build();
    h.prop->DepSetChunk(h.data.Get());
    Pump(50);
    EXPECT_EQ(h.list->GetTopItem(), 0);
    // Now the new chunk has far fewer lines than the old one: 3 after 200. A line count left over
    // from the load before would show up in Shown().
    h.data = ChunkBuilder().Str("targets", {"x", "y", "z"}).Build();
    h.prop->DepSetChunk(h.data.Get());
    EXPECT_EQ(h.Shown(), (Strs{"x", "y", "z"}));
    EXPECT_EQ(h.owner.Kinds(), "");
}

// ---- the command table ----------------------------------------------------

// One command on a list with some entries and a selection. The dialog, when
// one opens, is confirmed with "typed"; the clipboard holds {"p", "q"}.
struct CommandCase {
    // Becomes the last part of the test's name, so it must be unique within the table and consist
    // of letters, digits and underscores.
    const char* name;
    Strs entries;
    // Line numbers counted from 0. They are selected one after the other before the command is
    // sent.
    std::vector<long> selected;
    int id;
    // {"(missing)"} stands for a chunk that has no "targets" field at all, which is what Field()
    // gives for a list without entries. It is not an entry with that text.
    Strs after;              // the edited field afterwards
    const char* dialogFrom;  // the text the dialog starts from; null: no dialog
    Strs clipAfter;
    // Whether the owner hears "modified" and then "updated". Copying and emptying the clipboard
    // leave the entries alone and so tell it nothing.
    bool notified;
};

// Google Test prints a parameter through this operator when a test fails; without it the message
// would hold the raw bytes of the structure.
std::ostream& operator<<(std::ostream& os, const CommandCase& c) { return os << c.name; }

// These lists must stand above the tables that use them. Objects of this kind are initialized when
// the program starts, in the order of their definition within the file, and the tables copy their
// contents at that time.
const Strs kABC = {"a", "b", "c"};
const Strs kPQ = {"p", "q"};

const CommandCase kCommandCases[] = {
    // Entry 1 the only selected.
    {"one_edit", kABC, {1}, CtxCmdEdit, {"a", "typed", "c"}, "b", kPQ, true},
    {"one_new_before", kABC, {1}, CtxCmdNewBefore, {"a", "typed", "b", "c"}, "b", kPQ, true},
    {"one_new_after", kABC, {1}, CtxCmdNewAfter, {"a", "b", "typed", "c"}, "b", kPQ, true},
    {"one_paste_before",
     kABC,
     {1},
     CtxCmdPasteBefore,
     {"a", "p", "q", "b", "c"},
     nullptr,
     kPQ,
     true},
    {"one_paste_after", kABC, {1}, CtxCmdPasteAfter, {"a", "b", "p", "q", "c"}, nullptr, kPQ, true},
    {"one_delete", kABC, {1}, CtxCmdDelete, {"a", "c"}, nullptr, kPQ, true},
    {"one_copy", kABC, {1}, CtxCmdCopy, kABC, nullptr, {"b"}, false},
    {"one_cut", kABC, {1}, CtxCmdCut, {"a", "c"}, nullptr, {"b"}, true},
    {"one_clip_clear", kABC, {1}, CtxCmdClipClear, kABC, nullptr, {}, false},
    // None selected: "before" has no place, "after" is the top of the list.
    {"none_edit", kABC, {}, CtxCmdEdit, kABC, nullptr, kPQ, false},
    {"none_new_before", kABC, {}, CtxCmdNewBefore, kABC, nullptr, kPQ, false},
    {"none_paste_before", kABC, {}, CtxCmdPasteBefore, kABC, nullptr, kPQ, false},
    {"none_new_after", kABC, {}, CtxCmdNewAfter, {"typed", "a", "b", "c"}, "fresh", kPQ, true},
    {"none_paste_after", kABC, {}, CtxCmdPasteAfter, {"p", "q", "a", "b", "c"}, nullptr, kPQ, true},
    // Two selected: the same as none for the single-line commands.
    {"two_edit", kABC, {0, 2}, CtxCmdEdit, kABC, nullptr, kPQ, false},
    {"two_new_before", kABC, {0, 2}, CtxCmdNewBefore, kABC, nullptr, kPQ, false},
    {"two_paste_before", kABC, {0, 2}, CtxCmdPasteBefore, kABC, nullptr, kPQ, false},
    {"two_new_after", kABC, {0, 2}, CtxCmdNewAfter, {"typed", "a", "b", "c"}, "fresh", kPQ, true},
    {"two_paste_after",
     kABC,
     {0, 2},
     CtxCmdPasteAfter,
     {"p", "q", "a", "b", "c"},
     nullptr,
     kPQ,
     true},
    {"two_delete", kABC, {0, 2}, CtxCmdDelete, {"b"}, nullptr, kPQ, true},
    {"two_copy", kABC, {0, 2}, CtxCmdCopy, kABC, nullptr, {"a", "c"}, false},
    // No entries: everything inserts at the top.
    {"empty_edit", {}, {}, CtxCmdEdit, {"(missing)"}, nullptr, kPQ, false},
    {"empty_new_before", {}, {}, CtxCmdNewBefore, {"typed"}, "fresh", kPQ, true},
    {"empty_new_after", {}, {}, CtxCmdNewAfter, {"typed"}, "fresh", kPQ, true},
    {"empty_paste_before", {}, {}, CtxCmdPasteBefore, {"p", "q"}, nullptr, kPQ, true},
    {"empty_paste_after", {}, {}, CtxCmdPasteAfter, {"p", "q"}, nullptr, kPQ, true},
};

class ObjArrayCommand : public ObjArrayList, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ObjArrayCommand, ActsAsTheTableSays) {
    const CommandCase& c = GetParam();
    // The rows without entries start from a chunk that lacks the field altogether, not from one
    // with an empty field. That is why "empty_edit", which changes nothing, expects {"(missing)"}
    // afterwards.
    if (c.entries.empty())
        h.Create(ObjArrayHarness::Desc(), ChunkBuilder().Build());
    else
        h.CreateWith(c.entries);
    // Clears the selection first, so that exactly the lines of the row are selected afterwards.
    // The loop then adds one line at a time, and the mask in SetItemState limits the change to the
    // selected state.
    h.Select({});
    for (long line : c.selected)
        h.list->SetItemState(line, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The clipboard is filled for every row, also for those that do not paste. Finding kPQ there
    // afterwards shows that commands such as Edit and Delete leave the clipboard alone.
    h.env.ClipPutStrings(kPQ);
    // The answer is armed even for rows that expect no dialog. Should one open by mistake, "typed"
    // would go into the list and the comparison of the field would fail as well.
    modal.Confirm("typed");

    // True means that the list consumed the event. That is also expected of commands that find
    // nothing to do, such as Edit without a selection.
    EXPECT_TRUE(h.SendMenu(c.id));

    EXPECT_EQ(h.Field(), c.after);
    // The marker for a missing field is turned into an empty set of lines. Otherwise lines and
    // field can be compared directly, because no row contains an empty entry, which would be shown
    // with a text of its own.
    EXPECT_EQ(h.Shown(), c.after == Strs{"(missing)"} ? Strs{} : c.after);
    if (c.dialogFrom) {
        ASSERT_EQ(modal.dialogs.size(), 1u);
        EXPECT_EQ(modal.dialogs[0].value, c.dialogFrom);
        EXPECT_EQ(modal.dialogs[0].parent, h.list);
    } else {
        EXPECT_TRUE(modal.dialogs.empty());
    }
    EXPECT_EQ(h.env.ClipStrings(), c.clipAfter);
    EXPECT_EQ(h.owner.Kinds(), c.notified ? "modified,updated" : "");
    EXPECT_TRUE(modal.popups.empty());
}

// The lambda supplies the row's name as the suffix, which gives names such as
// Table/ObjArrayCommand.ActsAsTheTableSays/one_edit, so a single row can be run with a filter.
INSTANTIATE_TEST_SUITE_P(Table, ObjArrayCommand, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- removal ---------------------------------------------------------------

// Removing the selected lines of a list with repeated names: exactly the
// selected lines go, the rest keep their order, and one notification follows.
struct RemoveCase {
    const char* name;
    std::vector<long> selected;
    Strs after;
};

std::ostream& operator<<(std::ostream& os, const RemoveCase& c) { return os << c.name; }

const Strs kRepeats = {"a", "b", "a", "c", "b", "d"};

const RemoveCase kRemoveCases[] = {
    {"first", {0}, {"b", "a", "c", "b", "d"}},
    {"last", {5}, {"a", "b", "a", "c", "b"}},
    {"a_run", {1, 2, 3}, {"a", "b", "d"}},
    {"runs_at_both_ends", {0, 1, 4, 5}, {"a", "c"}},
    {"every_other", {0, 2, 4}, {"b", "c", "d"}},
    {"one_of_two_equal_names", {2}, {"a", "b", "c", "b", "d"}},
    {"all", {0, 1, 2, 3, 4, 5}, {"(missing)"}},
};

class ObjArrayRemove : public ObjArrayList, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(ObjArrayRemove, TakesExactlyTheSelectedLines) {
    const RemoveCase& c = GetParam();
    // Delete and Cut have to remove the same lines and send the same notices, so each row is run
    // with both. The id is added to the messages to tell which of the two failed.
    for (int id : {CtxCmdDelete, CtxCmdCut}) {
        // Each command gets a new editor, since the first has already taken lines out of its list
        // and left its notices with its owner.
        ObjArrayHarness local;
        local.CreateWith(kRepeats);
        local.Select({});
        for (long line : c.selected)
            local.list->SetItemState(line, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        EXPECT_TRUE(local.SendMenu(id));
        EXPECT_EQ(local.Field(), c.after) << id;
        EXPECT_EQ(local.Shown(), c.after == Strs{"(missing)"} ? Strs{} : c.after) << id;
        EXPECT_EQ(local.owner.Kinds(), "modified,updated") << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ObjArrayRemove, ::testing::ValuesIn(kRemoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A cut of many lines of a list with empty and repeated names puts on the
// clipboard what a copy of the same lines puts there, and leaves in the list
// and the field the lines not selected, in their order.
struct CutCase {
    const char* name;
    std::vector<long> selected;
};

std::ostream& operator<<(std::ostream& os, const CutCase& c) { return os << c.name; }

// The count must match the 25 entries that the test builds, or the case "all" would leave lines
// behind or name lines that do not exist.
std::vector<long> AllOf25() {
    std::vector<long> all;
    for (long line = 0; line < 25; ++line) all.push_back(line);
    return all;
}

const CutCase kCutCases[] = {
    {"first", {0}},          {"last", {24}},     {"every_tenth", {0, 10, 20}},
    {"a_run", {3, 4, 5, 6}}, {"all", AllOf25()}, {"empty_names_only", {0, 5, 7, 12}},
};

class ObjArrayCut : public ObjArrayList, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ObjArrayCut, TakesWhatACopyTakesAndLeavesTheRestInListAndField) {
    const CutCase& c = GetParam();
    const Strs names = {"", "a", "b", "a", "c", "", "b"};
    // Three expectations grow side by side: cut is what the clipboard must hold, kept is what the
    // field must hold, and shown is what the lines must read. The last two differ only for empty
    // names, which are stored empty but drawn as "(empty)".
    Strs entries, cut, kept, shown;
    for (long line = 0; line < 25; ++line) {
        const std::string& name = names[std::size_t(line) % names.size()];
        entries.push_back(name);
        const bool selected = std::count(c.selected.begin(), c.selected.end(), line) != 0;
        (selected ? cut : kept).push_back(name);
        if (!selected) shown.push_back(name.empty() ? "(empty)" : name);
    }
    h.CreateWith(entries);
    h.Select({});
    for (long line : c.selected)
        h.list->SetItemState(line, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The copy runs first on the same selection and must leave both selection and list as they
    // are, or the cut after it would start from something else. Its result is checked against the
    // expected names and then serves as the measure for the cut.
    ASSERT_TRUE(h.SendMenu(CtxCmdCopy));
    const Strs copied = h.env.ClipStrings();
    EXPECT_EQ(copied, cut);

    ASSERT_TRUE(h.SendMenu(CtxCmdCut));

    EXPECT_EQ(h.env.ClipStrings(), copied);
    EXPECT_EQ(h.Field(), kept.empty() ? Strs{"(missing)"} : kept);
    EXPECT_EQ(h.Shown(), shown);
    // One pair of notices for two commands: the copy sent none, and the cut sent one pair however
    // many lines it took.
    EXPECT_EQ(h.owner.Kinds(), "modified,updated");
    // The strings are counted references. If something else still held on to an entry that was
    // cut, its count would be above 1 here.
    for (const RecordingEnv::ClipItem& item : h.env.clip)
        EXPECT_EQ(item.str->RefGetCount(), 1) << "the clipboard holds the only reference";
}

INSTANTIATE_TEST_SUITE_P(Table, ObjArrayCut, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the commands in detail -----------------------------------------------

TEST_F(ObjArrayList, CutEmptiesTheClipboardThenCopiesInOrderAndNotifiesOnce) {
    h.CreateWith({"a", "b", "c"});
    h.Select({0, 2});
    h.env.ClipPutStrings({"old"});
    std::vector<Strs> fieldAtModified;
    // The callback runs in the middle of the command and takes down what the field holds at that
    // moment. That there is a single record at the end also proves that the owner was told once
    // and not once per line.
    h.owner.onModified = [&](qvl_CGuiInterfDep*) { fieldAtModified.push_back(h.Field()); };
    // Forgets the calls made while the test was being set up, so that only those of the cut are
    // compared.
    h.env.calls.clear();

    EXPECT_TRUE(h.SendMenu(CtxCmdCut));

    // The cut may call the environment for other purposes too, so only the calls whose names start
    // with "EnvClip" are kept; rfind with position 0 is a test for the start of the string. Their
    // order matters: clearing after the first append would lose that entry.
    const Strs clipCalls = {h.env.calls.begin(), h.env.calls.end()};
    Strs clipOnly;
    for (const std::string& call : clipCalls)
        if (call.rfind("EnvClip", 0) == 0) clipOnly.push_back(call);
    EXPECT_EQ(clipOnly, (Strs{"EnvClipClear", "EnvClipAppendStr", "EnvClipAppendStr"}));
    EXPECT_EQ(h.env.ClipStrings(), (Strs{"a", "c"}));
    EXPECT_EQ(h.Field(), (Strs{"b"}));
    EXPECT_EQ(h.owner.Kinds(), "modified,updated");
    EXPECT_EQ(fieldAtModified, (std::vector<Strs>{{"b"}})) << "written before the owner hears";
    for (const RecordingEnv::ClipItem& item : h.env.clip)
        EXPECT_EQ(item.str->RefGetCount(), 1) << "the clipboard holds the only reference";
}

TEST_F(ObjArrayList, CopyWithNothingSelectedOnlyEmptiesTheClipboard) {
    h.CreateWith({"a", "b"});
    h.Select({});
    h.env.ClipPutStrings({"old"});
    EXPECT_TRUE(h.SendMenu(CtxCmdCopy));
    // The clipboard is emptied although nothing replaces its contents, so a copy without a
    // selection is not the same as no copy at all.
    EXPECT_EQ(h.env.CountCalls("EnvClipClear"), 1);
    EXPECT_TRUE(h.env.ClipStrings().empty());
    EXPECT_EQ(h.Field(), (Strs{"a", "b"}));
    EXPECT_EQ(h.owner.Kinds(), "");
}

TEST_F(ObjArrayList, DeleteWithNothingSelectedStillWritesAndNotifies) {
    h.CreateWith({"a", "b"});
    h.Select({});
    // Changed behind the editor's back: the write puts the list's strings back.
    h.data->FindField("targets")->m_strs = MakeArray({"stale"});
    EXPECT_TRUE(h.SendMenu(CtxCmdDelete));
    EXPECT_EQ(h.Field(), (Strs{"a", "b"}));
    EXPECT_EQ(h.owner.Kinds(), "modified,updated");
}

TEST_F(ObjArrayList, AnEditConfirmedUnchangedIsStillWritten) {
    h.CreateWith({"a", "b"});
    h.Select({1});
    h.data->FindField("targets")->m_strs = MakeArray({"stale"});
    // The dialog is confirmed with the text it started from, "b". The list is the same before and
    // after, so only the "stale" value planted in the field can show that a write took place.
    modal.ConfirmUnchanged();
    EXPECT_TRUE(h.SendMenu(CtxCmdEdit));
    EXPECT_EQ(h.Field(), (Strs{"a", "b"}));
    EXPECT_EQ(h.owner.Kinds(), "modified,updated");
}

TEST_F(ObjArrayList, EmptyAndRepeatedNamesAreStoredAsTyped) {
    h.CreateWith({"a", "b"});
    h.Select({1});
    modal.Confirm("");
    EXPECT_TRUE(h.SendMenu(CtxCmdEdit));
    modal.Confirm("a");
    EXPECT_TRUE(h.SendMenu(CtxCmdNewAfter));
    EXPECT_EQ(h.Field(), (Strs{"a", "", "a"}));
    EXPECT_EQ(h.Shown(), (Strs{"a", "(empty)", "a"}));
}

TEST_F(ObjArrayList, CancelledDialogsChangeNothing) {
    h.CreateWith({"a", "b"});
    h.Select({0});
    // Dump covers the whole chunk, so a change to some other field would be noticed too.
    const std::string before = Dump(h.data.Get());
    modal.Cancel();
    EXPECT_TRUE(h.SendMenu(CtxCmdEdit));
    modal.Cancel();
    EXPECT_TRUE(h.SendMenu(CtxCmdNewBefore));
    modal.Cancel();
    EXPECT_TRUE(h.SendMenu(CtxCmdNewAfter));
    // Three dialogs prove that each command really got as far as asking. Commands that were simply
    // ignored would leave the data unchanged as well.
    EXPECT_EQ(modal.dialogs.size(), 3u);
    EXPECT_EQ(Dump(h.data.Get()), before);
    EXPECT_EQ(h.Shown(), (Strs{"a", "b"}));
    EXPECT_EQ(h.owner.Kinds(), "");
}

TEST_F(ObjArrayList, PasteFromAnEmptyClipboardChangesNothing) {
    h.CreateWith({"a"});
    h.Select({0});
    h.env.clip.clear();
    // Unlike Delete without a selection, a paste without anything to insert neither writes the
    // field nor tells the owner.
    EXPECT_TRUE(h.SendMenu(CtxCmdPasteAfter));
    EXPECT_EQ(h.Field(), (Strs{"a"}));
    EXPECT_EQ(h.owner.Kinds(), "");
}

TEST_F(ObjArrayList, DialogsAskForTheirTextsPromptFirst) {
    h.CreateWith({"a"});
    h.env.texts = {{"dlg_edit_title", "Edit name"},
                   {"dlg_edit_text", "Object:"},
                   {"dlg_newname_title", "New name"},
                   {"dlg_newname_text", "New object:"}};
    h.Select({0});
    // Drops the texts asked for while the list was created, which leaves those asked for by the
    // two commands.
    h.env.calls.clear();
    EXPECT_TRUE(h.SendMenu(CtxCmdEdit));
    EXPECT_TRUE(h.SendMenu(CtxCmdNewAfter));
    Strs texts;
    for (const std::string& call : h.env.calls)
        if (call.rfind("EnvGetText", 0) == 0) texts.push_back(call);
    EXPECT_EQ(texts, (Strs{"EnvGetText(,dlg_edit_text)", "EnvGetText(,dlg_edit_title)",
                           "EnvGetText(,dlg_newname_text)", "EnvGetText(,dlg_newname_title)"}));
    ASSERT_EQ(modal.dialogs.size(), 2u);
    EXPECT_EQ(modal.dialogs[0].title, "Edit name");
    EXPECT_EQ(modal.dialogs[0].prompt, "Object:");
    EXPECT_EQ(modal.dialogs[1].title, "New name");
    EXPECT_EQ(modal.dialogs[1].prompt, "New object:");
}

TEST_F(ObjArrayList, BothDialogsOfferTheCandidatesSortedWithRepeats) {
    GiveHeroAResource();
    h.CreateWith({"a"});
    h.Select({0});
    EXPECT_TRUE(h.SendMenu(CtxCmdEdit));
    EXPECT_TRUE(h.SendMenu(CtxCmdNewAfter));
    ASSERT_EQ(modal.dialogs.size(), 2u);
    // "alpha" comes twice because the file names it twice; the candidates are sorted but repeats
    // are not removed. "nope" is absent, as its field is not called "name".
    for (const DialogCall& dialog : modal.dialogs)
        EXPECT_EQ(dialog.choices, (Strs{"alpha", "alpha", "mid", "zeta"}));
    EXPECT_EQ(h.owner.chunkQueries, (Strs{"hero", "hero"})) << "asked anew, through the component";
}

TEST_F(ObjArrayList, WithoutOwnerNoNamesAreOfferedAndTypedOnesStayInTheList) {
    GiveHeroAResource();
    // Built without DepSetOwn: the component never got the editor's owner.
    h.Create(ObjArrayHarness::Desc(),
             ChunkBuilder().Str("actor", {"hero"}).Str("targets", {"a"}).Build(), false);
    // The new entry is still written into the chunk, as Field() shows. What is lost without an
    // owner is the way to the names and the notices: the harness has an owner object, but it is
    // neither asked for "hero" nor told of the change.
    h.Select({0});
    modal.Confirm("typed");
    EXPECT_TRUE(h.SendMenu(CtxCmdNewAfter));
    ASSERT_EQ(modal.dialogs.size(), 1u);
    EXPECT_TRUE(modal.dialogs[0].choices.empty());
    EXPECT_EQ(h.Field(), (Strs{"a", "typed"}));
    EXPECT_TRUE(h.owner.chunkQueries.empty());
    EXPECT_EQ(h.owner.Kinds(), "");
}

// ---- events ---------------------------------------------------------------

TEST_F(ObjArrayList, ARightPressOnAnEmptyListOpensTheNewEntryDialog) {
    h.Create(ObjArrayHarness::Desc(), ChunkBuilder().Build());
    wxUIActionSimulator sim;
    // The chunk has no entries, so no line lies under this point inside the list.
    sim.MouseMove(h.list->ClientToScreen(wxPoint(40, 40)));
    Pump(30);
    // The answer must be ready before the press, because the dialog is opened and answered while
    // the press is being handled.
    modal.Confirm("first");
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return !modal.dialogs.empty(); }));
    // After the dialog has come, the loop runs on for a moment so that a context menu following
    // from the same press would be recorded before the checks.
    Pump(50);
    EXPECT_TRUE(modal.popups.empty()) << "no context menu";
    EXPECT_EQ(modal.dialogs.size(), 1u);
    EXPECT_EQ(modal.dialogs[0].value, "fresh");
    EXPECT_EQ(h.Field(), (Strs{"first"}));
    EXPECT_EQ(h.Shown(), (Strs{"first"}));
}

TEST_F(ObjArrayList, ARightPressEventIsConsumedOnlyOnAnEmptyList) {
    h.Create(ObjArrayHarness::Desc(), ChunkBuilder().Build());
    modal.Cancel();
    // The event is built by hand and sent straight to the window, because only the return value of
    // ProcessWindowEvent tells whether a handler consumed it or skipped it.
    wxMouseEvent press(wxEVT_RIGHT_DOWN);
    press.SetEventObject(h.list);
    EXPECT_TRUE(h.list->ProcessWindowEvent(press));
    EXPECT_EQ(modal.dialogs.size(), 1u);

    // One entry is enough to change the outcome: the press now has to reach the native control,
    // which selects the line under the pointer and reports the right click itself.
    h.data = ChunkBuilder().Str("targets", {"a"}).Build();
    h.prop->DepSetChunk(h.data.Get());
    wxMouseEvent again(wxEVT_RIGHT_DOWN);
    again.SetEventObject(h.list);
    EXPECT_FALSE(h.list->ProcessWindowEvent(again)) << "skipped to the native control";
    EXPECT_EQ(modal.dialogs.size(), 1u);
    EXPECT_TRUE(modal.popups.empty());
}

TEST_F(ObjArrayList, ARightClickOnALineOpensOneMenuThere) {
    h.CreateWith({"a", "b", "c"});
    h.Select({});
    modal.Choose(CtxCmdDelete);
    wxUIActionSimulator sim;
    const wxPoint screen = LineOnScreen(h.list, 1);
    sim.MouseMove(screen);
    Pump(30);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return !modal.popups.empty(); }));
    Pump(100);
    ASSERT_EQ(modal.popups.size(), 1u) << "one press, one menu";
    EXPECT_EQ(modal.popups[0].window, h.list);
    const wxPoint at = modal.popups[0].point;
    // The menu's point is relative to the list, so it is converted back to the screen for the
    // comparison. Two pixels of difference are allowed.
    EXPECT_LE(std::abs(h.list->ClientToScreen(at).y - screen.y), 2);
    EXPECT_EQ(
        modal.popups[0].ids,
        (std::vector<int>{CtxCmdEdit, CtxCmdCopy, CtxCmdCut, CtxCmdPasteBefore, CtxCmdPasteAfter,
                          CtxCmdDelete, CtxCmdClipClear, CtxCmdNewBefore, CtxCmdNewAfter}));
    // The native control selected the pressed line; the chosen delete took it.
    EXPECT_EQ(h.Field(), (Strs{"a", "c"}));
}

TEST_F(ObjArrayList, ListRightClicksOpenTheMenuAtTheirPoint) {
    h.CreateWith({"a", "b", "c"});
    h.Select({2});
    // A right click on a line and one on the column header arrive as different events but have to
    // lead to the same menu. The header belongs to no line, hence the index -1.
    for (wxEventType type : {wxEVT_LIST_ITEM_RIGHT_CLICK, wxEVT_LIST_COL_RIGHT_CLICK}) {
        modal.popups.clear();
        modal.Choose(CtxCmdCopy);
        wxListEvent click(type);
        click.m_itemIndex = type == wxEVT_LIST_ITEM_RIGHT_CLICK ? 2 : -1;
        click.m_pointDrag = wxPoint(30, 41);
        EXPECT_TRUE(h.SendListEvent(click)) << "consumed";
        ASSERT_EQ(modal.popups.size(), 1u);
        EXPECT_EQ(modal.popups[0].point, wxPoint(30, 41));
        EXPECT_EQ(h.env.ClipStrings(), (Strs{"c"}));
        h.env.clip.clear();
    }
}

TEST_F(ObjArrayList, AnItemRightClickBesideTheLinesOpensTheMenuToo) {
    h.CreateWith({"a"});
    wxListEvent beside(wxEVT_LIST_ITEM_RIGHT_CLICK);
    beside.m_itemIndex = -1;
    // Three pixels above the lower edge, far below the single line. The HitTest that follows makes
    // sure that the point really misses the lines, whatever the height of a line is.
    beside.m_pointDrag = wxPoint(30, h.list->GetClientSize().y - 3);
    int flags = 0;
    ASSERT_EQ(h.list->HitTest(beside.m_pointDrag, flags), wxNOT_FOUND);
    EXPECT_TRUE(h.SendListEvent(beside));
    EXPECT_EQ(modal.popups.size(), 1u);
}

TEST_F(ObjArrayList, ADismissedMenuChangesNothing) {
    h.CreateWith({"a"});
    h.Select({0});
    h.env.ClipPutStrings({"p"});
    // No choice has been armed, so the menu closes without a result. The command itself carries no
    // position, and the menu opens at the list's corner, (0, 0).
    EXPECT_TRUE(h.SendMenu(CtxCmdPopup));
    ASSERT_EQ(modal.popups.size(), 1u);
    EXPECT_EQ(modal.popups[0].point, wxPoint(0, 0));
    EXPECT_EQ(h.Field(), (Strs{"a"}));
    EXPECT_EQ(h.env.ClipStrings(), (Strs{"p"}));
    EXPECT_EQ(h.owner.Kinds(), "");
}

TEST_F(ObjArrayList, ALabelEditStoresTheParsedTextOnItsLine) {
    h.CreateWith({"a", "b", "c"});
    wxListEvent edit(wxEVT_LIST_END_LABEL_EDIT);
    edit.m_itemIndex = 2;
    edit.m_item.SetId(2);
    // The text contains the quotes, a backslash and the letter t, six characters in all. Parsing
    // removes the quotes and turns the escape into one tab, so three characters are stored.
    edit.m_item.SetText("\"x\\ty\"");
    EXPECT_TRUE(h.SendListEvent(edit)) << "consumed";
    EXPECT_TRUE(edit.IsAllowed()) << "never vetoed";
    EXPECT_EQ(h.Field(), (Strs{"a", "b", "x\ty"}));
    EXPECT_EQ(h.owner.Kinds(), "modified,updated");
}

TEST_F(ObjArrayList, ALabelEditOfAMissingLineIsReportedAndChangesNothing) {
    h.CreateWith({"a"});
    wxListEvent edit(wxEVT_LIST_END_LABEL_EDIT);
    edit.m_itemIndex = 5;
    edit.m_item.SetText("x");
    EXPECT_TRUE(h.SendListEvent(edit));
    EXPECT_EQ(h.env.handler.Count("gui/actor/objarray.label_edit_out_of_range"), 1);
    EXPECT_EQ(h.env.handler.reports.back().Context(), "desc.qvl:1:1");
    EXPECT_EQ(h.Field(), (Strs{"a"}));
    EXPECT_EQ(h.owner.Kinds(), "");
}

TEST_F(ObjArrayList, DraggingTheColumnEdgeIsRefused) {
    h.CreateWith({"a"});
    wxListEvent drag(wxEVT_LIST_COL_BEGIN_DRAG);
    drag.m_col = 0;
    h.SendListEvent(drag);
    // A handler that refuses a list event calls Veto, after which IsAllowed gives false. The width
    // stays at the 145 the column was created with.
    EXPECT_FALSE(drag.IsAllowed());
    EXPECT_EQ(h.list->GetColumnWidth(0), 145);
}

TEST_F(ObjArrayList, IdsWithoutACommandAreConsumedAndIgnored) {
    h.CreateWith({"a", "b"});
    h.Select({0});
    h.env.ClipPutStrings({"p"});
    int reachedParent = 0;
    // Menu command events that nobody handles climb to the parent window. The counter on the panel
    // would therefore notice an id that the list let through.
    h.frame->Panel()->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++reachedParent; });
    // Cleared after the clipboard was filled, so that the list of calls can be expected to stay
    // completely empty.
    h.env.calls.clear();
    for (int id : {qvl_CGuiUtilCtxMenu::kDismissed, 0, 5, 13, 19, 23, 4711})
        EXPECT_TRUE(h.SendMenu(id)) << id;
    EXPECT_EQ(reachedParent, 0);
    EXPECT_EQ(h.Field(), (Strs{"a", "b"}));
    EXPECT_EQ(h.env.ClipStrings(), (Strs{"p"}));
    EXPECT_TRUE(h.env.calls.empty());
    EXPECT_TRUE(modal.dialogs.empty());
    EXPECT_TRUE(modal.popups.empty());
    EXPECT_EQ(h.owner.Kinds(), "");
}

TEST_F(ObjArrayList, TheStandardKeysRunTheirCommands) {
    h.CreateWith({"a", "b", "c"});
    h.list->SetFocus();
    // Real keys go to the window with the focus. In the generic list control that is the child
    // window holding the lines, so both the list and a child of it count as focused.
    ASSERT_TRUE(WaitFor([&] {
        return wxWindow::FindFocus() &&
               (wxWindow::FindFocus() == h.list || wxWindow::FindFocus()->GetParent() == h.list);
    }));
    wxUIActionSimulator sim;

    // The steps build on one another: the "a" copied here is what Ctrl+V inserts later. The list
    // goes from {"a", "b", "c"} to {"a", "b"} with Delete, to {"a", "b", "a"} with the paste and
    // to {"edited", "b", "a"} with F2. Each step is waited for, as keys are handled only when the
    // event loop runs.
    h.Select({0});
    sim.Char('C', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return h.env.ClipStrings() == Strs{"a"}; }));

    h.Select({2});
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(WaitFor([&] { return h.Field() == Strs{"a", "b"}; }));

    h.Select({1});
    sim.Char('V', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return h.Field() == Strs{"a", "b", "a"}; }));

    h.Select({0});
    modal.Confirm("edited");
    sim.Char(WXK_F2);
    ASSERT_TRUE(WaitFor([&] { return h.Field() == Strs{"edited", "b", "a"}; }));
}

// One key of the host's standard table pressed on the focused list with
// three entries, entry 1 selected, the clipboard holding {"p"} and the
// dialog confirmed with "typed".
struct KeyCase {
    const char* name;
    int key;
    int modifiers;
    Strs after;  // the edited field afterwards
    Strs clipAfter;
    bool menu;  // a context menu opens (and is dismissed)
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }

const KeyCase kKeyCases[] = {
    {"ctrl_c_copies", 'C', wxMOD_CONTROL, kABC, {"b"}, false},
    {"ctrl_x_cuts", 'X', wxMOD_CONTROL, {"a", "c"}, {"b"}, false},
    {"ctrl_v_pastes_after", 'V', wxMOD_CONTROL, {"a", "b", "p", "c"}, {"p"}, false},
    {"ctrl_shift_v_pastes_before",
     'V',
     wxMOD_CONTROL | wxMOD_SHIFT,
     {"a", "p", "b", "c"},
     {"p"},
     false},
    {"insert_adds_after", WXK_INSERT, wxMOD_NONE, {"a", "b", "typed", "c"}, {"p"}, false},
    {"shift_insert_adds_before", WXK_INSERT, wxMOD_SHIFT, {"a", "typed", "b", "c"}, {"p"}, false},
    {"delete_removes", WXK_DELETE, wxMOD_NONE, {"a", "c"}, {"p"}, false},
    {"f2_edits", WXK_F2, wxMOD_NONE, {"a", "typed", "c"}, {"p"}, false},
    {"shift_f10_opens_the_menu", WXK_F10, wxMOD_SHIFT, kABC, {"p"}, true},
    // The keyboard's menu key, as GTK reports it (what xdotool's "Menu" sends).
    {"menu_key_opens_the_menu", WXK_MENU, wxMOD_NONE, kABC, {"p"}, true},
};

class ObjArrayKey : public ObjArrayList, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ObjArrayKey, RunsItsCommand) {
    const KeyCase& c = GetParam();
    h.CreateWith(kABC);
    h.list->SetFocus();
    ASSERT_TRUE(WaitFor([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == h.list || focus->GetParent() == h.list);
    }));
    h.Select({1});
    h.env.ClipPutStrings({"p"});
    modal.Confirm("typed");

    wxUIActionSimulator().Char(c.key, c.modifiers);

    // The sign to wait for depends on the row: a changed field, an opened menu, or, for the copy,
    // a clipboard that went from {"p"} to {"b"}. Waiting for an unchanged field would succeed
    // before the key had been handled.
    const bool changes = c.after != kABC;
    ASSERT_TRUE(WaitFor([&] {
        return changes  ? h.Field() == c.after
               : c.menu ? !modal.popups.empty()
                        : h.env.ClipStrings() == c.clipAfter;
    }));
    // Long enough for a second menu of the same press to show up.
    Pump(100);
    EXPECT_EQ(h.Field(), c.after);
    EXPECT_EQ(h.env.ClipStrings(), c.clipAfter);
    EXPECT_EQ(h.owner.Kinds(), changes ? "modified,updated" : "");
    // The fatal check protects the access to popups[0] below. The menu opened by key has no
    // pointer position and appears at (0, 0).
    ASSERT_EQ(modal.popups.size(), c.menu ? 1u : 0u);
    if (c.menu) {
        EXPECT_EQ(modal.popups[0].point, wxPoint(0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ObjArrayKey, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Enter and double click ("activate_edits") ------------------------------

// Lines are pressed and keys typed for real, so the toolkit keeps its cursor
// line with the selection, as it does for a user.
class ObjArrayGesture : public ObjArrayList {
protected:
    // Tests call this twice, first without and then with the key. Notices and dialogs are cleared
    // at the end so that the second half counts from zero, and the focus is moved to the new list,
    // without which the keys would not reach it.
    void CreateActivating(bool on) {
        h.Create(ObjArrayHarness::Desc().Str("activate_edits", {on ? "true" : "false"}),
                 ChunkBuilder().Str("actor", {"hero"}).Strs("targets", kABC).Build());
        h.env.texts = {{"dlg_edit_title", "Edit name"}, {"dlg_newname_title", "New name"}};
        h.owner.Clear();
        modal.dialogs.clear();
        FocusOn();
    }
    // A fatal assertion needs a function that returns nothing, and it leaves only this function:
    // the caller goes on, with the failure recorded.
    void FocusOn() {
        h.list->SetFocus();
        ASSERT_TRUE(WaitFor([&] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == h.list || focus->GetParent() == h.list);
        }));
    }
    // The pause lets the toolkit hear of the new pointer position before a button is pressed
    // there.
    void MoveTo(const wxPoint& screen) {
        sim.MouseMove(screen);
        Pump(30);
    }
    // Returns once the line is the only one selected, so the next key cannot overtake the click.
    void ClickLine(long line) {
        MoveTo(LineOnScreen(h.list, line));
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return Selected() == std::vector<long>{line}; }));
    }
    // Below the last line, inside the list.
    wxPoint BesideTheLines() const {
        return h.list->ClientToScreen(wxPoint(30, h.list->GetClientSize().y - 5));
    }
    std::vector<long> Selected() const {
        std::vector<long> out;
        for (long i = h.list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
             i = h.list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            out.push_back(i);
        return out;
    }
    // A gesture that should open nothing is given time to do so.
    void ExpectNoDialogAfterAWhile() {
        // The absence of a dialog cannot be waited for, so the loop runs for a fixed time before
        // the checks. The tests arm "typed" beforehand, so a dialog opened by mistake would also
        // show in the field.
        Pump(200);
        EXPECT_TRUE(modal.dialogs.empty());
        EXPECT_TRUE(modal.popups.empty());
        EXPECT_EQ(h.Field(), kABC);
        EXPECT_EQ(h.owner.Kinds(), "");
    }
    // One edit dialog, started from the text of line, confirmed as "typed".
    void ExpectEdited(long line) {
        // Expects a list that held kABC before the gesture and the answer "typed". The pause after
        // the first dialog gives a second one from the same gesture time to appear, and the exact
        // count then catches it.
        ASSERT_TRUE(WaitFor([&] { return !modal.dialogs.empty(); }));
        Pump(100);
        ASSERT_EQ(modal.dialogs.size(), 1u) << "one gesture, one dialog";
        EXPECT_EQ(modal.dialogs[0].parent, h.list);
        EXPECT_EQ(modal.dialogs[0].value, kABC[std::size_t(line)]);
        EXPECT_EQ(modal.dialogs[0].title, "Edit name");
        Strs after = kABC;
        after[std::size_t(line)] = "typed";
        EXPECT_EQ(h.Field(), after);
        EXPECT_EQ(h.Shown(), after);
        EXPECT_EQ(h.owner.Kinds(), "modified,updated");
        EXPECT_TRUE(modal.popups.empty());
        EXPECT_EQ(Selected(), std::vector<long>{line}) << "the selection stays as it was";
    }

    wxUIActionSimulator sim;
};

// One way of activating line 1 of {"a", "b", "c"}.
struct GestureCase {
    const char* name;
    int key;  // pressed after a click on the line; 0: a double click on it
};

std::ostream& operator<<(std::ostream& os, const GestureCase& c) { return os << c.name; }

const GestureCase kGestureCases[] = {
    {"enter", WXK_RETURN},
    {"keypad_enter", WXK_NUMPAD_ENTER},
    {"double_click", 0},
};

class ObjArrayActivate : public ObjArrayGesture, public ::testing::WithParamInterface<GestureCase> {
protected:
    // The double click selects the line by its own first press, while the keys act on the current
    // line and so need a click before them.
    void Activate(long line) {
        const GestureCase& c = GetParam();
        if (c.key == 0) {
            MoveTo(LineOnScreen(h.list, line));
            sim.MouseDblClick();
            return;
        }
        ClickLine(line);
        sim.Char(c.key);
    }
};

TEST_P(ObjArrayActivate, RunsEditForTheEntryOnlyWithTheKey) {
    // Both halves use the same gesture and the same armed answer. The first shows that it does
    // nothing while "activate_edits" is "false", so the edit in the second must come from the key
    // in the description.
    CreateActivating(false);
    modal.Confirm("typed");
    Activate(1);
    ExpectNoDialogAfterAWhile();

    CreateActivating(true);
    modal.Confirm("typed");
    Activate(1);
    ExpectEdited(1);
}

INSTANTIATE_TEST_SUITE_P(Table, ObjArrayActivate, ::testing::ValuesIn(kGestureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjArrayGesture, EnterWithSeveralSelectedEditsNoneAsEditDoes) {
    CreateActivating(true);
    modal.Confirm("typed");
    ClickLine(0);
    sim.Char(WXK_DOWN, wxMOD_SHIFT);
    ASSERT_TRUE(WaitFor([&] { return Selected() == std::vector<long>{0, 1}; }));
    sim.Char(WXK_RETURN);
    ExpectNoDialogAfterAWhile();
    EXPECT_EQ(Selected(), (std::vector<long>{0, 1}));

    // One line again: Enter edits it.
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(WaitFor([&] { return Selected() == std::vector<long>{2}; }));
    sim.Char(WXK_RETURN);
    ExpectEdited(2);
}

TEST_F(ObjArrayGesture, ADoubleClickBesideTheLinesEditsNothingAsEditDoes) {
    CreateActivating(true);
    modal.Confirm("typed");
    ClickLine(0);
    int flags = 0;
    // Makes sure that the point below the third line really misses the lines; otherwise the double
    // click would edit an entry and the test would fail for a misleading reason.
    ASSERT_EQ(h.list->HitTest(h.list->ScreenToClient(BesideTheLines()), flags), wxNOT_FOUND);
    MoveTo(BesideTheLines());
    sim.MouseDblClick();
    ExpectNoDialogAfterAWhile();
    // The press beside the lines took the selection away; Edit has no entry.
    EXPECT_TRUE(Selected().empty());

    MoveTo(LineOnScreen(h.list, 2));
    sim.MouseDblClick();
    ExpectEdited(2);
}

// The toolkit's current line and the selection part only through keys and
// clicks this toolkit does not turn into an activation, so the event is sent.
TEST_F(ObjArrayGesture, AnActivatedLineIsEditedOnlyWhenItIsTheOnlySelectedOne) {
    // Gives back whether the list consumed the event, which tells "handled, but nothing to edit"
    // from "not handled at all".
    const auto activate = [&](long line) {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED);
        event.m_itemIndex = line;
        return h.SendListEvent(event);
    };
    CreateActivating(false);
    h.Select({0});
    EXPECT_FALSE(activate(0)) << "without the key the event goes on";
    EXPECT_TRUE(modal.dialogs.empty());

    CreateActivating(true);
    modal.Confirm("typed");
    h.Select({0});
    EXPECT_TRUE(activate(2));
    EXPECT_TRUE(activate(-1));
    h.Select({0, 2});
    EXPECT_TRUE(activate(2));
    EXPECT_TRUE(modal.dialogs.empty());
    EXPECT_EQ(h.owner.Kinds(), "");

    h.Select({2});
    EXPECT_TRUE(activate(2));
    ASSERT_EQ(modal.dialogs.size(), 1u);
    EXPECT_EQ(modal.dialogs[0].value, "c");
    EXPECT_EQ(h.Field(), (Strs{"a", "b", "typed"}));
}

TEST_F(ObjArrayGesture, TheMenuKeyAndShiftF10OpenTheSameOneMenuForAClickedLine) {
    CreateActivating(true);
    ClickLine(1);
    for (const auto& key :
         {std::pair<int, int>{WXK_MENU, wxMOD_NONE}, std::pair<int, int>{WXK_F10, wxMOD_SHIFT}}) {
        // Records and clipboard are emptied in each round, so that the second key cannot pass on
        // the menu or the copy of the first.
        modal.popups.clear();
        modal.Choose(CtxCmdCopy);
        sim.Char(key.first, key.second);
        ASSERT_TRUE(WaitFor([&] { return !modal.popups.empty(); })) << key.first;
        Pump(200);
        ASSERT_EQ(modal.popups.size(), 1u) << "one press, one menu";
        EXPECT_EQ(modal.popups[0].window, h.list);
        EXPECT_EQ(modal.popups[0].point, wxPoint(0, 0));
        EXPECT_EQ(modal.popups[0].ids,
                  (std::vector<int>{CtxCmdEdit, CtxCmdCopy, CtxCmdCut, CtxCmdPasteBefore,
                                    CtxCmdPasteAfter, CtxCmdDelete, CtxCmdClipClear,
                                    CtxCmdNewBefore, CtxCmdNewAfter}));
        EXPECT_EQ(h.env.ClipStrings(), (Strs{"b"})) << "the chosen command ran";
        h.env.clip.clear();
    }
    EXPECT_TRUE(modal.dialogs.empty());
}

// ---- names checked ("mark_unknown") ----------------------------------------

struct MarkCase {
    const char* what;
    const char* key;  // the value of "mark_unknown", or none
    bool marks;
};
// Google Test looks for a function of this name to print a parameter; it does the same work here
// as the stream operators of the other tables.
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.what; }

// Without answers at the seams: the dialogs are the host's own, typed into
// for real, and every command comes from a real key.
class ObjArrayMarks : public ::testing::TestWithParam<MarkCase> {
protected:
    // The file, the lookup and the owner's chunk have to exist before h.Create, because entries
    // are checked as soon as the chunk is shown. This fixture does not derive from ObjArrayList,
    // whose member modal would answer the dialogs in place of the real ones.
    void SetUp() override {
        // Three names: zeta, alpha (twice) and mid.
        tree.Write("hero.qvl", "name zeta;\ngroup { name alpha; inner { name mid alpha; }; };\n");
        h.env.lookup["conv:hero_res"] = tree.At("hero.qvl");
        h.owner.chunks["hero"] = ChunkBuilder().Str("res", {"hero_res"}).Build();
        ChunkBuilder desc = ObjArrayHarness::Desc();
        // With a null key the field is left out of the description, which must give the same
        // result as "false".
        if (GetParam().key) desc.Str("mark_unknown", {GetParam().key});
        h.Create(desc, ChunkBuilder()
                           .Str("actor", {"hero"})
                           .Strs("targets", {"alpha", "ghost", "mid", "zeta"})
                           .Build());
        h.list->SetFocus();
        ASSERT_TRUE(WaitFor([&] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == h.list || focus->GetParent() == h.list);
        }));
    }

    // The lines drawn in the warning colour, or none.
    std::vector<long> Marked() const {
        std::vector<long> out;
        for (long i = 0; i < h.list->GetItemCount(); ++i)
            if (h.list->GetItemTextColour(i) == *wxRED) out.push_back(i);
        return out;
    }
    // Lets one test body serve all three parameters: with marking off the same steps run and the
    // same field contents are expected, but no line may be red.
    std::vector<long> LinesIfOn(std::vector<long> lines) const {
        return GetParam().marks ? lines : std::vector<long>{};
    }
    // The list's window of lines, which takes the pointer.
    wxWindow* Lines() const {
        for (wxWindow* child : h.list->GetChildren())
            if (child->GetScreenRect().Contains(LineOnScreen(h.list, 0))) return child;
        return h.list;
    }
    // The tooltip the lines window shows with the pointer on line.
    std::string TipAt(long line, const std::string& expected) {
        // Running out of time is no failure here. The function gives back whatever tooltip there
        // is at the end, and the caller's comparison then shows the text found beside the one
        // expected.
        sim.MouseMove(LineOnScreen(h.list, line));
        WaitFor([&] { return Lines()->GetToolTipText().utf8_string() == expected; }, 2000);
        Pump(30);
        return Lines()->GetToolTipText().utf8_string();
    }
    std::string IfOn(const std::string& tip) const { return GetParam().marks ? tip : ""; }
    void ClickLine(long line) {
        sim.MouseMove(LineOnScreen(h.list, line));
        Pump(30);
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([&] {
            return h.list->GetSelectedItemCount() == 1 &&
                   h.list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == line;
        }));
    }
    // A key for a command; with dialogText, the dialog it opens gets that
    // text typed over its own, and Enter.
    void Command(int key, int modifiers, const char* dialogText = nullptr) {
        // The driver must exist before the key is pressed, since the dialog keeps the command from
        // returning until it is closed. Without dialogText none is created, so a command such as
        // Delete runs without one.
        std::unique_ptr<ModalDriver> driver;
        if (dialogText != nullptr) {
            const std::string text = dialogText;
            driver = std::make_unique<ModalDriver>([text](wxDialog&) {
                wxUIActionSimulator keys;
                // Selecting everything and pressing Backspace empties the entry first, which is
                // what makes an empty dialogText give an empty name and not the text the dialog
                // started with.
                keys.Char('A', wxMOD_CONTROL);
                keys.Char(WXK_BACK);
                if (!text.empty()) keys.Text(text.c_str());
                keys.Char(WXK_RETURN);
            });
        }
        // The command counts as done when the field differs from this copy. The function therefore
        // suits only commands that change the entries; Ctrl+C is sent directly by the test.
        const std::vector<std::string> before = h.Field();
        sim.Char(key, modifiers);
        ASSERT_TRUE(WaitFor([&] { return h.Field() != before; })) << "the command changed nothing";
        if (driver) {
            EXPECT_FALSE(driver->GaveUp());
        }
        Pump();
    }

    ObjArrayHarness h;
    TempTree tree{"qvl_objarray_marks"};
    wxUIActionSimulator sim;
};

TEST_P(ObjArrayMarks, EntriesNotAmongTheCandidatesRepeatedAndEmptyOnesAreMarkedAsTheyChange) {
    // The message reads reports[0] only when the check fails, and then there is at least one
    // report to read.
    ASSERT_TRUE(h.env.handler.reports.empty()) << h.env.handler.reports[0].rendered;
    EXPECT_EQ(Marked(), LinesIfOn({1})) << "as the chunk is shown";
    // The file has four values in its "name" fields, but alpha comes twice, so the message counts
    // 3 names.
    EXPECT_EQ(TipAt(1, IfOn("\"ghost\" is not among the 3 names of the resource \"hero_res\".")),
              IfOn("\"ghost\" is not among the 3 names of the resource \"hero_res\"."));
    EXPECT_EQ(TipAt(2, ""), "") << "a candidate has no tooltip";

    // Copy and paste after: a repeated entry; both lines are marked.
    ClickLine(0);
    sim.Char('C', wxMOD_CONTROL);
    Pump();
    Command('V', wxMOD_CONTROL);
    EXPECT_EQ(h.Field(), (Strs{"alpha", "alpha", "ghost", "mid", "zeta"}));
    EXPECT_EQ(Marked(), LinesIfOn({0, 1, 2}));
    EXPECT_EQ(TipAt(0, IfOn("\"alpha\" is repeated in this list.")),
              IfOn("\"alpha\" is repeated in this list."));
    // Delete one of them: the other is no longer repeated.
    ClickLine(1);
    Command(WXK_DELETE, wxMOD_NONE);
    EXPECT_EQ(h.Field(), (Strs{"alpha", "ghost", "mid", "zeta"}));
    EXPECT_EQ(Marked(), LinesIfOn({1}));

    // The unknown name corrected by typing in the edit dialog; its mark
    // goes, and the name typed repeats another one.
    ClickLine(1);
    Command(WXK_F2, wxMOD_NONE, "zeta");
    EXPECT_EQ(h.Field(), (Strs{"alpha", "zeta", "mid", "zeta"}));
    EXPECT_EQ(Marked(), LinesIfOn({1, 3}));
    // A new entry typed empty is marked as such, and stored as it is.
    ClickLine(0);
    Command(WXK_INSERT, wxMOD_NONE, "");
    EXPECT_EQ(h.Field(), (Strs{"alpha", "", "zeta", "mid", "zeta"}));
    EXPECT_EQ(Marked(), LinesIfOn({1, 2, 4}));
    EXPECT_EQ(TipAt(1, IfOn("An empty entry names nothing.")),
              IfOn("An empty entry names nothing."));
    EXPECT_EQ(TipAt(2, IfOn("\"zeta\" is repeated in this list.")),
              IfOn("\"zeta\" is repeated in this list."));
}

INSTANTIATE_TEST_SUITE_P(Key, ObjArrayMarks,
                         ::testing::Values(MarkCase{"absent", nullptr, false},
                                           MarkCase{"off", "false", false},
                                           MarkCase{"on", "true", true}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) {
                             return std::string(info.param.what);
                         });

// ---- entries too long to show -----------------------------------------------

// The most bytes a line shows: what the dialog's GTK entry holds, ellipsis
// included.
constexpr std::size_t kEntryHolds = 65534;
// Taken off the limit to get the room for the entry's own text: 65534 - 3 = 65531 bytes at most.
constexpr std::size_t kEllipsisBytes = 3;

// Takes the harness as a parameter because the test below makes one per row and needs the focus on
// that list.
void FocusList(ObjArrayHarness& h) {
    h.list->SetFocus();
    ASSERT_TRUE(WaitFor([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == h.list || focus->GetParent() == h.list);
    }));
}

// Entry 1 of {"a", long, "c"} is too long to show: it is drawn shortened,
// takes no edit by key, menu or label edit, and is copied, kept and written
// whole while the other lines are edited.
TEST_F(ObjArrayList, AnEntryTooLongToShowIsShownShortenedAndNeverReplacedByThat) {
    struct Row {
        const char* what;
        std::string value;
    };
    const Row rows[] = {
        // One byte more than the dialog's entry holds: it would be cut there.
        {"65,535 bytes", LongValue(kEntryHolds + 1 - 5)},
        {"100 MiB", LongValue(std::size_t(100) << 20)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ObjArrayHarness h;  // a fresh editor for each row
        // The answers are shared by the rows while the editor is not, so the dialogs of the row
        // before have to be forgotten.
        modal.dialogs.clear();
        const Strs entries = {"a", row.value, "c"};
        h.CreateWith(entries);
        ASSERT_EQ(h.list->GetItemCount(), 3);
        const std::string shown = h.list->GetItemText(1).utf8_string();
        // The long values are compared inside EXPECT_TRUE throughout this test. EXPECT_EQ would
        // print both sides when it fails, here up to 100 MiB each.
        EXPECT_TRUE(IsShortenedFrom(shown, row.value, kEntryHolds - kEllipsisBytes))
            << shown.size() << " bytes shown";
        EXPECT_EQ(h.list->GetItemText(0).utf8_string(), "a");
        ASSERT_EQ(h.env.handler.Count("gui/actor/value_too_long"), 1);
        EXPECT_EQ(h.env.handler.reports.back().Context(), "desc.qvl:1:1");

        // F2 with real keys, the edit command and a label edit: no dialog, no change.
        FocusList(h);
        h.Select({1});
        modal.Confirm("typed");
        wxUIActionSimulator sim;
        sim.Char(WXK_F2);
        Pump(200);
        EXPECT_TRUE(h.SendMenu(CtxCmdEdit));
        wxListEvent labelEdit(wxEVT_LIST_END_LABEL_EDIT);
        labelEdit.m_itemIndex = 1;
        labelEdit.m_item.SetId(1);
        // The event offers the shortened text, as a label edit confirmed without changes would.
        // Storing it would replace the whole entry by its visible part.
        labelEdit.m_item.SetText(wxString::FromUTF8(shown));
        h.SendListEvent(labelEdit);
        EXPECT_TRUE(modal.dialogs.empty());
        EXPECT_TRUE(h.Field() == entries) << "the long entry is not replaced";
        EXPECT_EQ(h.owner.Kinds(), "");

        // New before with it selected starts from the new-entry text.
        modal.dialogs.clear();
        h.SendMenu(CtxCmdNewBefore);
        ASSERT_EQ(modal.dialogs.size(), 1u);
        EXPECT_EQ(modal.dialogs[0].value, "fresh");
        EXPECT_TRUE(h.Field() == (Strs{"a", "typed", row.value, "c"}));

        // Copy with real keys puts the whole entry on the clipboard.
        h.Select({2});
        sim.Char('C', wxMOD_CONTROL);
        ASSERT_TRUE(WaitFor([&] { return h.env.clip.size() == 1; }));
        EXPECT_TRUE(h.env.ClipStrings() == Strs{row.value});

        // Deleting the other lines writes the long entry byte for byte.
        h.Select({0, 1, 3});
        sim.Char(WXK_DELETE);
        ASSERT_TRUE(WaitFor([&] { return h.Field().size() == 1; }));
        EXPECT_TRUE(h.Field() == Strs{row.value});

        // Cut and paste it back: the whole entry again, reported once more.
        h.Select({0});
        sim.Char('X', wxMOD_CONTROL);
        ASSERT_TRUE(WaitFor([&] { return h.Field() == Strs{"(missing)"}; }));
        sim.Char('V', wxMOD_CONTROL);
        // A missing field also reads as one string, "(missing)", so the size alone would be
        // satisfied before the paste had happened.
        ASSERT_TRUE(WaitFor([&] { return h.Field().size() == 1 && h.Field()[0] != "(missing)"; }));
        EXPECT_TRUE(h.Field() == Strs{row.value});
        EXPECT_TRUE(IsShortenedFrom(h.list->GetItemText(0).utf8_string(), row.value,
                                    kEntryHolds - kEllipsisBytes));
        // One report came when the list was loaded and one with the paste. The commands in
        // between, which only moved or copied the entry, added none.
        EXPECT_EQ(h.env.handler.Count("gui/actor/value_too_long"), 2);
    }
}

TEST_F(ObjArrayList, DescriptionTextsTooLongToShowAreShortenedOrNotUsed) {
    // The same value serves as the text for new entries and as the text for empty ones. Each is
    // reported, which makes the two reports expected below.
    const std::string huge = LongValue(std::size_t(100) << 20);
    h.Create(ChunkBuilder()
                 .Info("desc.qvl:1:1")
                 .Str("help", {""})
                 .Str("label", {"Targets"})
                 .Str("field_path", {"targets"})
                 .Strs("newstr", {huge})
                 .Strs("emptystr", {huge})
                 .Str("select_field_path_actor", {"actor"})
                 .Str("select_field_path_res", {"res"})
                 .Str("select_field_name_collect", {"name"}),
             ChunkBuilder().Str("targets", {""}).Build());
    EXPECT_TRUE(
        IsShortenedFrom(h.list->GetItemText(0).utf8_string(), huge, kEntryHolds - kEllipsisBytes));
    EXPECT_EQ(h.env.handler.Count("gui/actor/value_too_long"), 2);
    // The new-entry dialog starts from nothing rather than from a cut text.
    modal.Confirm("typed");
    // Nothing is selected, so the new entry goes to the top, before the empty one.
    EXPECT_TRUE(h.SendMenu(CtxCmdNewAfter));
    ASSERT_EQ(modal.dialogs.size(), 1u);
    EXPECT_EQ(modal.dialogs[0].value, "");
    EXPECT_EQ(h.Field(), (Strs{"typed", ""}));
}

TEST_F(ObjArrayList, CandidatesTooLongForTheDialogAreLeftOutAndReported) {
    // The long name alone exceeds what the dialog's entry can hold, and it stands between two
    // short ones. Those must still be offered, in sorted order, and the left-out name is reported
    // once.
    tree.Write("hero.qvl", "name beta;\nname \"" + LongValue(kEntryHolds) + "\";\nname alpha;\n");
    h.env.lookup["conv:hero_res"] = tree.At("hero.qvl");
    h.owner.chunks["hero"] = ChunkBuilder().Str("res", {"hero_res"}).Build();
    h.CreateWith({"a"});
    h.Select({0});
    modal.Cancel();
    h.SendMenu(CtxCmdEdit);
    ASSERT_EQ(modal.dialogs.size(), 1u);
    EXPECT_EQ(modal.dialogs[0].choices, (Strs{"alpha", "beta"}));
    EXPECT_EQ(h.env.handler.Count("gui/actor/candidate_too_long"), 1);
    EXPECT_EQ(h.Field(), (Strs{"a"}));
}

// ---- lifetimes ------------------------------------------------------------

TEST_F(ObjArrayList, AGoneEnvironmentMakesTheCommandsDoNothing) {
    // This test fills the harness by hand because the component must get an environment that the
    // test can destroy while the component and its window live on. The owner is set before the
    // chunk, so the list is complete when the environment goes.
    auto env = std::make_unique<RecordingEnv>();
    h.prop = h.lib.Make("prop_objarray", &env->handler);
    h.prop->PropInit(env.get(), ObjArrayHarness::Desc().Build().Get());
    h.frame = new TestFrame();
    h.prop->PropCreateWindow(h.frame->Panel(), h.frame->Sizer());
    h.prop->DepSetOwn(&h.owner);
    h.data = ChunkBuilder().Str("targets", {"a"}).Build();
    h.prop->DepSetChunk(h.data.Get());
    h.list = h.frame->Find<wxListCtrl>();
    ASSERT_NE(h.list, nullptr);
    h.Select({0});
    env.reset();

    // Each of these ids is still consumed, but none may open a dialog or a menu or change the
    // field, since all that they need from the environment is gone.
    for (int id : {CtxCmdPopup, CtxCmdEdit, CtxCmdClipClear, CtxCmdCopy, CtxCmdCut,
                   CtxCmdPasteBefore, CtxCmdPasteAfter, CtxCmdNewBefore, CtxCmdNewAfter})
        EXPECT_TRUE(h.SendMenu(id)) << id;
    EXPECT_TRUE(modal.dialogs.empty());
    EXPECT_TRUE(modal.popups.empty());
    EXPECT_EQ(h.Field(), (Strs{"a"}));
    // Removing needs no environment.
    EXPECT_TRUE(h.SendMenu(CtxCmdDelete));
    EXPECT_EQ(h.Field(), (Strs{"(missing)"}));
}

TEST_F(ObjArrayList, AReleasedComponentLeavesAWorkingListThatTellsNobody) {
    h.CreateWith({"a", "b"});
    // Releases the component while its window stays. Delete then still takes the line off the
    // list, but the chunk keeps both entries and the owner hears nothing.
    h.prop.Reset();
    h.Select({0});
    EXPECT_TRUE(h.SendMenu(CtxCmdDelete));
    EXPECT_EQ(h.Shown(), (Strs{"b"}));
    EXPECT_EQ(h.Field(), (Strs{"a", "b"})) << "nobody writes any more";
    EXPECT_EQ(h.owner.Kinds(), "");
}

// ---- the selection the commands take --------------------------------------

// The list finds its selected lines from the select and deselect events it
// hears; the toolkit selects ranges, all lines and a clicked line (deselecting
// the others) without telling line by line. Whatever the user did, a command
// takes exactly the lines selected on screen, also after the command before.
enum class Step { Click, CtrlClick, ShiftClick, CtrlA, Down, ShiftDown, ShiftUp, ShiftEnd };

struct SelectionCase {
    const char* name;
    // The number belongs to the click steps and names the line to click. The steps made with keys
    // start from the current line and ignore it, so they carry 0.
    std::vector<std::pair<Step, long>> steps;
    std::vector<long> selected;  // on screen after the steps
    int key;                     // the command's key, with its modifiers
    int modifiers;
};

std::ostream& operator<<(std::ostream& os, const SelectionCase& c) { return os << c.name; }

const Strs kSix = {"e0", "e1", "e2", "e3", "e4", "e5"};

const SelectionCase kSelectionCases[] = {
    {"shift_click_range_cut",
     {{Step::Click, 0}, {Step::ShiftClick, 2}},
     {0, 1, 2},
     'X',
     wxMOD_CONTROL},
    {"shift_end_range_delete",
     {{Step::Click, 1}, {Step::ShiftEnd, 0}},
     {1, 2, 3, 4, 5},
     WXK_DELETE,
     0},
    // The generic list of this toolkit takes no Ctrl+A: the selection stays.
    {"ctrl_a_copy", {{Step::Click, 1}, {Step::CtrlA, 0}}, {1}, 'C', wxMOD_CONTROL},
    {"ctrl_click_toggles_copy",
     {{Step::Click, 1}, {Step::CtrlClick, 3}, {Step::CtrlClick, 0}, {Step::CtrlClick, 1}},
     {0, 3},
     'C',
     wxMOD_CONTROL},
    {"ctrl_click_off_in_a_range_cut",
     {{Step::Click, 0}, {Step::ShiftClick, 3}, {Step::CtrlClick, 1}},
     {0, 2, 3},
     'X',
     wxMOD_CONTROL},
    {"shift_click_after_toggles_cut",
     {{Step::Click, 0}, {Step::CtrlClick, 3}, {Step::ShiftClick, 2}},
     {0, 2, 3},
     'X',
     wxMOD_CONTROL},
    {"clicks_then_range_upwards_cut",
     {{Step::Click, 0}, {Step::Click, 3}, {Step::ShiftClick, 1}},
     {1, 2, 3},
     'X',
     wxMOD_CONTROL},
    // The click tells of one deselected line and of "the others"; the range
    // then selects as many lines as went: a count alone cannot tell the
    // selections apart.
    {"toggles_click_then_range_cut",
     {{Step::Click, 0},
      {Step::CtrlClick, 2},
      {Step::CtrlClick, 3},
      {Step::Click, 1},
      {Step::ShiftClick, 3}},
     {1, 2, 3},
     'X',
     wxMOD_CONTROL},
    {"click_after_a_range_copy",
     {{Step::Click, 0}, {Step::ShiftClick, 2}, {Step::Click, 3}},
     {3},
     'C',
     wxMOD_CONTROL},
    {"down_after_a_range_delete",
     {{Step::Click, 0}, {Step::ShiftClick, 2}, {Step::Down, 0}},
     {3},
     WXK_DELETE,
     0},
    {"shift_up_shrinking_a_range_cut",
     {{Step::Click, 0}, {Step::ShiftDown, 0}, {Step::ShiftDown, 0}, {Step::ShiftUp, 0}},
     {0, 1},
     'X',
     wxMOD_CONTROL},
    {"shift_down_after_toggles_delete",
     {{Step::Click, 0}, {Step::CtrlClick, 2}, {Step::ShiftDown, 0}},
     {0, 2, 3},
     WXK_DELETE,
     0},
};

class ObjArraySelection : public ObjArrayGesture,
                          public ::testing::WithParamInterface<SelectionCase> {
protected:
    // The loop runs after each step, for clicks inside ClickAt and for keys at the end here, so
    // that the list has heard one gesture before the next begins.
    void Run(Step step, long line) {
        switch (step) {
            case Step::Click: ClickAt(line, wxMOD_NONE); return;
            case Step::CtrlClick: ClickAt(line, wxMOD_CONTROL); return;
            case Step::ShiftClick: ClickAt(line, wxMOD_SHIFT); return;
            case Step::CtrlA: sim.Char('A', wxMOD_CONTROL); break;
            case Step::ShiftDown: sim.Char(WXK_DOWN, wxMOD_SHIFT); break;
            case Step::ShiftEnd: sim.Char(WXK_END, wxMOD_SHIFT); break;
            case Step::ShiftUp: sim.Char(WXK_UP, wxMOD_SHIFT); break;
            case Step::Down: sim.Char(WXK_DOWN); break;
        }
        Pump(50);
    }
    // A simulated click takes no modifiers, so Ctrl and Shift are held down as real keys around
    // it. They must be released again, or they would change the meaning of the keys and clicks
    // that follow.
    void ClickAt(long line, int modifiers) {
        MoveTo(LineOnScreen(h.list, line));
        if (modifiers & wxMOD_CONTROL) sim.KeyDown(WXK_CONTROL);
        if (modifiers & wxMOD_SHIFT) sim.KeyDown(WXK_SHIFT);
        sim.MouseClick();
        if (modifiers & wxMOD_SHIFT) sim.KeyUp(WXK_SHIFT);
        if (modifiers & wxMOD_CONTROL) sim.KeyUp(WXK_CONTROL);
        Pump(50);
    }
    // The entries of the lines selected on screen, as the toolkit holds them.
    Strs SelectedEntries() const {
        // Reads the lines as they are at the time of the call. What a command is expected to take
        // must therefore be fetched before its key is pressed.
        Strs out;
        for (long line : Selected()) out.push_back(h.Shown()[std::size_t(line)]);
        return out;
    }
    Strs WithoutSelected() const {
        Strs out = h.Shown();
        const std::vector<long> lines = Selected();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) out.erase(out.begin() + *it);
        return out;
    }
};

TEST_P(ObjArraySelection, CommandsTakeExactlyTheLinesSelectedOnScreen) {
    const SelectionCase& c = GetParam();
    h.Create(ObjArrayHarness::Desc(), ChunkBuilder().Strs("targets", kSix).Build());
    h.env.ClipPutStrings({"old"});
    FocusOn();
    for (const auto& step : c.steps) Run(step.first, step.second);
    // Keeps the two questions apart: a failure here means that the gestures selected something
    // else than planned, a failure further down means that the command took the wrong lines.
    ASSERT_EQ(Selected(), c.selected) << "the gestures selected what the case says";

    const Strs taken = SelectedEntries();
    // A copy keeps all lines, while Cut and Delete leave those not selected. Delete in turn must
    // not touch the clipboard, which then still holds "old".
    const Strs kept = c.key == 'C' ? h.Shown() : WithoutSelected();
    const Strs clip = c.key == WXK_DELETE ? Strs{"old"} : taken;
    sim.Char(c.key, c.modifiers);
    ASSERT_TRUE(WaitFor([&] { return h.Field() == kept && h.env.ClipStrings() == clip; }))
        << "the command took other lines than those selected";

    // The lines selected after the command (the toolkit keeps those below
    // the new count) are what the next copy takes.
    const Strs next = SelectedEntries();
    // The clipboard still has the result of the first command, so the wait ends when this copy has
    // put there what is selected now. If nothing is selected any more, the copy empties the
    // clipboard, which matches an empty expectation.
    sim.Char('C', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return h.env.ClipStrings() == next; }))
        << "a copy after the command took other lines than those selected";
    EXPECT_EQ(h.Field(), kept);
}

INSTANTIATE_TEST_SUITE_P(Table, ObjArraySelection, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Move up and Move down ("reorder") --------------------------------------

const Strs kFive = {"a", "b", "c", "d", "e"};
// The ids of the two moves as menu commands. The same numbers are expected in the context menu and
// can be sent to the list directly.
constexpr int kMoveUp = 100;
constexpr int kMoveDown = 101;

class ObjArrayMove : public ObjArrayGesture {
protected:
    // The notices are cleared after each creation, because one test may create the list twice and
    // counts only what follows.
    void CreateMoving(bool on, const Strs& entries = kFive) {
        h.Create(ObjArrayHarness::Desc().Str("reorder", {on ? "true" : "false"}),
                 ChunkBuilder().Str("actor", {"hero"}).Strs("targets", entries).Build());
        h.owner.Clear();
        FocusOn();
    }
    Strs EntriesAt(const std::vector<long>& lines) const {
        Strs out;
        for (long line : lines) out.push_back(h.Shown()[std::size_t(line)]);
        return out;
    }
    // What the next command takes is what is selected on screen.
    void ExpectCopyTakes(const std::vector<long>& lines) {
        // The clipboard is emptied before the key, so an older copy cannot satisfy the wait. For
        // the same reason lines must not be empty: the comparison would hold at once, before the
        // copy had run.
        const Strs want = EntriesAt(lines);
        h.env.clip.clear();
        sim.Char('C', wxMOD_CONTROL);
        EXPECT_TRUE(WaitFor([&] { return h.env.ClipStrings() == want; }))
            << "a copy took other lines than those selected";
    }
};

// One press of Alt+Up or Alt+Down on {"a", "b", "c", "d", "e"}.
struct MoveCase {
    const char* name;
    std::vector<long> selected;
    int key;
    Strs after;
    std::vector<long> selectedAfter;
};

std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }

const MoveCase kMoveCases[] = {
    {"up_one", {2}, WXK_UP, {"a", "c", "b", "d", "e"}, {1}},
    {"down_one", {2}, WXK_DOWN, {"a", "b", "d", "c", "e"}, {3}},
    {"up_at_the_top", {0}, WXK_UP, kFive, {0}},
    {"down_at_the_bottom", {4}, WXK_DOWN, kFive, {4}},
    {"up_with_nothing_selected", {}, WXK_UP, kFive, {}},
    {"down_with_everything_selected", {0, 1, 2, 3, 4}, WXK_DOWN, kFive, {0, 1, 2, 3, 4}},
    {"up_a_block", {2, 3}, WXK_UP, {"a", "c", "d", "b", "e"}, {1, 2}},
    {"up_lines_apart", {1, 3}, WXK_UP, {"b", "a", "d", "c", "e"}, {0, 2}},
    {"down_lines_apart", {0, 2}, WXK_DOWN, {"b", "a", "d", "c", "e"}, {1, 3}},
    {"up_the_block_at_the_top_stays", {0, 1, 3}, WXK_UP, {"a", "b", "d", "c", "e"}, {0, 1, 2}},
    {"down_the_block_at_the_bottom_stays",
     {1, 3, 4},
     WXK_DOWN,
     {"a", "c", "b", "d", "e"},
     {2, 3, 4}},
};

class ObjArrayMoveKey : public ObjArrayMove, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ObjArrayMoveKey, MovesTheSelectedEntriesWithTheirSelection) {
    const MoveCase& c = GetParam();
    CreateMoving(true);
    for (long line : c.selected)
        h.list->SetItemState(line, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_EQ(Selected(), c.selected);

    sim.Char(c.key, wxMOD_ALT);
    // Rows that expect no change cannot be waited for, so for them the fixed pause below is what
    // gives an unwanted move time to happen.
    const bool changes = c.after != kFive;
    if (changes) {
        ASSERT_TRUE(WaitFor([&] { return h.Field() == c.after; }));
    }
    Pump(100);
    EXPECT_EQ(h.Field(), c.after);
    EXPECT_EQ(h.Shown(), c.after);
    EXPECT_EQ(Selected(), c.selectedAfter) << "the selection moved with the entries";
    EXPECT_EQ(h.owner.Kinds(), changes ? "modified,updated" : "") << "one notice per move";
    EXPECT_TRUE(modal.popups.empty());
    if (!c.selectedAfter.empty()) ExpectCopyTakes(c.selectedAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, ObjArrayMoveKey, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjArrayMove, AltArrowsMoveEntriesOnlyWithTheKey) {
    const struct {
        int key;
        Strs moved;
    } presses[] = {{WXK_UP, {"a", "c", "b", "d", "e"}}, {WXK_DOWN, {"a", "b", "d", "c", "e"}}};
    for (const auto& p : presses) {
        CreateMoving(false);
        ClickLine(2);
        sim.Char(p.key, wxMOD_ALT);
        Pump(200);
        EXPECT_EQ(h.Field(), kFive);
        EXPECT_EQ(h.owner.Kinds(), "");
        // The ids are no command of the list's then, as any other id.
        h.Select({2});
        // Without "reorder" the id is consumed like other ids without a command, but it moves
        // nothing and no notice is sent.
        EXPECT_TRUE(h.SendMenu(p.key == WXK_UP ? kMoveUp : kMoveDown));
        EXPECT_EQ(h.Field(), kFive);
        EXPECT_EQ(h.owner.Kinds(), "");

        CreateMoving(true);
        ClickLine(2);
        sim.Char(p.key, wxMOD_ALT);
        EXPECT_TRUE(WaitFor([&] { return h.Field() == p.moved; }));
    }
}

// Four entries: every line is in view, for the clicks.
const Strs kFour = {"a", "b", "c", "d"};

TEST_F(ObjArrayMove, ClickedLinesMoveStepByStepUntilTheyReachTheTop) {
    CreateMoving(true, kFour);
    ClickLine(2);
    MoveTo(LineOnScreen(h.list, 3));
    sim.KeyDown(WXK_CONTROL);
    sim.MouseClick();
    sim.KeyUp(WXK_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return Selected() == std::vector<long>{2, 3}; }));

    // "c" and "d" first pass "b" and then "a", always together and in their own order.
    const Strs steps[] = {{"a", "c", "d", "b"}, {"c", "d", "a", "b"}};
    for (const Strs& step : steps) {
        sim.Char(WXK_UP, wxMOD_ALT);
        ASSERT_TRUE(WaitFor([&] { return h.Field() == step; }));
    }
    // At the top: one more press moves nothing and tells nobody.
    sim.Char(WXK_UP, wxMOD_ALT);
    Pump(200);
    EXPECT_EQ(h.Field(), steps[1]);
    // Three presses but only two moves, so two notices of each kind: the press at the top has sent
    // none.
    EXPECT_EQ(h.owner.Count("modified"), 2);
    EXPECT_EQ(h.owner.Count("updated"), 2);
    EXPECT_EQ(Selected(), (std::vector<long>{0, 1}));
    // A cut takes what is selected on screen.
    sim.Char('X', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return h.env.ClipStrings() == Strs{"c", "d"}; }));
    EXPECT_EQ(h.Field(), (Strs{"a", "b"}));
}

TEST_F(ObjArrayMove, TheCursorLineGoesWithItsEntry) {
    CreateMoving(true, kFour);
    ClickLine(3);
    sim.Char(WXK_UP, wxMOD_ALT);
    ASSERT_TRUE(WaitFor([&] { return h.Field() == Strs{"a", "b", "d", "c"}; }));
    EXPECT_EQ(Selected(), std::vector<long>{2});
    // Up goes on from the moved entry's line, not from where it was.
    sim.Char(WXK_UP);
    ASSERT_TRUE(WaitFor([&] { return Selected() == std::vector<long>{1}; }))
        << "the cursor line stayed behind";
}

TEST_F(ObjArrayMove, TheMenuOffersTheMovesThatCanMoveAfterTheStandardItems) {
    // Without the key: the standard items only.
    CreateMoving(false, kFour);
    MoveTo(LineOnScreen(h.list, 2));
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return !modal.popups.empty(); }));
    const std::vector<int> plain = modal.popups[0].ids;
    EXPECT_EQ(std::count(plain.begin(), plain.end(), kMoveUp), 0);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), kMoveDown), 0);
    EXPECT_EQ(plain.size(), 9u);

    CreateMoving(true, kFour);
    // The two moves come after the nine standard items, so in the list of labels they have the
    // positions 9 and 10.
    std::vector<int> ids = {CtxCmdEdit,        CtxCmdCopy,       CtxCmdCut,
                            CtxCmdPasteBefore, CtxCmdPasteAfter, CtxCmdDelete,
                            CtxCmdClipClear,   CtxCmdNewBefore,  CtxCmdNewAfter};
    ids.push_back(kMoveUp);
    ids.push_back(kMoveDown);
    // The fatal checks in here leave only the lambda. The test therefore checks again that a menu
    // was recorded before it reads the first one.
    const auto rightClick = [&](long line) {
        modal.popups.clear();
        MoveTo(LineOnScreen(h.list, line));
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
        ASSERT_TRUE(WaitFor([&] { return !modal.popups.empty(); }));
        Pump(100);
        ASSERT_EQ(modal.popups.size(), 1u);
        EXPECT_EQ(modal.popups[0].ids, ids);
    };

    // Armed before the click, as the menu takes its answer the moment it opens. The move then runs
    // on the line that the right press has just selected.
    modal.Choose(kMoveDown);
    rightClick(0);
    ASSERT_FALSE(modal.popups.empty());
    const PopupCall first = modal.popups[0];
    ASSERT_EQ(first.labels.size(), ids.size());
    EXPECT_EQ(first.labels[9], "Move &up\tAlt+Up");
    EXPECT_EQ(first.labels[10], "Move d&own\tAlt+Down");
    EXPECT_EQ(first.disabled, std::vector<int>{kMoveUp}) << "the top line cannot go up";
    ASSERT_TRUE(WaitFor([&] { return h.Field() == Strs{"b", "a", "c", "d"}; }));
    EXPECT_EQ(Selected(), std::vector<long>{1});

    // The last line is pressed now: "d" moves up past "c", and this time Move down is the item
    // that is disabled.
    modal.Choose(kMoveUp);
    rightClick(3);
    ASSERT_FALSE(modal.popups.empty());
    EXPECT_EQ(modal.popups[0].disabled, std::vector<int>{kMoveDown});
    ASSERT_TRUE(WaitFor([&] { return h.Field() == Strs{"b", "a", "d", "c"}; }));
    EXPECT_EQ(Selected(), std::vector<long>{2});
    EXPECT_EQ(h.owner.Count("modified"), 2);

    // Nothing selected: neither can move (the keyboard's menu, no line pressed).
    h.Select({});
    modal.popups.clear();
    sim.Char(WXK_F10, wxMOD_SHIFT);
    ASSERT_TRUE(WaitFor([&] { return !modal.popups.empty(); }));
    EXPECT_EQ(modal.popups[0].disabled, (std::vector<int>{kMoveUp, kMoveDown}));
}

// Many lines apart change the selection at more places than a few: it is
// made anew then, and must come out the same.
TEST_F(ObjArrayMove, ManyLinesApartMoveTogetherWithTheirSelection) {
    Strs entries, after;
    std::vector<long> odd, even;
    for (int i = 0; i < 600; ++i) entries.push_back("e" + std::to_string(i));
    // Builds the expected order by swapping each pair: e1, e0, e3, e2 and so on. The odd lines are
    // selected and must end on the even ones, so all 300 selected lines change their number.
    for (int i = 0; i < 600; i += 2) {
        after.push_back(entries[std::size_t(i) + 1]);
        after.push_back(entries[std::size_t(i)]);
        odd.push_back(i + 1);
        even.push_back(i);
    }
    CreateMoving(true, entries);
    for (long line : odd) h.list->SetItemState(line, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    sim.Char(WXK_UP, wxMOD_ALT);
    ASSERT_TRUE(WaitFor([&] { return h.Field() == after; }));
    EXPECT_EQ(Selected(), even);
    EXPECT_EQ(h.owner.Kinds(), "modified,updated");
    ExpectCopyTakes(even);

    // Moving the same entries down again undoes the swap, which shows that the selection made anew
    // is complete and not only right at the places looked at.
    sim.Char(WXK_DOWN, wxMOD_ALT);
    ASSERT_TRUE(WaitFor([&] { return h.Field() == entries; }));
    EXPECT_EQ(Selected(), odd);
    ExpectCopyTakes(odd);
}
// ---- "fit" -------------------------------------------------------------------

// Lines pasted one by one with Ctrl+V, then cut and deleted with the keys, in
// a list whose description has "fit" (or not).
struct FitCase {
    const char* fit;  // the key's value; null: no key
    // A key below the number of lines in the first size counts as 0 here, because the list never
    // gets smaller than it started.
    int most;         // the most lines the list grows to show; 0: it keeps its size
};
// A key of fewer lines than the first size shows changes nothing either.
const FitCase kFitCases[] = {{nullptr, 0}, {"0", 0}, {"8", 8}, {"2", 0}};

class ObjArrayFit : public ObjArrayList, public ::testing::WithParamInterface<FitCase> {
protected:
    // The lines are drawn in a child of the list. Its client height is what decides how many fit,
    // as the list's own size includes the border.
    wxWindow* LinesWindow() const { return h.list->GetChildren().front(); }
    // Lines whose whole height lies inside the lines window as it is scrolled.
    int LinesInView() const {
        // GetBottom is the last pixel row of the line itself, so it must be less than the height:
        // in a window 80 pixels high, a line ending at row 79 is counted and one ending at row 80
        // is not.
        const int height = LinesWindow()->GetClientSize().y;
        int shown = 0;
        for (long line = 0; line < h.list->GetItemCount(); ++line) {
            wxRect r;
            if (h.list->GetItemRect(line, r) && r.y >= 0 && r.GetBottom() < height) ++shown;
        }
        return shown;
    }
    // The field changes before the layout has settled, hence the short pause after the wait and
    // before sizes are read.
    void ExpectLines(std::size_t lines, const char* key) {
        ASSERT_TRUE(WaitFor([&] { return h.Field().size() == lines; })) << key;
        Pump(30);
    }
};

TEST_P(ObjArrayFit, TheListGrowsToItsLinesUpToTheKeyAndShrinksBackAsTheyGo) {
    const FitCase& c = GetParam();
    ChunkBuilder desc = ObjArrayHarness::Desc();
    if (c.fit) desc.Str("fit", {c.fit});
    h.Create(desc, ChunkBuilder().Str("actor", {"hero"}).Strs("targets", {"a"}).Build());
    EXPECT_TRUE(h.env.handler.reports.empty()) << h.env.handler.reports.front().rendered;
    const wxSize first = h.list->GetSize();
    wxRect line;
    ASSERT_TRUE(h.list->GetItemRect(0, line));
    // The lines the first size has room for.
    const int firstShown = LinesWindow()->GetClientSize().y / line.height;
    // The row with the key "2" depends on this: it expects no growth because two lines fit from
    // the start.
    ASSERT_GE(firstShown, 2);

    h.list->SetFocus();
    ASSERT_TRUE(WaitFor([&] {
        return wxWindow::FindFocus() &&
               (wxWindow::FindFocus() == h.list || wxWindow::FindFocus()->GetParent() == h.list);
    }));
    wxUIActionSimulator sim;
    // Index n holds the height with n + 1 lines. The height before the latest paste is therefore
    // at lines - 2, and the one for 7 lines at index 6.
    std::vector<int> heights = {first.y};  // the height with n + 1 lines
    // Goes up to 11 lines, three more than the largest key, so that growing, stopping and
    // scrolling are all passed through.
    for (int lines = 2; lines <= 11; ++lines) {
        h.env.ClipPutStrings({"p"});
        h.Select({0});
        sim.Char('V', wxMOD_CONTROL);
        ExpectLines(std::size_t(lines), "Ctrl+V");
        heights.push_back(h.list->GetSize().y);
        SCOPED_TRACE(lines);
        EXPECT_EQ(h.list->GetSize(), h.list->GetMinSize()) << "laid out at the size it asks for";
        if (c.most == 0) {
            // (With a key, lines past the first size widen it by the scroll bar.)
            EXPECT_EQ(h.list->GetSize().y, first.y) << "the first height is kept";
            continue;
        }
        // With the key "8" all lines are in view up to 8, and 8 of them stay in view with 9, 10
        // and 11 lines. While the first size has more room than the key asks for, that room is the
        // limit.
        EXPECT_EQ(LinesInView(), std::min(lines, std::max(firstShown, c.most)));
        if (lines <= firstShown) {
            EXPECT_EQ(heights.back(), first.y);
        } else if (lines <= c.most) {
            EXPECT_GT(heights.back(), heights[std::size_t(lines) - 2]);
        } else {
            EXPECT_EQ(heights.back(), heights[std::size_t(lines) - 2]) << "past the key it scrolls";
        }
    }

    // Cut and Delete take lines away: the list shrinks with them.
    h.Select({0, 1, 2, 3});
    sim.Char('X', wxMOD_CONTROL);
    ExpectLines(7, "Ctrl+X");
    EXPECT_EQ(h.list->GetSize().y, heights[6]);
    h.Select({0, 1, 2, 3, 4, 5});
    sim.Char(WXK_DELETE);
    ExpectLines(1, "Delete");
    EXPECT_EQ(h.list->GetSize(), first);
    EXPECT_EQ(LinesInView(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ObjArrayFit, ::testing::ValuesIn(kFitCases), [](const auto& info) {
    return std::string("fit_") + (info.param.fit ? info.param.fit : "none");
});
// ---- the name dialog's completion ("autocomplete") --------------------------

// The host's dialog shown for real (no seam answers it), typed into with
// real keys.
class ObjArrayCompletion : public ::testing::Test {
protected:
    // The test needs the real dialog. If something still answered it through the seam, no window
    // would open for the driver; a fatal failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_EQ(qvl_CGuiUtilStdDlg::s_comboBoxSeam, nullptr); }

    // "le" the only entry, selected; the resource offers three names.
    void CreateCompleting(const char* key) {
        // Two of the three names begin with "lev", the text there will be after typing, and "door"
        // does not. So the offers show both the filtering and, as lever_east is written last, the
        // sorting.
        tree.Write("hero.qvl", "name lever_west;\nname door;\ngroup { name lever_east; };\n");
        h.env.lookup["conv:hero_res"] = tree.At("hero.qvl");
        h.owner.chunks["hero"] = ChunkBuilder().Str("res", {"hero_res"}).Build();
        ChunkBuilder desc = ObjArrayHarness::Desc();
        if (key) desc.Str("autocomplete", {key});
        h.Create(desc, ChunkBuilder().Str("actor", {"hero"}).Strs("targets", {"le"}).Build());
        h.Select({0});
        h.owner.Clear();
    }

    struct Seen {
        bool completes = false;            // the entry had names to complete from
        std::vector<std::string> offered;  // the popup's names after typing
        std::string chosen;                // the text after Down, Down, Enter
        bool endedByChoice = false;        // that Enter ended the dialog
    };

    // Runs the command; in its dialog types "v" after the start, then picks
    // the second offer with Down, Down and Enter, and confirms with Enter.
    Seen TypeAndChoose(int cmd) {
        // The driver's function runs while SendMenu is still waiting for the dialog, so it can
        // fill seen by reference before this function returns it.
        Seen seen;
        ModalDriver driver([&](wxDialog& dialog) {
            auto* combo = dynamic_cast<wxComboBox*>(dialog.FindWindow("qvl_combo_dialog_value"));
            ASSERT_NE(combo, nullptr);
            seen.completes = ComboCompletes(combo);
            // Activated as a window manager activates a new dialog (the
            // test display has none): GTK completes only in a window that
            // has the keyboard.
            dialog.Raise();
            Pump(100);
            wxUIActionSimulator sim;
            // Moves the caret behind the "le" the dialog starts with and drops any selection, so
            // that "v" is appended and does not replace the text.
            sim.Char(WXK_END);
            Pump();
            sim.Text("v");
            ASSERT_TRUE(WaitFor([&] { return combo->GetValue() == "lev"; }));
            // The result is not checked, because without completion no popup ever comes. The list
            // of offers is then empty and the part that chooses from it is skipped.
            WaitFor([&] { return CompletionPopupShown(combo); }, 1000);
            seen.offered = CompletionPopupTexts(combo);
            if (!seen.offered.empty()) {
                sim.Char(WXK_DOWN);
                Pump();
                sim.Char(WXK_DOWN);
                Pump();
                sim.Char(WXK_RETURN);
                WaitFor([&] { return !CompletionPopupShown(combo); });
                Pump(100);
                // Enter in the popup should only take over the name. If it has closed the dialog
                // as well, this is noted and the function leaves, since a further Enter would go
                // to another window.
                seen.endedByChoice = !dialog.IsModal();
                if (seen.endedByChoice) return;
                seen.chosen = combo->GetValue().utf8_string();
            }
            sim.Char(WXK_RETURN);
        });
        EXPECT_TRUE(h.SendMenu(cmd));
        EXPECT_TRUE(driver.Acted());
        EXPECT_FALSE(driver.GaveUp()) << "Enter confirmed the dialog";
        return seen;
    }

    ObjArrayHarness h;
    TempTree tree{"qvl_objarray_complete"};
};

TEST_F(ObjArrayCompletion, BothDialogsCompleteWhatIsTypedAndStoreTheChosenName) {
    struct Row {
        int cmd;
        Strs after;
    };
    const Row rows[] = {
        {CtxCmdEdit, {"lever_west"}},
        {CtxCmdNewAfter, {"le", "lever_west"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cmd);
        CreateCompleting("true");
        const Seen seen = TypeAndChoose(row.cmd);
        EXPECT_TRUE(seen.completes);
        EXPECT_EQ(seen.offered, (Strs{"lever_east", "lever_west"}));
        EXPECT_FALSE(seen.endedByChoice) << "choosing a name leaves the dialog open";
        EXPECT_EQ(seen.chosen, "lever_west");
        EXPECT_EQ(h.Field(), row.after);
        EXPECT_EQ(h.Shown(), row.after);
        EXPECT_EQ(h.owner.Kinds(), "modified,updated");
        EXPECT_TRUE(h.env.handler.reports.empty()) << h.env.handler.reports[0].rendered;
    }
}

TEST_F(ObjArrayCompletion, WithoutTheKeyTheDialogCompletesNothing) {
    // The cast gives both elements the type const char*. A bare nullptr beside a string literal
    // would leave the compiler without one type for the list.
    for (const char* key : {static_cast<const char*>(nullptr), "false"}) {
        SCOPED_TRACE(key ? key : "(no key)");
        CreateCompleting(key);
        const Seen seen = TypeAndChoose(CtxCmdEdit);
        EXPECT_FALSE(seen.completes);
        EXPECT_TRUE(seen.offered.empty());
        // Without completion the choosing is skipped and the dialog is confirmed at once with the
        // "lev" that was typed.
        EXPECT_EQ(h.Field(), Strs{"lev"}) << "the typed text, as ever";
        EXPECT_EQ(h.owner.Kinds(), "modified,updated");
        EXPECT_TRUE(h.env.handler.reports.empty()) << h.env.handler.reports[0].rendered;
    }
}

}  // namespace
