// "prop_dispatch" made by the loaded module's supplier, on real windows: the
// grid loads and stores the dispatch table, and its commands arrive as the
// toolkit delivers them (menu command events, accelerator keys, mouse
// presses, editor keys). The context menu is answered through the host's
// seam, except where a real menu is shown for the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "alloc_counter.h"
#include "chunk_util.h"
#include "gui_actor_dispatch_grid.h"
#include "gui_actor_dispatch_merge.h"
#include "gui_actor_long_value.h"
#include "gui_test.h"
#include "modal_answers.h"
#include "module_lib.h"
#include "prop_harness.h"
#include "quorvel/gui_util.h"
#include "recording_env.h"
#include "spare_keys.h"

namespace {

using namespace qvl_test;
using Strs = std::vector<std::string>;

// ---- data -----------------------------------------------------------------

// A description with the three required keys, and "rows" when given.
ChunkBuilder Desc(const char* rows = nullptr) {
    ChunkBuilder desc;
    desc.Info("desc.qvl:1:1")
        .Str("help", {"Which commands go where"})
        .Str("label", {"Dispatch"})
        .Str("field_path", {"dispatch"});
    if (rows) desc.Str("rows", {rows});
    return desc;
}

// A dispatch entry; newcmd only when given.
ChunkBuilder Entry(std::initializer_list<const char*> cmds,
                   std::initializer_list<const char*> targets, const char* newcmd = nullptr) {
    ChunkBuilder e;
    e.Str("cmds", cmds).Str("targets", targets);
    if (newcmd) e.Str("newcmd", {newcmd});
    return e;
}

// Edited data: a name field and the table "dispatch" holding the entries.
qvl_CUtilPtr<qvl_CUtilSnkChunk> Data(const std::vector<ChunkBuilder>& entries) {
    ChunkBuilder data;
    data.Str("name", {"lever"}).Subs("dispatch", entries);
    return data.Build();
}

// An entry of cmds commands c0, c1, ... and targets targets t0, t1, ...: it
// makes cmds × targets rows.
ChunkBuilder WideEntry(int cmds, int targets) {
    Strs c, t;
    for (int i = 0; i < cmds; ++i) c.push_back("c" + std::to_string(i));
    for (int i = 0; i < targets; ++i) t.push_back("t" + std::to_string(i));
    ChunkBuilder e;
    e.Strs("cmds", c).Strs("targets", t);
    return e;
}

// Five rows, each its own entry: (A, t1) ... (E, t5).
qvl_CUtilPtr<qvl_CUtilSnkChunk> FiveRows() {
    return Data({Entry({"A"}, {"t1"}), Entry({"B"}, {"t2"}), Entry({"C"}, {"t3"}),
                 Entry({"D"}, {"t4"}), Entry({"E"}, {"t5"})});
}

// The editor's standard items, as the host's three functions append them.
const std::vector<int> kMenuIds = {CtxCmdEdit,        CtxCmdCopy,       CtxCmdCut,
                                   CtxCmdPasteBefore, CtxCmdPasteAfter, CtxCmdDelete,
                                   CtxCmdClipClear,   CtxCmdNewBefore,  CtxCmdNewAfter};

// The host's standard keys of the commands that have one.
const std::map<int, std::pair<int, int>> kStdKeys = {
    {CtxCmdCopy, {'C', wxMOD_CONTROL}},
    {CtxCmdCut, {'X', wxMOD_CONTROL}},
    {CtxCmdPasteAfter, {'V', wxMOD_CONTROL}},
    {CtxCmdPasteBefore, {'V', wxMOD_CONTROL | wxMOD_SHIFT}},
    {CtxCmdNewAfter, {WXK_INSERT, wxMOD_NONE}},
    {CtxCmdNewBefore, {WXK_INSERT, wxMOD_SHIFT}},
    {CtxCmdDelete, {WXK_DELETE, wxMOD_NONE}},
};

// A clipboard that also holds an object of another kind than a chunk, as a
// careless editor might hand over.
class MixedClipEnv : public RecordingEnv {
public:
    void EnvClipGet(qvl_CUtilPtrArrayBase& chunks) override {
        RecordingEnv::EnvClipGet(chunks);
        chunks.InsertAt(1, stranger.Get());
    }
    qvl_CUtilPtr<qvl_CGuiInterfDataStr> stranger{new qvl_CGuiInterfDataStr(qvl_CUtilStr("text"))};
};

// ---- fixture --------------------------------------------------------------

class PropDispatch : public ::testing::Test, protected PropHarness {
protected:
    PropDispatch() : PropHarness("prop_dispatch") {
        // The grid's selected rows while a menu is open.
        menus.selection = [this] { return Selected(); };
    }

    void SetUp() override { NewFrame(); }

    void TearDown() override { Close(); }

    // A fresh frame and no component, for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
    }

    // Through the supplier: PropInit and PropCreateWindow.
    void Build(const ChunkBuilder& desc = Desc()) {
        ASSERT_TRUE(PropHarness::Build(*env, desc.Build()));
        grid = FindGrid();
        ASSERT_NE(grid, nullptr);
    }

    // Build, then the owner and the chunk, as the editor does.
    void Open(const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk, const ChunkBuilder& desc = Desc()) {
        Build(desc);
        Attach(owner.get(), chunk);
        // Room for every row a test clicks on, and empty cell area below them.
        grid->SetMinSize(
            wxSize(grid->GetMinSize().x, grid->GetColLabelSize() + 9 * grid->GetDefaultRowSize()));
        frame->Settle();
    }

    wxGrid* FindGrid() const { return frame->Find<wxGrid>(); }

    // The edited chunk as the data format writes it.
    std::string Written() const { return Std(qvl_CUtilSnkText::Write(data.Get())); }

    // The grid's own Dep interface, which it reports to the owner with.
    qvl_CGuiInterfDep* GridDep() const { return dynamic_cast<qvl_CGuiInterfDep*>(grid); }

    // The rows shown, each "command|target|new command".
    Strs Shown() const {
        Strs out;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            out.push_back((grid->GetCellValue(row, 0) + "|" + grid->GetCellValue(row, 1) + "|" +
                           grid->GetCellValue(row, 2))
                              .utf8_string());
        return out;
    }

    // The stored table: "dispatch=[]{...}{...}", or "(missing)".
    std::string Table() const {
        const qvl_CUtilSnkField* f = data ? data->FindField("dispatch") : nullptr;
        return f ? DumpField(f) : "(missing)";
    }

    std::vector<int> Selected() const {
        std::vector<int> rows;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            if (grid->IsInSelection(row, 0)) rows.push_back(row);
        return rows;
    }

    void Select(const std::vector<int>& rows) {
        grid->ClearSelection();
        for (const int row : rows) grid->SelectRow(row, true);
    }

    // The clipboard's chunks as dumps ("(null)" for a null one).
    Strs Clip() const {
        Strs out;
        for (const RecordingEnv::ClipItem& item : env->clip)
            if (!item.isStr) out.push_back(Dump(item.chunk.Get()));
        return out;
    }

    void PutOnClip(const std::vector<qvl_CUtilPtr<qvl_CUtilSnkChunk>>& chunks) {
        env->clip.clear();
        for (const qvl_CUtilPtr<qvl_CUtilSnkChunk>& c : chunks) {
            RecordingEnv::ClipItem item;
            item.chunk = c;
            env->clip.push_back(item);
        }
    }

    // A menu command event with id, processed by the grid as the toolkit
    // does; answers whether some handler took it.
    bool SendMenu(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(grid);
        return grid->ProcessWindowEvent(event);
    }

    // A point inside the cell, in the cell window's (scrolled) coordinates.
    wxPoint CellPoint(int row, int col) const {
        const wxRect r = grid->CellToRect(row, col);
        return grid->CalcScrolledPosition(r.GetPosition() + wxPoint(6, r.height / 2));
    }

    // A real right click at a point of the cell window.
    void RightPress(const wxPoint& at) {
        wxUIActionSimulator sim;
        sim.MouseMove(grid->GetGridWindow()->ClientToScreen(at));
        Pump(20);
        const size_t menusBefore = menus.popups.size();
        menus.rightHeld = true;
        sim.MouseDown(wxMOUSE_BTN_RIGHT);
        WaitFor([&] { return menus.popups.size() > menusBefore; }, 1000);
        if (menus.rightHeld) {
            menus.rightHeld = false;
            sim.MouseUp(wxMOUSE_BTN_RIGHT);
        }
        Pump();
    }

    // Real key presses need the focus in the grid; the toolkit may report
    // it on the grid itself or on its cell window.
    void FocusCells() {
        wxWindow* cells = grid->GetGridWindow();
        cells->SetFocus();
        ASSERT_TRUE(WaitFor([&] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus == cells || focus == grid;
        })) << "no focus";
    }

    // Opens the target cell of row by the menu's Edit, as a user does; the
    // choice editor's combo box, or null when no editor opened.
    wxComboBox* OpenTargetEditor(int row) {
        menus.Choose(CtxCmdEdit);
        RightPress(CellPoint(row, 1));
        if (!grid->IsCellEditControlShown()) return nullptr;
        wxGridCellEditor* editor = grid->GetCellEditor(row, 1);
        auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl());
        editor->DecRef();
        return combo;
    }

    static Strs ComboItems(const wxComboBox* combo) {
        Strs items;
        for (unsigned int i = 0; i < combo->GetCount(); ++i)
            items.push_back(combo->GetString(i).utf8_string());
        return items;
    }

    // The text control of the open cell editor, or null.
    wxTextCtrl* EditorText() const {
        if (!grid->IsCellEditControlShown()) return nullptr;
        wxGridCellEditor* editor =
            grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol());
        auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
        editor->DecRef();
        return text;
    }

    // The ways a user opens the cell editor.
    enum class Opening { Typing, F2, DoubleClick, MenuEdit };

    // Real keys for text: ASCII through the simulator's text (which adds
    // Shift where the character needs it), any other character as its own
    // key (it needs a key on the keyboard, see SpareKeys).
    static void TypeText(const wxString& text) {
        wxUIActionSimulator sim;
        for (const wxUniChar c : text) {
            if (c.IsAscii())
                sim.Text(wxString(c).utf8_string().c_str());
            else
                sim.Char(int(c.GetValue()));
            Pump(5);
        }
    }

    // Opens the editor of the cell the way a user does, types text with
    // real keys and ends with Enter.
    void TypeInto(int row, int col, const wxString& text, Opening how) {
        wxUIActionSimulator sim;
        switch (how) {
            case Opening::Typing:
                // The cell is made current; its first key opens the editor.
                grid->SetGridCursor(row, col);
                FocusCells();
                break;
            case Opening::F2:
                grid->SetGridCursor(row, col);
                FocusCells();
                sim.Char(WXK_F2);
                break;
            case Opening::DoubleClick:
                sim.MouseMove(grid->GetGridWindow()->ClientToScreen(CellPoint(row, col)));
                Pump(20);
                sim.MouseDblClick();
                break;
            case Opening::MenuEdit:
                menus.Choose(CtxCmdEdit);
                RightPress(CellPoint(row, col));
                break;
        }
        if (how != Opening::Typing) {
            ASSERT_TRUE(WaitFor([&] { return grid->IsCellEditControlShown(); }))
                << "the editor opened";
        }
        TypeText(text);
        Pump(50);
        sim.Char(WXK_RETURN);
    }

    std::unique_ptr<RecordingEnv> env = std::make_unique<RecordingEnv>();
    std::unique_ptr<RecordingOwner> owner = std::make_unique<RecordingOwner>();
    wxGrid* grid = nullptr;
    ModalAnswers menus;
};

// ---- loading and storing ------------------------------------------------------

TEST_F(PropDispatch, NeighbouringRowsMergeIntoEntries) {
    // Each row arrives as an entry of its own; the rewrite on load merges them.
    struct Case {
        std::vector<ChunkBuilder> rows;
        const char* stored;
    };
    const Case cases[] = {
        {{Entry({"A"}, {"t1"}), Entry({"A"}, {"t2"}), Entry({"B"}, {"t2"})},
         "dispatch=[]{cmds=[A]; targets=[t1,t2]}{cmds=[B]; targets=[t2]}"},
        {{Entry({"A"}, {"t1"}), Entry({"B"}, {"t1"}), Entry({"C"}, {"t1"})},
         "dispatch=[]{cmds=[A,B,C]; targets=[t1]}"},
        {{Entry({"A"}, {"t1"}), Entry({"B"}, {"t1"}), Entry({"A"}, {"t2"}), Entry({"B"}, {"t2"})},
         "dispatch=[]{cmds=[A,B]; targets=[t1]}{cmds=[A,B]; targets=[t2]}"},
        {{Entry({"A"}, {"t1"}), Entry({"A"}, {"t1"})}, "dispatch=[]{cmds=[A]; targets=[t1,t1]}"},
        {{Entry({"A"}, {"t1"}), Entry({"A"}, {})}, "dispatch=[]{cmds=[A]; targets=[t1]}"},
        {{Entry({"A"}, {}), Entry({"A"}, {"t1"})}, "dispatch=[]{cmds=[A]; targets=[t1]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Restart();
        Open(Data(c.rows));
        EXPECT_EQ(Table(), c.stored);
    }
}

TEST_F(PropDispatch, LoadShowsOneRowPerPairAndStoresTheGridsForm) {
    struct Case {
        const char* name;
        std::vector<ChunkBuilder> entries;
        Strs rows;
        const char* stored;
    };
    const Case cases[] = {
        {"several commands and targets with a new command",
         {Entry({"A", "B"}, {"t1", "t2"}, "X")},
         {"A|t1|X", "A|t2|X", "B|t1|X", "B|t2|X"},
         "dispatch=[]{cmds=[A]; targets=[t1,t2]; newcmd=[X]}{cmds=[B]; targets=[t1,t2]; "
         "newcmd=[X]}"},
        {"no targets",
         {Entry({"A"}, {}, "X")},
         {"A||X"},
         "dispatch=[]{cmds=[A]; targets=[]; newcmd=[X]}"},
        {"different new commands stay apart",
         {Entry({"A"}, {"t1"}, "X"), Entry({"A"}, {"t2"}, "Y")},
         {"A|t1|X", "A|t2|Y"},
         "dispatch=[]{cmds=[A]; targets=[t1]; newcmd=[X]}{cmds=[A]; targets=[t2]; newcmd=[Y]}"},
        {"a new command against none",
         {Entry({"A"}, {"t1"}), Entry({"A"}, {"t2"}, "X")},
         {"A|t1|", "A|t2|X"},
         "dispatch=[]{cmds=[A]; targets=[t1]}{cmds=[A]; targets=[t2]; newcmd=[X]}"},
        {"an entry without commands shows nothing",
         {Entry({}, {"t1"}), Entry({"B"}, {"t2"})},
         {"B|t2|"},
         "dispatch=[]{cmds=[B]; targets=[t2]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Open(Data(c.entries));
        EXPECT_EQ(Shown(), c.rows);
        EXPECT_EQ(Table(), c.stored);
        EXPECT_TRUE(env->handler.reports.empty()) << env->handler.reports[0].rendered;
        // What was stored loads again as the same rows.
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> again = data->Clone();
        prop->DepSetChunk(again.Get());
        EXPECT_EQ(Shown(), c.rows);
        EXPECT_EQ(Dump(again.Get()), Dump(data.Get()));
    }
}

// ---- a load, read the long way ---------------------------------------------

// Rows as strings, for the merge.
class RowTable : public qvl_CGuiActorDispatchRows {
public:
    int32_t RowCount() const override { return int32_t(cells.size()); }
    qvl_GuiActorDispatchRow RowAt(int32_t row) const override {
        const auto& c = cells[std::size_t(row)];
        return {c[0], c[1], c[2]};
    }
    std::vector<std::array<qvl_CUtilStr, 3>> cells;
};

// What a load of the table in data shows, reports and stores, worked out
// as the grid's rules read: every entry through an extractor, one row per
// command and target, and the whole table rewritten from the rows.
struct LongLoad {
    Strs rows;
    std::vector<std::string> reports;
    std::string stored;
};
LongLoad LoadTheLongWay(const qvl_CUtilSnkChunk* data) {
    LongLoad out;
    RecordingHandler handler;
    RowTable rows;
    const qvl_CUtilSnkField* table = data->FindField("dispatch");
    for (int32_t i = 0; i < table->m_chunks.GetCount(); ++i) {
        qvl_CUtilSnkExtract extract;
        extract.Assign(&handler, table->ChunkAt(i));
        qvl_CUtilArray<qvl_CUtilStr> cmds, targets;
        extract.ExtractStrArray(cmds, "cmds", true);
        extract.ExtractStrArray(targets, "targets", true);
        const qvl_CUtilStr newcmd = extract.ExtractStr("newcmd", false, "");
        extract.CheckForUnknown();
        for (int32_t c = 0; c < cmds.GetCount(); ++c)
            for (int32_t t = 0; t < (targets.IsEmpty() ? 1 : targets.GetCount()); ++t)
                rows.cells.push_back(
                    {cmds.RefAt(c), targets.IsEmpty() ? qvl_CUtilStr() : targets.RefAt(t), newcmd});
    }
    for (const auto& c : rows.cells)
        out.rows.push_back(std::string(c[0].GetText()) + "|" + c[1].GetText() + "|" +
                           c[2].GetText());
    for (const Report& r : handler.reports) out.reports.push_back(r.rendered + " @ " + r.Context());
    qvl_CUtilPtrArrayBase entries;
    qvl_GuiActorDispatchMerge::MergeRows(entries, rows);
    qvl_CUtilSnkField stored(qvl_CUtilStr("dispatch"));
    stored.m_chunks.TakeStorage(entries);
    out.stored = DumpField(&stored);
    return out;
}

TEST_F(PropDispatch, TrickyTablesLoadAsTheExtractorReadsThemAndStoreAsTheirRowsMerge) {
    // Entries the quick reading must hand to the extractor, tables the load
    // must rewrite, and tables in the grid's form (no infos) it may keep.
    ChunkBuilder swapped, twice, twoNewcmds, emptyNewcmd, chunkTargets, extra, noTargets;
    swapped.Str("targets", {"t1"}).Str("cmds", {"A"});
    twice.Str("cmds", {"A"}).Str("targets", {"t1"}).Str("cmds", {"B"});
    twoNewcmds.Str("cmds", {"A"}).Str("targets", {"t1"}).Str("newcmd", {"X", "Y"});
    emptyNewcmd.Str("cmds", {"A"}).Str("targets", {"t1"}).Str("newcmd", {""});
    chunkTargets.Str("cmds", {"A"}).Sub("targets", Entry({"Z"}, {"z"}));
    extra.Str("cmds", {"A"}).Str("targets", {"t1"}).Str("newcmd", {"X"}).Str("note", {"n"});
    noTargets.Str("cmds", {"A", "B"});
    const struct {
        const char* name;
        std::vector<ChunkBuilder> entries;
    } cases[] = {
        {"fields in another order", {swapped, Entry({"B"}, {"t2"})}},
        {"a key twice", {twice}},
        {"a new command of two strings", {twoNewcmds}},
        {"an empty new command", {emptyNewcmd, Entry({"A"}, {"t2"})}},
        {"a chunk among the targets", {chunkTargets}},
        {"a key more", {extra}},
        {"no targets at all", {noTargets, Entry({"B"}, {"t2"})}},
        {"duplicates", {Entry({"A"}, {"t1"}), Entry({"A"}, {"t1"}), Entry({"A"}, {"t1"})}},
        {"neighbours that merge",
         {Entry({"A"}, {"t1"}), Entry({"B"}, {"t1"}), Entry({"A", "B"}, {"t2"})}},
        {"wide entries", {WideEntry(3, 4), Entry({"c0"}, {"t4"}), WideEntry(2, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk = Data(c.entries);
        const LongLoad expected = LoadTheLongWay(chunk->Clone().Get());
        Open(chunk);
        EXPECT_EQ(Shown(), expected.rows);
        std::vector<std::string> reports;
        for (const Report& r : env->handler.reports)
            reports.push_back(r.rendered + " @ " + r.Context());
        EXPECT_EQ(reports, expected.reports);
        EXPECT_EQ(Table(), expected.stored);
        // Loaded again, now in the grid's form: the same rows and table, and
        // again as the long way has it.
        const LongLoad again = LoadTheLongWay(data->Clone().Get());
        env->handler.Clear();
        prop->DepSetChunk(data.Get());
        EXPECT_EQ(Shown(), again.rows);
        EXPECT_EQ(Table(), again.stored);
        EXPECT_EQ(Table(), expected.stored);
        EXPECT_TRUE(env->handler.reports.empty()) << env->handler.Summary();
    }
}

TEST_F(PropDispatch, AnEntryHeldElsewhereIsReplacedByTheLoadAsEver) {
    // In the grid's form already, but someone holds its first entry: the
    // load rewrites the table, and what they hold is no longer in it.
    Open(Data({Entry({"A"}, {"t1"}), Entry({"B"}, {"t2"})}));
    const std::string stored = Table();
    qvl_CUtilSnkField* table = data->FindField("dispatch");
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> held(table->ChunkAt(0));
    prop->DepSetChunk(data.Get());
    EXPECT_EQ(Table(), stored);
    EXPECT_NE(table->ChunkAt(0), held.Get());
    EXPECT_EQ(held->RefGetCount(), 1) << "the table let go of it";
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
}

TEST_F(PropDispatch, ATableOfExactlyTheRowsShownLoadsWholeAndStoresTheSameTwice) {
    constexpr int kRowsShown = qvl_CGuiActorDispatchGrid::kMaxRows;
    // A million rows from one entry: shown whole, taken apart into one entry
    // per command, and that table kept as it is by the next load.
    Open(Data({WideEntry(1000, kRowsShown / 1000)}));
    ASSERT_EQ(grid->GetNumberRows(), kRowsShown);
    EXPECT_EQ(env->handler.Count("gui/actor/dispatch.table_partial"), 0);
    const qvl_CUtilSnkField* table = data->FindField("dispatch");
    ASSERT_EQ(table->m_chunks.GetCount(), 1000);
    const std::string stored = Table();
    EXPECT_EQ(stored, LoadTheLongWay(Data({WideEntry(1000, kRowsShown / 1000)}).Get()).stored);
    prop->DepSetChunk(data.Get());
    ASSERT_EQ(grid->GetNumberRows(), kRowsShown);
    EXPECT_EQ(grid->GetCellValue(kRowsShown - 1, 0), "c999");
    EXPECT_EQ(Table(), stored);
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
}

TEST_F(PropDispatch, AnEmptyOrMissingTableShowsNoRowsAndIsNotWritten) {
    const struct {
        const char* name;
        qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk;
    } cases[] = {
        {"empty table", Data({})},
        {"no table", ChunkBuilder().Str("name", {"lever"}).Build()},
        {"no chunk", qvl_CUtilPtr<qvl_CUtilSnkChunk>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        const std::string before = Dump(c.chunk.Get());
        Open(c.chunk);
        EXPECT_EQ(grid->GetNumberRows(), 0);
        EXPECT_EQ(Dump(c.chunk.Get()), before);
        EXPECT_TRUE(env->handler.reports.empty());
    }
}

TEST_F(PropDispatch, ProblemsInAnEntryAreReportedAndWhatCouldBeReadIsShown) {
    ChunkBuilder odd;
    odd.Str("cmds", {"A"}).Str("comment", {"why"}, "data.qvl:3:5");
    Open(Data({odd, Entry({"B"}, {"t2"})}));
    EXPECT_EQ(Shown(), (Strs{"A||", "B|t2|"}));
    EXPECT_EQ(env->handler.Count("util/snk/extract.missing_key"), 1);
    ASSERT_EQ(env->handler.Count("util/snk/extract.unknown_key"), 1);
    EXPECT_EQ(env->handler.CountText("\"targets\""), 1);
    EXPECT_EQ(env->handler.CountText("\"comment\""), 1);
}

TEST_F(PropDispatch, LoadingTellsTheOwnerNothingAnEditTellsItBothInOrder) {
    Open(Data({Entry({"A"}, {"t1"}), Entry({"A"}, {"t2"})}));
    EXPECT_EQ(Table(), "dispatch=[]{cmds=[A]; targets=[t1,t2]}") << "the load rewrote it";
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();

    std::vector<std::string> seenAtModified;
    owner->onModified = [&](qvl_CGuiInterfDep*) { seenAtModified.push_back(Table()); };
    // Edit the second row's command through the cell editor with real keys.
    menus.Choose(CtxCmdEdit);
    RightPress(CellPoint(1, 0));
    ASSERT_NE(EditorText(), nullptr) << "the edit item opened the cell editor";
    EXPECT_EQ(grid->GetGridCursorRow(), 1);
    wxUIActionSimulator sim;
    EditorText()->SelectAll();
    sim.Text("B");
    ASSERT_TRUE(WaitFor([&] { return EditorText() && EditorText()->GetValue() == "B"; }));
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !owner->events.empty(); }));
    Pump();

    EXPECT_EQ(Shown(), (Strs{"A|t1|", "B|t2|"}));
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    for (const RecordingOwner::Event& e : owner->events) EXPECT_EQ(e.dep, GridDep());
    EXPECT_EQ(seenAtModified, Strs{"dispatch=[]{cmds=[A]; targets=[t1]}{cmds=[B]; targets=[t2]}"});
}

// ---- context commands by id ------------------------------------------------------

TEST_F(PropDispatch, EachContextCommandActsOnTheSelection) {
    struct Case {
        int id;
        std::vector<int> selection;
        Strs rows;      // shown afterwards; "P|p1|" is the clipboard's entry
        Strs clip;      // the clipboard afterwards
        int stores;     // owner notifications of modified
        int editorRow;  // the row whose command cell is being edited, or -1
        bool handled = true;
    };
    const Strs five = {"A|t1|", "B|t2|", "C|t3|", "D|t4|", "E|t5|"};
    const std::string pasted = "cmds=[P]; targets=[p1]";
    const Case cases[] = {
        {CtxCmdClipClear, {1}, five, {}, 0, -1},
        {CtxCmdCopy, {1, 3}, five, {"cmds=[B]; targets=[t2]", "cmds=[D]; targets=[t4]"}, 0, -1},
        {CtxCmdCut,
         {1, 3},
         {"A|t1|", "C|t3|", "E|t5|"},
         {"cmds=[B]; targets=[t2]", "cmds=[D]; targets=[t4]"},
         1,
         -1},
        {CtxCmdPasteBefore,
         {2, 3, 4},
         {"A|t1|", "B|t2|", "P|p1|", "C|t3|", "D|t4|", "E|t5|"},
         {pasted},
         1,
         -1},
        {CtxCmdPasteAfter,
         {2, 3, 4},
         {"A|t1|", "B|t2|", "C|t3|", "D|t4|", "E|t5|", "P|p1|"},
         {pasted},
         1,
         -1},
        {CtxCmdPasteBefore,
         {},
         {"A|t1|", "B|t2|", "C|t3|", "D|t4|", "E|t5|", "P|p1|"},
         {pasted},
         1,
         -1},
        {CtxCmdPasteAfter,
         {},
         {"P|p1|", "A|t1|", "B|t2|", "C|t3|", "D|t4|", "E|t5|"},
         {pasted},
         1,
         -1},
        {CtxCmdNewBefore,
         {2, 3, 4},
         {"A|t1|", "B|t2|", "||", "C|t3|", "D|t4|", "E|t5|"},
         {pasted},
         1,
         2},
        {CtxCmdNewAfter,
         {2, 3, 4},
         {"A|t1|", "B|t2|", "C|t3|", "||", "D|t4|", "E|t5|"},
         {pasted},
         1,
         3},
        {CtxCmdNewBefore, {}, {"||", "A|t1|", "B|t2|", "C|t3|", "D|t4|", "E|t5|"}, {pasted}, 1, 0},
        {CtxCmdNewAfter, {}, {"||", "A|t1|", "B|t2|", "C|t3|", "D|t4|", "E|t5|"}, {pasted}, 1, 0},
        {CtxCmdDelete, {2, 3, 4}, {"A|t1|", "B|t2|"}, {pasted}, 1, -1},
        {CtxCmdDelete, {}, five, {pasted}, 0, -1, false},
    };
    // Each case arrives three ways: as a menu command event, chosen from the
    // context menu opened with a real right click on a selected row, and as
    // the standard key.
    enum class Route { MenuEvent, ContextMenu, Key };
    const struct {
        Route route;
        const char* name;
    } routes[] = {{Route::MenuEvent, "menu event"},
                  {Route::ContextMenu, "context menu"},
                  {Route::Key, "key"}};
    for (const auto& r : routes) {
        for (const Case& c : cases) {
            const auto key = kStdKeys.find(c.id);
            if (r.route == Route::Key && key == kStdKeys.end()) continue;
            // A key the grid leaves goes on to the toolkit's own handling (an
            // unused Delete there starts editing the current cell).
            if (r.route == Route::Key && !c.handled) continue;
            // A right click always lands on a row, which it selects first.
            if (r.route == Route::ContextMenu && c.selection.empty()) continue;
            SCOPED_TRACE(std::string(r.name) + ", id " + std::to_string(c.id) + ", " +
                         std::to_string(c.selection.size()) + " selected");
            Restart();
            owner = std::make_unique<RecordingOwner>();
            Open(FiveRows());
            PutOnClip({Entry({"P"}, {"p1"}).Build()});
            Select(c.selection);
            menus.popups.clear();

            switch (r.route) {
                case Route::MenuEvent: EXPECT_EQ(SendMenu(c.id), c.handled); break;
                case Route::ContextMenu:
                    menus.Choose(c.id);
                    RightPress(CellPoint(c.selection[0], 0));
                    ASSERT_EQ(menus.popups.size(), 1u);
                    EXPECT_EQ(menus.popups[0].selected, c.selection);
                    break;
                case Route::Key:
                    FocusCells();
                    wxUIActionSimulator().Char(key->second.first, key->second.second);
                    break;
            }
            WaitFor([&] { return Shown() == c.rows && Clip() == c.clip; }, 1000);
            Pump();
            EXPECT_EQ(Shown(), c.rows);
            EXPECT_EQ(Clip(), c.clip);
            EXPECT_EQ(owner->Count("modified"), c.stores);
            EXPECT_EQ(owner->Count("updated"), c.stores);
            EXPECT_EQ(grid->IsCellEditControlShown(), c.editorRow >= 0);
            if (c.editorRow >= 0) {
                EXPECT_EQ(grid->GetGridCursorRow(), c.editorRow);
                EXPECT_EQ(grid->GetGridCursorCol(), 0);
            }
            // Whatever is shown is what is stored (new rows, being empty, are not).
            Strs stored;
            for (const std::string& row : Shown())
                if (row != "||") stored.push_back(row);
            const qvl_CUtilPtr<qvl_CUtilSnkChunk> reread = data->Clone();
            prop->DepSetChunk(reread.Get());
            EXPECT_EQ(Shown(), stored);
        }
    }
}

TEST_F(PropDispatch, IdsWithoutACommandAreSkippedAndChangeNothing) {
    Open(FiveRows());
    PutOnClip({Entry({"P"}, {"p1"}).Build()});
    Select({1});
    const std::string before = Table();
    for (const int id :
         std::vector<int>{CtxCmdPopup, CtxCmdEdit, 13, 15, 16, 19, 23, 99, wxID_COPY}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(SendMenu(id)) << "went on to other handlers, none took it";
    }
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(Clip(), Strs{"cmds=[P]; targets=[p1]"});
    EXPECT_TRUE(owner->events.empty());
    EXPECT_TRUE(menus.popups.empty()) << "no menu opens from a command event";
    EXPECT_FALSE(grid->IsCellEditControlShown());
}

TEST_F(PropDispatch, CutClearsTheClipboardAppendsEachRowAndStoresOnce) {
    Open(FiveRows());
    PutOnClip({Entry({"old"}, {"x"}).Build()});
    Select({0, 4});
    std::vector<std::string> seenAtModified;
    owner->onModified = [&](qvl_CGuiInterfDep*) { seenAtModified.push_back(Table()); };
    ASSERT_TRUE(SendMenu(CtxCmdCut));
    EXPECT_EQ(Clip(), (Strs{"cmds=[A]; targets=[t1]", "cmds=[E]; targets=[t5]"}));
    // Of the clipboard, only these calls (the store asks for the handler too).
    Strs clipCalls;
    for (const std::string& call : env->calls)
        if (call.rfind("EnvClip", 0) == 0) clipCalls.push_back(call);
    EXPECT_EQ(clipCalls, (Strs{"EnvClipClear", "EnvClipAppend", "EnvClipAppend"}));
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    EXPECT_EQ(
        seenAtModified,
        Strs{
            "dispatch=[]{cmds=[B]; targets=[t2]}{cmds=[C]; targets=[t3]}{cmds=[D]; targets=[t4]}"});
}

TEST_F(PropDispatch, PastingAMultiCommandEntryAtTheTopInsertsAllItsRows) {
    Open(Data({Entry({"C"}, {"t3"})}));
    PutOnClip({Entry({"A", "B"}, {"t1"}).Build()});
    Select({0});
    ASSERT_TRUE(SendMenu(CtxCmdPasteBefore));
    EXPECT_EQ(Shown(), (Strs{"A|t1|", "B|t1|", "C|t3|"}));
    EXPECT_EQ(Table(), "dispatch=[]{cmds=[A,B]; targets=[t1]}{cmds=[C]; targets=[t3]}");
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    EXPECT_EQ(Clip(), Strs{"cmds=[A,B]; targets=[t1]"}) << "pasting leaves the clipboard";
}

TEST_F(PropDispatch, ClipboardObjectsThatAreNoEntriesAreReportedAndNothingIsLost) {
    env = std::make_unique<MixedClipEnv>();
    Open(Data({Entry({"A"}, {"t1"})}));
    ChunkBuilder foreign;
    foreign.Str("label", {"not an entry"});
    PutOnClip({Entry({"P"}, {"p1"}).Build(), qvl_CUtilPtr<qvl_CUtilSnkChunk>(), foreign.Build(),
               Entry({"Q"}, {"q1"}).Build()});
    env->handler.Clear();
    Select({0});

    ASSERT_TRUE(SendMenu(CtxCmdPasteAfter));
    EXPECT_EQ(Shown(), (Strs{"A|t1|", "P|p1|", "Q|q1|"}));
    EXPECT_EQ(
        Table(),
        "dispatch=[]{cmds=[A]; targets=[t1]}{cmds=[P]; targets=[p1]}{cmds=[Q]; targets=[q1]}");
    // The null chunk, the string object and the foreign chunk each lack both keys.
    EXPECT_EQ(env->handler.Count("util/snk/extract.missing_key"), 6);
    EXPECT_EQ(env->handler.Count("util/snk/extract.unknown_key"), 1);
    EXPECT_EQ(Clip(), (Strs{"cmds=[P]; targets=[p1]", "(null)", "label=[not an entry]",
                            "cmds=[Q]; targets=[q1]"}));
    EXPECT_EQ(owner->Kinds(), "modified,updated");
}

TEST_F(PropDispatch, ARowWithoutACommandIsCopiedAsNull) {
    Open(FiveRows());
    Select({0});
    ASSERT_TRUE(SendMenu(CtxCmdNewAfter));  // row 1, empty, being edited
    ASSERT_TRUE(prop->DepFlush());
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    Select({0, 1});
    ASSERT_TRUE(SendMenu(CtxCmdCopy));
    EXPECT_EQ(Clip(), (Strs{"cmds=[A]; targets=[t1]", "(null)"}));
}

// ---- the context menu -----------------------------------------------------------

TEST_F(PropDispatch, ARightPressOnAnUnselectedRowSelectsOnlyItAndOpensTheMenuThere) {
    Open(FiveRows());
    Select({0, 1});
    menus.Choose(CtxCmdCopy);
    const wxPoint at = CellPoint(3, 1);
    RightPress(at);

    ASSERT_EQ(menus.popups.size(), 1u);
    const PopupCall& menu = menus.popups[0];
    EXPECT_EQ(menu.window, grid);
    // The menu's point is the press in the grid's coordinates, below the labels.
    EXPECT_EQ(menu.point, at + wxPoint(0, grid->GetColLabelSize()));
    EXPECT_EQ(menu.ids, kMenuIds);
    EXPECT_TRUE(menu.disabled.empty());
    EXPECT_EQ(menu.selected, std::vector<int>{3});
    EXPECT_EQ(Clip(), Strs{"cmds=[D]; targets=[t4]"});
}

TEST_F(PropDispatch, ARightPressOnASelectedRowKeepsTheSelection) {
    Open(FiveRows());
    Select({1, 2, 3});
    menus.Choose(CtxCmdDelete);
    RightPress(CellPoint(2, 0));
    ASSERT_EQ(menus.popups.size(), 1u);
    EXPECT_EQ(menus.popups[0].selected, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Shown(), (Strs{"A|t1|", "E|t5|"}));
    EXPECT_EQ(owner->Kinds(), "modified,updated");
}

TEST_F(PropDispatch, ADismissedMenuChangesNothingButTheSelection) {
    // Dismissed, or answered with the id that opens a menu (which no item
    // has): neither runs anything nor opens a second menu.
    for (const int answer : {int(qvl_CGuiUtilCtxMenu::kDismissed), int(CtxCmdPopup)}) {
        SCOPED_TRACE(answer);
        Restart();
        Open(FiveRows());
        PutOnClip({Entry({"P"}, {"p1"}).Build()});
        Select({0});
        menus.popups.clear();
        if (answer != qvl_CGuiUtilCtxMenu::kDismissed) menus.Choose(answer);
        const std::string before = Table();
        RightPress(CellPoint(4, 0));
        ASSERT_EQ(menus.popups.size(), 1u);
        EXPECT_EQ(Selected(), std::vector<int>{4});
        EXPECT_EQ(Table(), before);
        EXPECT_EQ(Clip(), Strs{"cmds=[P]; targets=[p1]"});
        EXPECT_TRUE(owner->events.empty());
    }
}

TEST_F(PropDispatch, OnAnEmptyTableTheMenuOffersOnlyWhatNeedsNoRows) {
    Open(Data({}));
    menus.Choose(CtxCmdNewBefore);
    RightPress(wxPoint(20, 10));  // the empty cell area

    ASSERT_EQ(menus.popups.size(), 1u);
    EXPECT_EQ(menus.popups[0].window, grid);
    EXPECT_EQ(menus.popups[0].point, wxPoint(20, 10 + grid->GetColLabelSize()));
    EXPECT_EQ(menus.popups[0].ids, kMenuIds);
    EXPECT_EQ(menus.popups[0].disabled,
              (std::vector<int>{CtxCmdEdit, CtxCmdCopy, CtxCmdCut, CtxCmdPasteAfter, CtxCmdDelete,
                                CtxCmdNewAfter}));
    // New before made row 0 and opened its command cell.
    EXPECT_EQ(Shown(), Strs{"||"});
    ASSERT_NE(EditorText(), nullptr);
    EXPECT_EQ(grid->GetGridCursorRow(), 0);
    EXPECT_EQ(grid->GetGridCursorCol(), 0);
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    EXPECT_EQ(Table(), "dispatch=[]") << "the empty row is not written";
}

TEST_F(PropDispatch, OnAnEmptyTableALeftPressOnTheGridOpensTheMenuToo) {
    Open(Data({}));
    wxMouseEvent event(wxEVT_LEFT_DOWN);
    event.SetPosition(wxPoint(5, 5));
    event.m_leftDown = true;
    event.SetEventObject(grid);
    grid->ProcessWindowEvent(event);
    ASSERT_EQ(menus.popups.size(), 1u);
    EXPECT_EQ(menus.popups[0].point, wxPoint(5, 5 + grid->GetColLabelSize()));
}

TEST_F(PropDispatch, ANewRowLeftEmptyIsNotWrittenAndVanishesOnTheNextLoad) {
    Open(FiveRows());
    Select({4});
    menus.Choose(CtxCmdNewAfter);
    RightPress(CellPoint(4, 0));
    ASSERT_NE(EditorText(), nullptr);
    EXPECT_EQ(grid->GetGridCursorRow(), 5);
    // The designer leaves the editor without typing.
    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsCellEditControlShown(); }));
    EXPECT_EQ(grid->GetNumberRows(), 6);
    const std::string stored = Table();
    EXPECT_EQ(stored.find("{}"), std::string::npos);
    prop->DepSetChunk(data.Get());
    EXPECT_EQ(grid->GetNumberRows(), 5);
    EXPECT_EQ(Table(), stored);
}

TEST_F(PropDispatch, EditOpensTheCellUnderTheMouseWithTheGridScrolledSideways) {
    Open(FiveRows());
    // Wide columns in a narrow window, scrolled to the right.
    for (int col = 0; col < 3; ++col) grid->SetColSize(col, 300);
    grid->SetMinSize(wxSize(250, 200));
    grid->SetSize(wxSize(250, 200));
    frame->Settle();
    grid->Scroll(30, 0);
    frame->Settle();
    int startX = 0, startY = 0;
    grid->GetViewStart(&startX, &startY);
    ASSERT_GT(startX, 0) << "the grid scrolled";

    // The middle of what is shown lies in column 2 at this scroll position.
    const wxPoint at(120, grid->CellToRect(2, 0).y + 5);
    int ux = 0, uy = 0;
    grid->CalcUnscrolledPosition(at.x, at.y, &ux, &uy);
    const int col = grid->XToCol(ux);
    ASSERT_GE(col, 1) << "scrolled past column 0";
    ASSERT_NE(col, grid->XToCol(at.x)) << "the point falls in another column unscrolled";

    menus.Choose(CtxCmdEdit);
    RightPress(at);
    ASSERT_TRUE(grid->IsCellEditControlShown());
    EXPECT_EQ(grid->GetGridCursorRow(), 2);
    EXPECT_EQ(grid->GetGridCursorCol(), col);
}

// ---- accelerators -------------------------------------------------------------

TEST_F(PropDispatch, TheStandardKeysRunTheirCommands) {
    Open(FiveRows());
    FocusCells();
    wxUIActionSimulator sim;

    Select({1});
    sim.Char('C', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return Clip() == Strs{"cmds=[B]; targets=[t2]"}; })) << "Ctrl+C";

    Select({0});
    sim.Char('V', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return grid->GetNumberRows() == 6; })) << "Ctrl+V";
    EXPECT_EQ(grid->GetCellValue(1, 0), "B") << "pasted after the selection";

    Select({5});
    sim.Char('V', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(WaitFor([&] { return grid->GetNumberRows() == 7; })) << "Ctrl+Shift+V";
    EXPECT_EQ(grid->GetCellValue(5, 0), "B") << "pasted before the selection";

    Select({5, 6});
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(WaitFor([&] { return grid->GetNumberRows() == 5; })) << "Delete";

    Select({0});
    sim.Char('X', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return grid->GetNumberRows() == 4; })) << "Ctrl+X";
    EXPECT_EQ(Clip(), Strs{"cmds=[A]; targets=[t1]"});

    EXPECT_EQ(Shown(), (Strs{"B|t2|", "B|t2|", "C|t3|", "D|t4|"}));
    EXPECT_EQ(owner->Count("modified"), 4);

    // Insert opens a new row's editor; Escape leaves it empty.
    Select({1});
    sim.Char(WXK_INSERT);
    ASSERT_TRUE(WaitFor([&] {
        return grid->GetNumberRows() == 5 && grid->IsCellEditControlShown();
    })) << "Insert";
    EXPECT_EQ(grid->GetGridCursorRow(), 2);
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsCellEditControlShown(); }));
    FocusCells();
    Select({1});
    sim.Char(WXK_INSERT, wxMOD_SHIFT);
    ASSERT_TRUE(WaitFor([&] {
        return grid->GetNumberRows() == 6 && grid->IsCellEditControlShown();
    })) << "Shift+Insert";
    EXPECT_EQ(grid->GetGridCursorRow(), 1);
}

TEST_F(PropDispatch, WhileACellEditorIsOpenTheKeysReachTheEditor) {
    Open(FiveRows());
    Select({1});
    PutOnClip({Entry({"P"}, {"p1"}).Build()});
    menus.Choose(CtxCmdEdit);
    RightPress(CellPoint(1, 0));
    wxTextCtrl* text = EditorText();
    ASSERT_NE(text, nullptr);
    text->ChangeValue("Bxy");
    text->SetInsertionPoint(1);
    wxUIActionSimulator sim;

    // Delete takes a character, not the selected row; Ctrl+V pastes text, not rows.
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(WaitFor([&] { return text->GetValue() == "By"; })) << text->GetValue();
    sim.Char('V', wxMOD_CONTROL);
    sim.Char('X', wxMOD_CONTROL);
    Pump(100);
    EXPECT_EQ(grid->GetNumberRows(), 5);
    EXPECT_EQ(Clip(), Strs{"cmds=[P]; targets=[p1]"});
    EXPECT_TRUE(owner->events.empty());

    // What the text control holds now (the keys worked on it) is what is stored.
    const wxString typed = text->GetValue();
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsCellEditControlShown(); }));
    EXPECT_EQ(grid->GetCellValue(1, 0), typed);
    EXPECT_EQ(owner->Kinds(), "modified,updated");

    // With the editor closed the keys are commands again.
    FocusCells();
    Select({1});
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(WaitFor([&] { return grid->GetNumberRows() == 4; }));
}

TEST_F(PropDispatch, ATypedTextIsShownAsTypedAndStoredAsTheBytesItStandsFor) {
    // The toolkit's private-use characters from U+100000 stand for single
    // bytes that are no UTF-8. Typed into a cell, one is stored as its byte;
    // the cell shows what was typed until the table is loaded again, and the
    // cells loaded show their host strings.
    Open(Data({Entry({"A"}, {"t1"}), Entry({"C"}, {"t2"})}));
    menus.Choose(CtxCmdEdit);
    RightPress(CellPoint(0, 0));
    wxTextCtrl* text = EditorText();
    ASSERT_NE(text, nullptr);
    wxString typed;
    typed << wxUniChar(0x100042) << "x";
    text->ChangeValue(typed);
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsCellEditControlShown(); }));

    EXPECT_EQ(grid->GetCellValue(0, 0), typed);
    EXPECT_EQ(Shown()[1], "C|t2|");
    EXPECT_EQ(Table(), "dispatch=[]{cmds=[Bx]; targets=[t1]}{cmds=[C]; targets=[t2]}");
    prop->DepSetChunk(data.Get());
    EXPECT_EQ(Shown(), (Strs{"Bx|t1|", "C|t2|"}));
}

// ---- target choices ---------------------------------------------------------------

TEST_F(PropDispatch, TargetsOfferTheOwnersReferenceNamesSortedAndAcceptFreeText) {
    owner->refList = {"zeta", "alpha", "mid"};
    Open(FiveRows());
    EXPECT_EQ(owner->refListCalls, 1);
    wxComboBox* combo = OpenTargetEditor(0);
    ASSERT_NE(combo, nullptr) << "a choice editor with free text";
    EXPECT_EQ(ComboItems(combo), (Strs{"alpha", "mid", "zeta"}));
    wxGridCellAttr* attr = grid->GetTable()->GetAttrProvider()->GetAttr(0, 1, wxGridCellAttr::Col);
    ASSERT_NE(attr, nullptr);
    EXPECT_FALSE(attr->GetOverflow());
    attr->DecRef();

    combo->SetValue("anywhere");
    ASSERT_TRUE(prop->DepFlush());
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(grid->GetCellValue(0, 1), "anywhere");
    EXPECT_EQ(owner->Kinds(), "modified,updated") << "stored once";
    EXPECT_EQ(Table().rfind("dispatch=[]{cmds=[A]; targets=[anywhere]}{", 0), 0u) << Table();

    // The names are asked for again with each chunk and each new row.
    owner->refList = {"beta"};
    prop->DepSetChunk(data.Get());
    EXPECT_EQ(owner->refListCalls, 2);
    Select({0});
    ASSERT_TRUE(SendMenu(CtxCmdNewAfter));
    EXPECT_EQ(owner->refListCalls, 3);
}

TEST_F(PropDispatch, ANewChunkWhileATargetIsEditedCommitsTheEditToTheChunkItBelongsTo) {
    owner->refList = {"alpha"};
    Open(FiveRows());
    wxComboBox* combo = OpenTargetEditor(0);
    ASSERT_NE(combo, nullptr);
    combo->SetValue("edited");

    const qvl_CUtilPtr<qvl_CUtilSnkChunk> first = data;
    data = Data({Entry({"Z"}, {"z1"})});
    prop->DepSetChunk(data.Get());
    Pump();
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(Shown(), Strs{"Z|z1|"});
    EXPECT_EQ(DumpField(first->FindField("dispatch")).substr(0, 40),
              "dispatch=[]{cmds=[A]; targets=[edited]}{");
    EXPECT_EQ(Table(), "dispatch=[]{cmds=[Z]; targets=[z1]}");
}

// ---- names checked ("mark_unknown") --------------------------------------------------

// Whether the grid draws the cell in the warning colour.
bool DrawnMarked(wxGrid* grid, int row, int col) {
    return grid->GetCellTextColour(row, col) == *wxRED;
}

TEST_F(PropDispatch, TargetsThatNameNoReferenceAreMarkedOnlyWithTheKey) {
    const struct {
        const char* what;
        const char* key;  // the value of "mark_unknown", or none
        bool marks;
    } cases[] = {{"without the key", nullptr, false},
                 {"switched off", "false", false},
                 {"switched on", "true", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        owner = std::make_unique<RecordingOwner>();
        owner->refList = {"t1", "t2", "t3", "t5", "gate"};
        ChunkBuilder desc = Desc();
        if (c.key) desc.Str("mark_unknown", {c.key});
        Open(FiveRows(), desc);
        ASSERT_TRUE(env->handler.reports.empty()) << env->handler.reports[0].rendered;

        // As the chunk is shown: only t4 names nothing, and only targets are checked.
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(DrawnMarked(grid, row, 1), c.marks && row == 3) << "row " << row;
            EXPECT_FALSE(DrawnMarked(grid, row, 0));
            EXPECT_FALSE(DrawnMarked(grid, row, 2));
        }
        // Hovering the marked cell tells why.
        wxUIActionSimulator sim;
        sim.MouseMove(grid->GetGridWindow()->ClientToScreen(CellPoint(3, 1)));
        const std::string tip = "\"t4\" is not among the 5 reference names the editor offers.";
        if (c.marks) {
            EXPECT_TRUE(WaitFor([&] {
                return grid->GetGridWindow()->GetToolTipText().utf8_string() == tip;
            })) << grid->GetGridWindow()->GetToolTipText();
        }
        Pump(50);
        if (!c.marks) {
            EXPECT_TRUE(grid->GetGridWindow()->GetToolTipText().empty());
        }
        sim.MouseMove(grid->GetGridWindow()->ClientToScreen(CellPoint(2, 1)));
        EXPECT_TRUE(WaitFor([&] { return grid->GetGridWindow()->GetToolTipText().empty(); }))
            << "a known target has no tooltip";

        // A target typed wrong is marked once it is in the cell, and stored as typed.
        grid->SetCellValue(0, 1, "");
        TypeInto(0, 1, "gaet", Opening::Typing);
        ASSERT_TRUE(WaitFor([&] { return !grid->IsCellEditControlShown(); }));
        Pump();
        EXPECT_EQ(grid->GetCellValue(0, 1), "gaet");
        EXPECT_EQ(DrawnMarked(grid, 0, 1), c.marks);
        EXPECT_EQ(Table().rfind("dispatch=[]{cmds=[A]; targets=[gaet]}{", 0), 0u) << Table();
        // Corrected, the mark goes.
        grid->SetCellValue(0, 1, "");
        TypeInto(0, 1, "gate", Opening::Typing);
        ASSERT_TRUE(WaitFor([&] { return !grid->IsCellEditControlShown(); }));
        Pump();
        EXPECT_FALSE(DrawnMarked(grid, 0, 1));
        EXPECT_EQ(Table().rfind("dispatch=[]{cmds=[A]; targets=[gate]}{", 0), 0u) << Table();

        // A pasted row with a target that names nothing is marked at once;
        // an empty target names nothing wrongly and is not.
        PutOnClip({Entry({"P"}, {"nowhere"}).Build(), Entry({"Q"}, {}).Build()});
        Select({4});
        ASSERT_TRUE(SendMenu(CtxCmdPasteAfter));
        ASSERT_EQ(grid->GetNumberRows(), 7);
        EXPECT_EQ(DrawnMarked(grid, 5, 1), c.marks);
        EXPECT_FALSE(DrawnMarked(grid, 6, 1));
        // Deleting the row of t4 takes its mark along.
        Select({3});
        ASSERT_TRUE(SendMenu(CtxCmdDelete));
        EXPECT_FALSE(DrawnMarked(grid, 3, 1)) << "t5 moved up";
    }
}

// ---- typing into cells -------------------------------------------------------------

TEST_F(PropDispatch, WhatIsTypedIntoAnyColumnIsKeptWholeHoweverTheEditorOpens) {
    // The row (A, no target, X) with the cell typed into emptied first: a
    // click in a cell's text puts the caret there, so only an empty cell
    // ends up holding exactly what was typed, however the editor opened.
    const struct {
        Opening how;
        const char* name;
    } opens[] = {{Opening::Typing, "typing"},
                 {Opening::F2, "F2"},
                 {Opening::DoubleClick, "double click"},
                 {Opening::MenuEdit, "menu Edit"}};
    const char* const columns[] = {"Commands", "Targets", "New command"};
    // A letter, a non-ASCII letter, a digit and punctuation first.
    const wxString texts[] = {"main_gate", wxString::FromUTF8("\xc3\xa9_gate"), "7_gate", "-gate"};
    const SpareKeys keys({0xe9});  // "é"
    ASSERT_TRUE(keys.Ok()) << "a key for \"\xc3\xa9\"";

    for (const auto& o : opens) {
        for (int col = 0; col < 3; ++col) {
            Restart();
            owner = std::make_unique<RecordingOwner>();
            owner->refList = {"postern_gate", "main_gate"};
            Open(Data({}));
            for (const wxString& text : texts) {
                SCOPED_TRACE(std::string(o.name) + ", " + columns[col] + ", \"" +
                             text.utf8_string() + "\"");
                data = Data({Entry({"A"}, {}, "X")});
                prop->DepSetChunk(data.Get());
                owner->Clear();
                ASSERT_EQ(Shown(), Strs{"A||X"});
                grid->SetCellValue(0, col, "");
                TypeInto(0, col, text, o.how);
                ASSERT_TRUE(WaitFor([&] { return owner->Count("modified") > 0; }, 2000))
                    << "stored after Enter; shown " << Shown()[0];
                Pump();

                EXPECT_FALSE(grid->IsCellEditControlShown());
                EXPECT_EQ(grid->GetCellValue(0, col), text);
                std::string cells[3] = {"A", "", "X"};
                cells[col] = text.utf8_string();
                const std::string targets = cells[1].empty() ? "[]" : "[" + cells[1] + "]";
                EXPECT_EQ(Table(), "dispatch=[]{cmds=[" + cells[0] + "]; targets=" + targets +
                                       "; newcmd=[" + cells[2] + "]}");
                EXPECT_EQ(owner->Kinds(), "modified,updated");
            }
        }
    }
}

TEST_F(PropDispatch, BackspaceOrDeleteOpeningACellTakesACharacterInEveryColumn) {
    // The first key opens the editor and acts on the cell's text as it does
    // in a text editor: Backspace takes the last character, Delete the first.
    const struct {
        int key;
        const char* name;
        std::string (*edit)(const std::string&);
    } keys[] = {
        {WXK_BACK, "Backspace", [](const std::string& s) { return s.substr(0, s.size() - 1); }},
        {WXK_DELETE, "Delete", [](const std::string& s) { return s.substr(1); }}};
    for (const auto& k : keys) {
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(std::string(k.name) + ", column " + std::to_string(col));
            Restart();
            owner->refList = {"t1"};
            Open(Data({Entry({"AB"}, {"t1"}, "X2")}));
            grid->ClearSelection();
            grid->SetGridCursor(0, col);
            FocusCells();
            wxUIActionSimulator sim;
            sim.Char(k.key);
            ASSERT_TRUE(WaitFor([&] { return grid->IsCellEditControlShown(); }))
                << "the key opened the editor";
            Pump(50);
            sim.Char(WXK_RETURN);
            ASSERT_TRUE(WaitFor([&] { return !grid->IsCellEditControlShown(); }));
            Pump();
            std::string cells[3] = {"AB", "t1", "X2"};
            cells[col] = k.edit(cells[col]);
            EXPECT_EQ(Shown(), Strs{cells[0] + "|" + cells[1] + "|" + cells[2]});
            EXPECT_EQ(Table(), "dispatch=[]{cmds=[" + cells[0] + "]; targets=[" + cells[1] +
                                   "]; newcmd=[" + cells[2] + "]}");
        }
    }
}

// ---- construction, component and Dep operations -----------------------------------

TEST_F(PropDispatch, TheGridIsBuiltWithItsLabelsAndSizes) {
    const struct {
        const char* rows;
        int shown;
    } cases[] = {{nullptr, 4}, {"0", 4}, {"-3", 4}, {"7", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows ? c.rows : "(no rows key)");
        Restart();
        Build(Desc(c.rows));
        EXPECT_EQ(grid->GetNumberRows(), c.shown) << "blank rows before the first chunk";
        EXPECT_EQ(grid->GetNumberCols(), 3);
        EXPECT_TRUE(env->handler.reports.empty());
    }
    EXPECT_EQ(grid->GetColLabelValue(0), "Commands");
    EXPECT_EQ(grid->GetColLabelValue(1), "Targets");
    EXPECT_EQ(grid->GetColLabelValue(2), "New command");
    EXPECT_EQ(grid->GetRowLabelSize(), 0);
    EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectRows);
    EXPECT_FALSE(grid->CanDragRowSize(0));
    EXPECT_TRUE(grid->HasFlag(wxSUNKEN_BORDER));
    EXPECT_TRUE(grid->HasFlag(wxWANTS_CHARS));
    wxMemoryDC dc;
    dc.SetFont(grid->GetLabelFont());
    const wxSize yy = dc.GetTextExtent("Yy");
    EXPECT_EQ(grid->GetColLabelSize(), 2 * yy.y);
    EXPECT_EQ(grid->GetDefaultColSize(), 16 * (yy.x / 2));
    for (int col = 0; col < 3; ++col) EXPECT_EQ(grid->GetColSize(col), 16 * (yy.x / 2));

    // The size the empty grid had stays its minimum, whatever is loaded.
    const wxSize min = grid->GetMinSize();
    EXPECT_GT(min.y, grid->GetColLabelSize());
    std::vector<ChunkBuilder> many;
    for (int i = 0; i < 40; ++i) many.push_back(Entry({"A"}, {std::to_string(i).c_str()}));
    prop->DepSetChunk(Data(many).Get());
    frame->Settle();
    EXPECT_EQ(grid->GetMinSize(), min);
    EXPECT_EQ(grid->GetSize(), min);
}

TEST_F(PropDispatch, TheComponentReadsItsKeysAndBuildsThreeControlsInOrder) {
    env->prepareHelp = [](qvl_CUtilStr& text, qvl_CUtilStr& info) {
        text = text + qvl_CUtilStr(" (prepared)");
        info = "help.qvl:9:9";
    };
    ChunkBuilder desc;
    desc.Info("desc.qvl:1:1")
        .Str("help", {"Which commands go where"}, "desc.qvl:2:3")
        .Str("field_path", {"dispatch"})
        .Str("rows", {"2"})
        .Str("colour", {"red"});
    Build(desc);

    // "label" is missing, "colour" unknown; both are reported and the editor still built.
    EXPECT_EQ(env->handler.Count("util/snk/extract.missing_key"), 1);
    EXPECT_EQ(env->handler.CountText("\"label\""), 1);
    EXPECT_EQ(env->handler.Count("util/snk/extract.unknown_key"), 1);
    EXPECT_EQ(env->handler.CountText("\"colour\""), 1);
    ASSERT_EQ(env->helpPrepared.size(), 1u);
    EXPECT_EQ(env->helpPrepared[0],
              (std::pair<std::string, std::string>{"Which commands go where", "desc.qvl:2:3"}));
    EXPECT_EQ(grid->GetNumberRows(), 2);

    const wxSizerItemList& items = frame->Sizer()->GetChildren();
    ASSERT_EQ(items.size(), 3u);
    auto* help = dynamic_cast<qvl_CGuiUtilHelpButton*>(items[0]->GetWindow());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(Std(help->GetHelpText()), "Which commands go where (prepared)");
    EXPECT_EQ(Std(help->GetHelpInfo()), "help.qvl:9:9");
    auto* label = dynamic_cast<wxStaticText*>(items[1]->GetWindow());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), "");
    EXPECT_EQ(items[2]->GetWindow(), grid);
    for (const wxSizerItem* item : items) {
        EXPECT_EQ(item->GetProportion(), 0);
        EXPECT_EQ(item->GetFlag(), wxALL);
        EXPECT_EQ(item->GetBorder(), 2);
    }
}

TEST_F(PropDispatch, WithoutAGridTheDepOperationsAnswerNeutrally) {
    prop = lib.Make("prop_dispatch", &env->handler);
    ASSERT_TRUE(prop);
    prop->PropInit(env.get(), Desc().Build().Get());
    EXPECT_TRUE(prop->DepFlush());
    EXPECT_TRUE(prop->DepFinish());
    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr("test:dispatch")));
    prop->DepSetOwn(owner.get());
    prop->DepSetChunk(FiveRows().Get());
    EXPECT_TRUE(owner->events.empty());
}

TEST_F(PropDispatch, AGridDestroyedBeforeItsComponentIsNoLongerReached) {
    Open(FiveRows());
    delete frame;  // the parent window takes the grid with it
    frame = nullptr;
    EXPECT_TRUE(prop->DepFlush());
    EXPECT_TRUE(prop->DepFinish());
    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr("test:dispatch")));
    const std::string before = Table();
    prop->DepSetChunk(data.Get());
    EXPECT_EQ(Table(), before);
    SetUp();  // TearDown expects a frame
}

TEST_F(PropDispatch, JumpToInfoFocusesTheGridOnlyForTheTablesInfo) {
    Open(FiveRows());
    wxTextCtrl* elsewhere = new wxTextCtrl(frame->Panel(), wxID_ANY, "elsewhere");
    frame->Sizer()->Add(elsewhere);
    frame->Settle();
    elsewhere->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == elsewhere; }));

    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr("test:name")));
    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr()));
    Pump();
    EXPECT_EQ(wxWindow::FindFocus(), elsewhere);

    EXPECT_TRUE(prop->DepJumpToInfo(qvl_CUtilStr("test:dispatch")));
    ASSERT_TRUE(WaitFor([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus == grid || (focus && focus->GetParent() == grid);
    }));
}

TEST_F(PropDispatch, EditsBeforeAnyChunkGoNowhereAndTellNobody) {
    Build();
    prop->DepSetOwn(owner.get());
    ASSERT_EQ(grid->GetNumberRows(), 4);
    Select({0});
    ASSERT_TRUE(SendMenu(CtxCmdDelete));
    EXPECT_EQ(grid->GetNumberRows(), 3);
    EXPECT_TRUE(owner->events.empty()) << "no chunk, so nothing was written";
}

TEST_F(PropDispatch, EveryToolkitObjectIsMadeThroughTheHooks) {
    AllocCounter hooks;
    owner->refList = {"alpha"};
    Open(FiveRows());
    const wxSizerItemList& items = frame->Sizer()->GetChildren();
    ASSERT_EQ(items.size(), 3u);
    for (const wxSizerItem* item : items)
        EXPECT_TRUE(AllocCounter::IsLiveObject(dynamic_cast<void*>(item->GetWindow())))
            << item->GetWindow()->GetClassInfo()->GetClassName();

    EXPECT_TRUE(AllocCounter::IsLiveObject(dynamic_cast<void*>(grid->GetTable())))
        << "the row table";
    wxEvtHandler* fwd = grid->GetGridWindow()->GetEventHandler();
    ASSERT_NE(fwd, grid->GetGridWindow()) << "a handler is pushed on the cell window";
    EXPECT_TRUE(AllocCounter::IsLiveObject(dynamic_cast<void*>(fwd)));

    wxGridCellAttr* attr = grid->GetTable()->GetAttrProvider()->GetAttr(0, 1, wxGridCellAttr::Col);
    ASSERT_NE(attr, nullptr);
    EXPECT_TRUE(AllocCounter::IsLiveObject(dynamic_cast<void*>(attr)));
    wxGridCellEditor* editor = attr->GetEditor(grid, 0, 1);
    EXPECT_TRUE(AllocCounter::IsLiveObject(dynamic_cast<void*>(editor)));
    // The toolkit copies an editor with Clone; the copy is made the same way.
    wxGridCellEditor* copy = editor->Clone();
    EXPECT_TRUE(AllocCounter::IsLiveObject(dynamic_cast<void*>(copy))) << "the editor's copy";
    copy->DecRef();
    editor->DecRef();
    attr->DecRef();

    // A new chunk replaces the choices: the old attribute and editor go back.
    const void* oldAttr = dynamic_cast<void*>(attr);
    prop->DepSetChunk(data.Get());
    EXPECT_FALSE(AllocCounter::IsLiveObject(oldAttr));

    const void* fwdAt = dynamic_cast<void*>(fwd);
    delete frame;
    frame = nullptr;
    EXPECT_FALSE(AllocCounter::IsLiveObject(fwdAt)) << "the forwarder is freed with the grid";
    SetUp();
}

// ---- tables too wide to show whole ---------------------------------------------------

constexpr int kMaxRows = qvl_CGuiActorDispatchGrid::kMaxRows;

// 1,001 commands × 1,000 targets: 1,001,000 rows, and one more entry after them.
qvl_CUtilPtr<qvl_CUtilSnkChunk> PastTheRowsShown() {
    return Data({WideEntry(1001, 1000), Entry({"Z"}, {"z"})});
}

TEST_F(PropDispatch, ATableOfMoreRowsThanTheGridShowsShowsItsFirstRowsAndIsLeftAsItIs) {
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk = PastTheRowsShown();
    const std::string before = Std(qvl_CUtilSnkText::Write(chunk.Get()));
    Open(chunk);

    ASSERT_EQ(grid->GetNumberRows(), kMaxRows);
    EXPECT_EQ(Shown()[0], "c0|t0|");
    EXPECT_EQ(grid->GetCellValue(kMaxRows - 1, 0), "c999");
    EXPECT_EQ(grid->GetCellValue(kMaxRows - 1, 1), "t999");
    ASSERT_EQ(env->handler.Count("gui/actor/dispatch.table_partial"), 1);
    const Report& partial = env->handler.reports.back();
    EXPECT_EQ(partial.Context(), "desc.qvl:1:1");
    EXPECT_NE(partial.rendered.find("1001001"), std::string::npos) << partial.rendered;
    EXPECT_NE(partial.rendered.find("1000000"), std::string::npos) << partial.rendered;
    EXPECT_EQ(Written(), before) << "the load wrote nothing";
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
    // Shown in grey: the cells look as read-only as they are.
    const wxColour grey = grid->GetCellBackgroundColour(0, 0);
    EXPECT_NE(grey, grid->GetDefaultCellBackgroundColour());

    // Each load says so again, and again leaves the table alone.
    prop->DepSetChunk(data.Get());
    EXPECT_EQ(env->handler.Count("gui/actor/dispatch.table_partial"), 2);
    EXPECT_EQ(Written(), before);

    // Another chunk, shown whole, is edited as usual.
    data = FiveRows();
    prop->DepSetChunk(data.Get());
    EXPECT_EQ(grid->GetCellBackgroundColour(0, 0), grid->GetDefaultCellBackgroundColour());
    Select({0});
    ASSERT_TRUE(SendMenu(CtxCmdDelete));
    EXPECT_EQ(grid->GetNumberRows(), 4);
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    EXPECT_EQ(env->handler.Count("gui/actor/dispatch.table_partial"), 2);
}

TEST_F(PropDispatch, ATableShownInPartRefusesEveryChangeAndStillCopies) {
    Open(PastTheRowsShown());
    const std::string before = Written();
    PutOnClip({Entry({"P"}, {"p1"}).Build()});
    FocusCells();
    wxUIActionSimulator sim;

    // Every key that changes rows, with the first rows selected.
    Select({0, 1});
    for (const auto& [id, key] : kStdKeys) {
        if (id == CtxCmdCopy) continue;
        SCOPED_TRACE(id);
        sim.Char(key.first, key.second);
        Pump(60);
        EXPECT_EQ(grid->GetNumberRows(), kMaxRows);
        EXPECT_FALSE(grid->IsCellEditControlShown());
    }
    EXPECT_EQ(Clip(), Strs{"cmds=[P]; targets=[p1]"}) << "cut copied nothing";
    // The same commands as menu events are taken and do nothing.
    for (const int id : {CtxCmdCut, CtxCmdPasteBefore, CtxCmdPasteAfter, CtxCmdNewBefore,
                         CtxCmdNewAfter, CtxCmdDelete}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(SendMenu(id));
        EXPECT_EQ(grid->GetNumberRows(), kMaxRows);
    }

    // The menu offers only what leaves the rows alone; copy works.
    menus.Choose(CtxCmdCopy);
    RightPress(CellPoint(2, 0));
    ASSERT_EQ(menus.popups.size(), 1u);
    EXPECT_EQ(menus.popups[0].disabled,
              (std::vector<int>{CtxCmdEdit, CtxCmdCut, CtxCmdPasteBefore, CtxCmdPasteAfter,
                                CtxCmdDelete, CtxCmdNewBefore, CtxCmdNewAfter}));
    EXPECT_EQ(Clip(), Strs{"cmds=[c0]; targets=[t2]"});
    FocusCells();
    Select({3});
    sim.Char('C', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return Clip() == Strs{"cmds=[c0]; targets=[t3]"}; })) << "Ctrl+C";

    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
}

// Tries every way a user opens a cell editor on (row, col): typing, F2,
// Enter, a double click. Answers how many of them opened one.
int OpenEditorAttempts(wxGrid* grid, int row, int col, const std::function<void()>& focus) {
    int opened = 0;
    wxUIActionSimulator sim;
    const auto tried = [&] {
        Pump(60);
        if (!grid->IsCellEditControlShown()) return;
        ++opened;
        grid->DisableCellEditControl();
    };
    grid->ClearSelection();
    grid->SetGridCursor(row, col);
    for (const int key : {int('k'), int(WXK_F2), int(WXK_RETURN)}) {
        focus();
        sim.Char(key);
        tried();
        grid->SetGridCursor(row, col);
    }
    const wxRect r = grid->CellToRect(row, col);
    const wxPoint at = grid->CalcScrolledPosition(r.GetPosition() + wxPoint(6, r.height / 2));
    sim.MouseMove(grid->GetGridWindow()->ClientToScreen(at));
    Pump(20);
    sim.MouseDblClick();
    tried();
    return opened;
}

TEST_F(PropDispatch, ATableShownInPartOpensNoCellEditor) {
    Open(PastTheRowsShown());
    const std::string before = Written();
    for (int col = 0; col < 3; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(OpenEditorAttempts(grid, 1, col, [&] { FocusCells(); }), 0);
    }
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
}

TEST_F(PropDispatch, APasteThatWouldPassTheRowsShownIsRefusedWhole) {
    Open(FiveRows());
    const std::string before = Table();
    // 1,000 × 1,000 rows after the five there are.
    PutOnClip({Entry({"P"}, {"p1"}).Build(), WideEntry(1000, 1000).Build()});
    FocusCells();
    Select({1});
    wxUIActionSimulator sim;
    sim.Char('V', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] {
        return env->handler.Count("gui/actor/dispatch.paste_too_large") == 1;
    })) << "refused with a report";
    Pump();
    EXPECT_EQ(grid->GetNumberRows(), 5);
    EXPECT_EQ(Table(), before);
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
    EXPECT_EQ(env->handler.reports.back().Context(), "desc.qvl:1:1");
    EXPECT_EQ(env->clip.size(), 2u) << "the clipboard is left as it was";
}

// ---- values too long to show whole ---------------------------------------------------

// 100 MiB of "x", with a three-byte character across the most bytes shown,
// so that the part shown must end before it.
qvl_CUtilStr HugeValue() {
    std::string text(std::size_t(100) << 20, 'x');
    text.replace(std::size_t(qvl_GuiActorLongValue::kShownLimit) - 1, 3, "\xE2\x82\xAC");
    return qvl_CUtilStr(text.data(), text.size());
}

// A field of one string value, shared with whoever else holds it.
qvl_CUtilPtr<qvl_CUtilSnkField> StrField(const char* name, const qvl_CUtilStr& value) {
    qvl_CUtilPtr<qvl_CUtilSnkField> f(new qvl_CUtilSnkField(qvl_CUtilStr(name)));
    f->m_strs.InsertBack(value);
    return f;
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> EntryOf(const qvl_CUtilStr& cmd, const qvl_CUtilStr& target,
                                        const qvl_CUtilStr* newcmd = nullptr) {
    qvl_CUtilPtr<qvl_CUtilSnkChunk> e(new qvl_CUtilSnkChunk());
    e->AddField(StrField("cmds", cmd).Get());
    e->AddField(StrField("targets", target).Get());
    if (newcmd) e->AddField(StrField("newcmd", *newcmd).Get());
    return e;
}

TEST_F(PropDispatch, AValueTooLongToShowIsShownShortenedTakesNoEditsAndIsKept) {
    const qvl_CUtilStr huge = HugeValue();
    // The value once in each column, one row each.
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk(new qvl_CUtilSnkChunk());
    const qvl_CUtilPtr<qvl_CUtilSnkField> table(new qvl_CUtilSnkField(qvl_CUtilStr("dispatch")));
    table->AddChunk(EntryOf(huge, "t1").Get());
    table->AddChunk(EntryOf("B", huge).Get());
    table->AddChunk(EntryOf("C", "t3", &huge).Get());
    table->AddChunk(EntryOf("D", "t4").Get());
    chunk->AddField(table.Get());
    Open(chunk);

    EXPECT_EQ(env->handler.Count("gui/actor/value_too_long"), 3) << "once for each value";
    const std::string prefix(std::size_t(qvl_GuiActorLongValue::kShownLimit) - 1, 'x');
    for (const auto& [row, col] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}}) {
        SCOPED_TRACE(testing::Message() << row << "," << col);
        EXPECT_EQ(grid->GetCellValue(row, col).utf8_string(), prefix + "\xE2\x80\xA6");
        EXPECT_EQ(OpenEditorAttempts(grid, row, col, [&] { FocusCells(); }), 0);
    }
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();

    // Another row is edited with real keys; the long values are written as they were.
    grid->SetGridCursor(3, 0);
    FocusCells();
    wxUIActionSimulator sim;
    sim.Text("E");
    ASSERT_TRUE(WaitFor([&] { return grid->IsCellEditControlShown(); }));
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !owner->events.empty(); }));
    EXPECT_EQ(Shown()[3], "E|t4|");
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    const qvl_CUtilSnkField* stored = data->FindField("dispatch");
    ASSERT_EQ(stored->m_chunks.GetCount(), 4);
    const auto value = [&](int entry, int field) -> const qvl_CUtilStr& {
        return stored->ChunkAt(entry)->FieldAt(field)->m_strs.RefAt(0);
    };
    EXPECT_EQ(value(0, 0).Compare(huge), 0);
    EXPECT_EQ(value(1, 1).Compare(huge), 0);
    EXPECT_EQ(value(2, 2).Compare(huge), 0);
    EXPECT_EQ(value(3, 0).Compare("E"), 0);

    // The cells that take no edits move with their values.
    ASSERT_TRUE(grid->IsReadOnly(1, 1));
    Select({0});
    ASSERT_TRUE(SendMenu(CtxCmdDelete));
    EXPECT_TRUE(grid->IsReadOnly(0, 1));
    EXPECT_FALSE(grid->IsReadOnly(0, 0));
    EXPECT_FALSE(grid->IsReadOnly(1, 1));
    EXPECT_TRUE(grid->IsReadOnly(1, 2));
}

// ---- a load over the rows shown -------------------------------------------

// An environment whose message handler runs meddle once, right after the
// first report it is given: code a report reaches that changes the grid.
class MeddlingEnv : public RecordingEnv {
public:
    class Meddler : public qvl_CUtilMsgHandler {
    public:
        explicit Meddler(RecordingHandler& to) : m_to(to) {}
        void MsgReport(const qvl_CUtilMsg& msg) override {
            m_to.MsgReport(msg);
            if (!meddle) return;
            const std::function<void()> once = std::move(meddle);
            meddle = nullptr;
            once();
        }
        std::function<void()> meddle;

    private:
        RecordingHandler& m_to;
    };
    qvl_CUtilMsgHandler* EnvGetMsgHandler() override { return &meddler; }
    Meddler meddler{handler};
};

// Tables of rows written as "cmd target [newcmd]" each, or "!" for an entry
// the extractor reads (an extra key); the same word is the same string
// body in every table made by one Pool, "L" a value too long to show.
class Pool {
public:
    qvl_CUtilPtr<qvl_CUtilSnkChunk> Make(const Strs& rows) {
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk(new qvl_CUtilSnkChunk());
        const qvl_CUtilPtr<qvl_CUtilSnkField> table(
            new qvl_CUtilSnkField(qvl_CUtilStr("dispatch")));
        for (const std::string& row : rows) {
            if (row == "!") {
                const qvl_CUtilPtr<qvl_CUtilSnkChunk> odd = EntryOf(Str("A"), Str("t1"));
                odd->AddField(StrField("note", Str("n")).Get());
                table->AddChunk(odd.Get());
                continue;
            }
            std::vector<std::string> w;
            for (std::size_t at = 0; at < row.size();) {
                const std::size_t end = std::min(row.find(' ', at), row.size());
                w.push_back(row.substr(at, end - at));
                at = end + 1;
            }
            const qvl_CUtilStr newcmd = w.size() > 2 ? Str(w[2]) : qvl_CUtilStr();
            table->AddChunk(EntryOf(Str(w[0]), Str(w[1]), w.size() > 2 ? &newcmd : nullptr).Get());
        }
        chunk->AddField(table.Get());
        return chunk;
    }

private:
    const qvl_CUtilStr& Str(const std::string& word) {
        auto it = m_strs.find(word);
        if (it != m_strs.end()) return it->second;
        const std::string text =
            word == "L" ? std::string(std::size_t(qvl_GuiActorLongValue::kShownLimit) + 1, 'y')
                        : word;
        return m_strs.emplace(word, qvl_CUtilStr(text.data(), text.size())).first->second;
    }
    std::map<std::string, qvl_CUtilStr> m_strs;
};

TEST_F(PropDispatch, ALoadOverTheRowsShownShowsReportsAndStoresWhatAFreshGridDoes) {
    // The second load finds many of its strings at the same rows already;
    // what it shows, reports and stores is a fresh grid's all the same.
    enum class Before { Nothing, Edit, EditAndStore };
    const struct {
        const char* name;
        Strs first, second;
        Before before;
        bool meddle;  // the first report of the second load changes row 0
    } cases[] = {
        {"the same table",
         {"A t1", "B t2 X", "C t3"},
         {"A t1", "B t2 X", "C t3"},
         Before::Nothing,
         false},
        {"a row more", {"A t1", "B t2"}, {"A t1", "B t2", "C t3"}, Before::Nothing, false},
        {"rows fewer", {"A t1", "B t2", "C t3"}, {"A t1"}, Before::Nothing, false},
        {"shifted by one", {"A t1", "B t2", "C t3"}, {"B t2", "C t3"}, Before::Nothing, false},
        {"long values again",
         {"A t1", "L t2", "C t3 L"},
         {"A t1", "L t2", "C t3 L"},
         Before::Nothing,
         false},
        {"a long value gone", {"A t1", "L t2"}, {"A t1", "B t2"}, Before::Nothing, false},
        {"a long value come", {"A t1", "B t2"}, {"A t1", "L t2"}, Before::Nothing, false},
        {"an entry for the extractor",
         {"A t1", "B t2", "C t3"},
         {"A t1", "!", "B t2", "C t3"},
         Before::Nothing,
         false},
        {"an edited row", {"A t1", "B t2"}, {"A t1", "B t2"}, Before::Edit, false},
        {"an edited row stored", {"A t1", "B t2"}, {}, Before::EditAndStore, false},
        {"a report that changes the rows",
         {"A t1", "B t2", "C t3"},
         {"A t1", "B t2", "!", "C t3"},
         Before::Nothing,
         true},
        {"a long value's report that changes the rows",
         {"A t1", "B t2"},
         {"A t1", "B t2", "L t3"},
         Before::Nothing,
         true},
    };
    // What the grid shows, row by row, with "=" for a cell that takes edits
    // and "#" for one that does not.
    const auto seen = [&] {
        Strs out;
        for (int row = 0; row < grid->GetNumberRows(); ++row) {
            std::string r;
            for (int col = 0; col < 3; ++col)
                r += (grid->IsReadOnly(row, col) ? "#" : "=") +
                     grid->GetCellValue(row, col).utf8_string().substr(0, 8);
            out.push_back(r);
        }
        return out;
    };
    const auto reports = [&] {
        std::vector<std::string> out;
        for (const Report& r : env->handler.reports)
            out.push_back(r.rendered + " @ " + r.Context());
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pool pool;
        const auto meddleWith = [&] {
            auto meddling = std::make_unique<MeddlingEnv>();
            if (c.meddle)
                meddling->meddler.meddle = [this] { grid->SetCellValue(0, 0, "meddled"); };
            return meddling;
        };
        // The first load, and what comes before the second.
        Restart();
        env = meddleWith();
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> first = pool.Make(c.first);
        Open(first);
        if (c.before != Before::Nothing) grid->SetCellValue(1, 1, "typed");
        if (c.before == Before::EditAndStore) {
            wxGridEvent changed(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 1, 1);
            grid->ProcessWindowEvent(changed);
        }
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> second =
            c.before == Before::EditAndStore ? first : pool.Make(c.second);
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> alike = second->Clone();
        // The second load over the rows shown.
        env->handler.Clear();
        data = second;
        prop->DepSetChunk(second.Get());
        const Strs shown = seen();
        const std::vector<std::string> said = reports();
        const std::string stored = Table();
        // The same table in a fresh grid.
        Restart();
        env = meddleWith();
        Open(alike);
        EXPECT_EQ(shown, seen());
        EXPECT_EQ(said, reports());
        EXPECT_EQ(stored, Table());
    }
}

TEST_F(PropDispatch, AReportWhoseHandlerChangesTheDataTableReadsNothingItFreed) {
    // The code a report reaches may drop the entries of the table being
    // loaded, or the fields of the entry being read: the load goes on with
    // what is left and reads no freed string.
    const auto table = [](const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk) {
        return chunk->FindField("dispatch");
    };
    const struct {
        const char* name;
        Strs rows;
        std::function<void(qvl_CUtilSnkField*)> meddle;
        Strs shown;  // "cmd|target", each cut to 8 bytes
    } cases[] = {
        {"the table emptied at a long command's report",
         {"A t1", "L t2", "C t3", "D t4"},
         [](qvl_CUtilSnkField* t) { t->m_chunks.Reset(); },
         {"A|t1", "yyyyyyyy|t2"}},
        {"the entry's fields dropped at its long command's report",
         {"A t1", "L t2", "C t3"},
         [](qvl_CUtilSnkField* t) {
             static_cast<qvl_CUtilSnkChunk*>(t->m_chunks.FetchAt(1))->m_fields.Reset();
         },
         {"A|t1", "yyyyyyyy|t2", "C|t3"}},
        {"the table emptied at the extractor's report",
         {"A t1", "!", "C t3"},
         [](qvl_CUtilSnkField* t) { t->m_chunks.Reset(); },
         {"A|t1", "A|t1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pool pool;
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk = pool.Make(c.rows);
        Restart();
        auto meddling = std::make_unique<MeddlingEnv>();
        meddling->meddler.meddle = [&] { c.meddle(table(chunk)); };
        env = std::move(meddling);
        Open(chunk);
        Strs shown;
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            shown.push_back(grid->GetCellValue(row, 0).utf8_string().substr(0, 8) + "|" +
                            grid->GetCellValue(row, 1).utf8_string().substr(0, 8));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(env->handler.reports.size(), 1u) << "only the report that meddled";
    }
}

TEST_F(PropDispatch, ATargetNameTooLongToShowIsNotOffered) {
    owner->refList = {"zeta", std::string(std::size_t(qvl_GuiActorLongValue::kShownLimit) + 1, 'n'),
                      "alpha"};
    Open(FiveRows());
    EXPECT_EQ(env->handler.Count("gui/actor/dispatch.choice_too_long"), 1);
    wxComboBox* combo = OpenTargetEditor(0);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(ComboItems(combo), (Strs{"alpha", "zeta"}));
}

// The context menu's edit command on a cell whose value is too long to show
// opens no editor, also with the cursor on an editable cell before the
// press (the toolkit asserts when an editor is forced on a read-only cell);
// on an editable cell it still opens one.
TEST_F(PropDispatch, TheMenusEditOnAValueTooLongToShowOpensNoEditor) {
    const qvl_CUtilStr huge = HugeValue();
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk(new qvl_CUtilSnkChunk());
    const qvl_CUtilPtr<qvl_CUtilSnkField> table(new qvl_CUtilSnkField(qvl_CUtilStr("dispatch")));
    table->AddChunk(EntryOf("A", huge).Get());
    table->AddChunk(EntryOf("B", "t2").Get());
    chunk->AddField(table.Get());
    Open(chunk);
    const std::string before = Written();
    grid->SetGridCursor(1, 0);
    menus.Choose(CtxCmdEdit);
    RightPress(CellPoint(0, 1));
    EXPECT_FALSE(grid->IsCellEditControlShown());
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();

    menus.Choose(CtxCmdEdit);
    RightPress(CellPoint(1, 1));
    EXPECT_TRUE(grid->IsCellEditControlShown());
}

// ---- the picture for the documentation ---------------------------------------------

// ---- keyboard navigation and the keyboard's context menu ----------------------------

// The grid between the controls of a property panel: a text field built
// before the component (a property above) and one after it (the property
// below). The control before the grid is the component's own help button.
class PropDispatchKeys : public PropDispatch {
protected:
    void OpenBetween(const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk) {
        above = new wxTextCtrl(frame->Panel(), wxID_ANY, "above");
        frame->Sizer()->Add(above);
        Open(chunk);
        below = new wxTextCtrl(frame->Panel(), wxID_ANY, "below");
        frame->Sizer()->Add(below);
        frame->SetSize(wxSize(1000, 400));
        frame->Settle();
        help = dynamic_cast<qvl_CGuiUtilHelpButton*>(frame->Sizer()->GetItem(1)->GetWindow());
        ASSERT_NE(help, nullptr) << "the component's help button follows the field above";
    }

    // Puts the cursor on the cell and the focus into the grid.
    void StartAt(int row, int col) {
        grid->ClearSelection();
        if (row >= 0) grid->SetGridCursor(row, col);
        FocusCells();
    }

    // Whether the focus is in the grid (on it, its cells or a cell editor).
    bool FocusInGrid() const {
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == grid) return true;
        return false;
    }

    static void Press(int key, int mods = wxMOD_NONE) {
        wxUIActionSimulator().Char(key, mods);
        Pump(30);
    }

    // The focused window and its parents, by class, for a failure's message.
    static std::string FocusName() {
        wxWindow* f = wxWindow::FindFocus();
        std::string out;
        for (wxWindow* w = f; w; w = w->GetParent())
            out += wxString(w->GetClassInfo()->GetClassName()).utf8_string() + " < ";
        return out;
    }

    wxTextCtrl* above = nullptr;
    wxTextCtrl* below = nullptr;
    wxWindow* help = nullptr;
};

TEST_F(PropDispatchKeys, TabWalksTheCellsRowAfterRowAndLeavesPastEitherEnd) {
    const struct {
        int mods;
        int startRow, startCol;
        const char* name;
    } ways[] = {{wxMOD_NONE, 0, 0, "Tab"}, {wxMOD_SHIFT, 1, 2, "Shift+Tab"}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        Restart();
        OpenBetween(Data({Entry({"A"}, {"t1"}, "X"), Entry({"B"}, {"t2"}, "Y")}));
        StartAt(w.startRow, w.startCol);
        // Six cells: five steps inside the grid, in reading order or back.
        const int step = w.mods == wxMOD_SHIFT ? -1 : 1;
        int cell = w.startRow * 3 + w.startCol;
        for (int i = 0; i < 5; ++i) {
            Press(WXK_TAB, w.mods);
            cell += step;
            ASSERT_TRUE(WaitFor([&] {
                return grid->GetGridCursorRow() == cell / 3 && grid->GetGridCursorCol() == cell % 3;
            })) << "step "
                << i << ": at " << grid->GetGridCursorRow() << "," << grid->GetGridCursorCol();
            EXPECT_TRUE(FocusInGrid()) << "step " << i;
        }
        Press(WXK_TAB, w.mods);
        wxWindow* next = w.mods == wxMOD_SHIFT ? help : static_cast<wxWindow*>(below);
        EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == next; }))
            << "past the end the focus leaves the grid: " << FocusName();
        EXPECT_EQ(Table(),
                  "dispatch=[]{cmds=[A]; targets=[t1]; newcmd=[X]}"
                  "{cmds=[B]; targets=[t2]; newcmd=[Y]}");
    }
}

TEST_F(PropDispatchKeys, CtrlTabLeavesAtOnceAndAnEmptyGridIsLeftByTab) {
    const struct {
        bool empty;
        int key;
        int mods;
        bool forward;
        const char* name;
    } cases[] = {{false, WXK_TAB, wxMOD_CONTROL, true, "Ctrl+Tab"},
                 {false, WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT, false, "Ctrl+Shift+Tab"},
                 {true, WXK_TAB, wxMOD_NONE, true, "Tab, no rows"},
                 {true, WXK_TAB, wxMOD_SHIFT, false, "Shift+Tab, no rows"},
                 {true, WXK_TAB, wxMOD_CONTROL, true, "Ctrl+Tab, no rows"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        OpenBetween(c.empty ? Data({}) : FiveRows());
        StartAt(c.empty ? -1 : 2, 1);
        Press(c.key, c.mods);
        wxWindow* next = c.forward ? static_cast<wxWindow*>(below) : help;
        EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == next; })) << FocusName();
        if (!c.empty) {
            EXPECT_EQ(grid->GetGridCursorRow(), 2) << "no cell walked first";
            EXPECT_EQ(grid->GetGridCursorCol(), 1);
        }
    }
}

TEST_F(PropDispatchKeys, TabInAnOpenEditorStoresWhatWasTypedAndMovesOnOrLeaves) {
    // The cell (row, col) is opened with F2, its text replaced by typing,
    // and the key pressed in the editor.
    const struct {
        int row, col;
        int mods;
        int toRow, toCol;  // where the cursor goes; -1: the focus leaves
        const char* name;
    } cases[] = {
        {0, 0, wxMOD_NONE, 0, 1, "Tab from a command"},
        {0, 1, wxMOD_NONE, 0, 2, "Tab from a target"},
        {0, 2, wxMOD_NONE, 1, 0, "Tab from the last column"},
        {1, 0, wxMOD_SHIFT, 0, 2, "Shift+Tab from the first column"},
        {1, 2, wxMOD_NONE, -1, -1, "Tab from the last cell"},
        {1, 1, wxMOD_CONTROL, -1, -1, "Ctrl+Tab from a target"},
        {0, 0, wxMOD_SHIFT, -1, -1, "Shift+Tab from the first cell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        owner = std::make_unique<RecordingOwner>();
        owner->refList = {"t1", "t2"};
        OpenBetween(Data({Entry({"A"}, {"t1"}, "X"), Entry({"B"}, {"t2"}, "Y")}));
        StartAt(c.row, c.col);
        Press(WXK_F2);
        ASSERT_TRUE(WaitFor([&] { return grid->IsCellEditControlShown(); }));
        wxGridCellEditor* editor = grid->GetCellEditor(c.row, c.col);
        auto* entry = dynamic_cast<wxTextEntry*>(editor->GetControl());
        editor->DecRef();
        ASSERT_NE(entry, nullptr);
        entry->SelectAll();
        TypeText("zq");
        Pump(50);
        Press(WXK_TAB, c.mods);

        ASSERT_TRUE(WaitFor([&] { return owner->Count("modified") > 0; })) << "stored";
        EXPECT_EQ(grid->GetCellValue(c.row, c.col), "zq");
        std::string cells[2][3] = {{"A", "t1", "X"}, {"B", "t2", "Y"}};
        cells[c.row][c.col] = "zq";
        std::string table = "dispatch=[]";
        for (const auto& r : cells)
            table += "{cmds=[" + r[0] + "]; targets=[" + r[1] + "]; newcmd=[" + r[2] + "]}";
        EXPECT_EQ(Table(), table);
        if (c.toRow >= 0) {
            EXPECT_TRUE(WaitFor([&] {
                return grid->GetGridCursorRow() == c.toRow && grid->GetGridCursorCol() == c.toCol;
            })) << "at "
                << grid->GetGridCursorRow() << "," << grid->GetGridCursorCol();
            EXPECT_TRUE(FocusInGrid());
        } else {
            wxWindow* next = c.mods & wxMOD_SHIFT ? help : static_cast<wxWindow*>(below);
            EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == next; })) << FocusName();
            EXPECT_FALSE(grid->IsCellEditControlShown());
        }
        Pump(50);
        EXPECT_EQ(owner->Count("modified"), 1) << "stored once";
    }
}

TEST_F(PropDispatchKeys, ShiftF10AndTheMenuKeyOpenTheRightClickMenuOfTheCursorCell) {
    const struct {
        int key;
        int mods;
        const char* name;
    } keys[] = {{WXK_F10, wxMOD_SHIFT, "Shift+F10"}, {WXK_MENU, wxMOD_NONE, "Menu"}};
    const struct {
        bool empty;
        const char* name;
    } tables[] = {{false, "five rows"}, {true, "no rows"}};
    for (const auto& t : tables) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(k.name) + ", " + t.name);
            Restart();
            OpenBetween(t.empty ? Data({}) : FiveRows());
            menus.popups.clear();
            // What a right click on the cell (or the empty grid) offers.
            Select({0});
            RightPress(t.empty ? wxPoint(20, 10) : CellPoint(3, 1));
            ASSERT_EQ(menus.popups.size(), 1u);
            const PopupCall clicked = menus.popups[0];
            menus.popups.clear();

            // The same from the keyboard, with the cursor on that cell.
            Select({0});
            StartAt(t.empty ? -1 : 3, 1);
            Select({0});
            menus.Choose(CtxCmdEdit);
            Press(k.key, k.mods);
            ASSERT_TRUE(WaitFor([&] { return !menus.popups.empty(); })) << "a menu opened";
            ASSERT_EQ(menus.popups.size(), 1u);
            const PopupCall& keyed = menus.popups[0];
            EXPECT_EQ(keyed.window, grid);
            EXPECT_EQ(keyed.ids, clicked.ids);
            EXPECT_EQ(keyed.disabled, clicked.disabled);
            EXPECT_EQ(keyed.selected, clicked.selected);
            if (t.empty) {
                EXPECT_EQ(keyed.point, wxPoint(0, grid->GetColLabelSize()));
                EXPECT_FALSE(grid->IsCellEditControlShown()) << "Edit is off without rows";
                continue;
            }
            // The menu's point lies on the cursor cell, and Edit opens it.
            int ux = 0, uy = 0;
            grid->CalcUnscrolledPosition(keyed.point.x, keyed.point.y - grid->GetColLabelSize(),
                                         &ux, &uy);
            EXPECT_EQ(grid->YToRow(uy), 3);
            EXPECT_EQ(grid->XToCol(ux), 1);
            ASSERT_TRUE(WaitFor([&] { return grid->IsCellEditControlShown(); }));
            EXPECT_EQ(grid->GetGridCursorRow(), 3);
            EXPECT_EQ(grid->GetGridCursorCol(), 1);
        }
    }
}

TEST_F(PropDispatch, TheTargetEditorFitsItsRowAndOpensOnTheCellsValue) {
    owner->refList = {"zeta", "alpha", "mid"};
    Open(Data({Entry({"A"}, {"mid"}), Entry({"B"}, {"zeta"}), Entry({"C"}, {"elsewhere"}),
               Entry({"D"}, {"alpha"})}));
    const struct {
        int row;
        int selection;  // the item chosen in the list: sorted alpha, mid, zeta
        const char* value;
    } cases[] = {{0, 1, "mid"}, {1, 2, "zeta"}, {2, wxNOT_FOUND, "elsewhere"}, {3, 0, "alpha"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        wxComboBox* combo = OpenTargetEditor(c.row);
        ASSERT_NE(combo, nullptr);
        Pump(50);
        EXPECT_EQ(combo->GetValue(), c.value);
        EXPECT_EQ(combo->GetSelection(), c.selection);
        // Within its row: the toolkit places an editor one pixel up, on the
        // line above the cell, and no lower than the cell's bottom.
        const wxRect cell = grid->CellToRect(c.row, 1);
        const wxRect shown(grid->CalcScrolledPosition(cell.GetPosition()), cell.GetSize());
        const wxRect rect = combo->GetRect();
        EXPECT_LE(rect.height, shown.height);
        EXPECT_GE(rect.y, shown.y - 1);
        EXPECT_LE(rect.GetBottom(), shown.GetBottom()) << "it covers the next row";
        if (c.row == 0) {
            // For the eye: the open editor over its row, in
            // $QVL_SCREENSHOT_DIR (or the temporary folder).
            const char* dir = std::getenv("QVL_SCREENSHOT_DIR");
            const std::string path = std::string(dir ? dir : "/tmp") + "/prop_dispatch_target.png";
            EXPECT_TRUE(SaveScreenshot(grid, path.c_str()));
        }
        wxUIActionSimulator().Char(WXK_ESCAPE);
        ASSERT_TRUE(WaitFor([&] { return !grid->IsCellEditControlShown(); }));
    }
    // Opened by F2 (a key without a character) it starts on the value too;
    // a typed key still replaces the text.
    grid->SetGridCursor(1, 1);
    FocusCells();
    wxUIActionSimulator().Char(WXK_F2);
    ASSERT_TRUE(WaitFor([&] { return grid->IsCellEditControlShown(); }));
    wxGridCellEditor* editor = grid->GetCellEditor(1, 1);
    auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetSelection(), 2);
    EXPECT_EQ(combo->GetValue(), "zeta");
    wxUIActionSimulator().Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsCellEditControlShown(); }));
    EXPECT_EQ(Shown()[1], "B|zeta|");
}

// Shows the real context menu (no seam) over a filled grid, photographs the
// screen while it is open and dismisses it with Escape. The picture goes to
// $QVL_SCREENSHOT_DIR (or the temporary folder) as prop_dispatch_menu.png.
TEST_F(PropDispatch, TheRealContextMenuOpensModallyAndIsDismissed) {
    Open(Data({Entry({"open", "close"}, {"door_a", "door_b"}), Entry({"fire"}, {"gun"}, "shoot"),
               Entry({"use"}, {})}));
    frame->SetSize(wxSize(560, 420));
    frame->Settle();
    qvl_CGuiUtilCtxMenu::s_popupSeam = nullptr;  // this one is real
    const char* dir = std::getenv("QVL_SCREENSHOT_DIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/prop_dispatch_menu.png";

    bool pressing = false;
    bool shotWhileOpen = false;
    wxTimer shot;
    shot.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Only the menu's own modal loop runs while the press is handled.
        shotWhileOpen = pressing;
        SaveScreenshotAsIs(frame, path.c_str());
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    shot.StartOnce(800);

    Select({1});
    const std::string before = Table();
    wxUIActionSimulator sim;
    sim.MouseMove(grid->GetGridWindow()->ClientToScreen(CellPoint(1, 0)));
    Pump(50);
    wxWindow* cells = grid->GetGridWindow();
    wxMouseEvent press(wxEVT_RIGHT_DOWN);
    press.SetPosition(CellPoint(1, 0));
    press.m_rightDown = true;
    press.SetEventObject(cells);
    pressing = true;
    cells->ProcessWindowEvent(press);
    pressing = false;
    Pump();

    EXPECT_TRUE(shotWhileOpen) << "the menu was open when the picture was taken";
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_EQ(Table(), before) << "dismissed: nothing changed";
    EXPECT_TRUE(owner->events.empty());
}

// ---- Move up and Move down ("reorder") --------------------------------------

constexpr int kMoveUp = 100;
constexpr int kMoveDown = 101;

ChunkBuilder MovingDesc(bool on) { return Desc().Str("reorder", {on ? "true" : "false"}); }

class PropDispatchMove : public PropDispatch {
protected:
    void OpenMoving(const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk, bool on = true) {
        Restart();
        owner = std::make_unique<RecordingOwner>();
        Open(chunk, MovingDesc(on));
    }
    static void Press(int key, int mods = wxMOD_ALT) { wxUIActionSimulator().Char(key, mods); }
    // What is shown is what was stored: the rows read back from the table.
    void ExpectStoredAsShown() {
        const Strs shown = Shown();
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> reread = data->Clone();
        prop->DepSetChunk(reread.Get());
        EXPECT_EQ(Shown(), shown);
    }
};

const Strs kFiveShown = {"A|t1|", "B|t2|", "C|t3|", "D|t4|", "E|t5|"};

// One press of Alt+Up or Alt+Down on the five rows (A, t1) ... (E, t5).
struct GridMoveCase {
    const char* name;
    std::vector<int> selected;
    int key;
    Strs after;
    std::vector<int> selectedAfter;
};

TEST_F(PropDispatchMove, AltArrowsMoveTheSelectedRowsWithTheirSelection) {
    const GridMoveCase cases[] = {
        {"up one", {2}, WXK_UP, {"A|t1|", "C|t3|", "B|t2|", "D|t4|", "E|t5|"}, {1}},
        {"down one", {2}, WXK_DOWN, {"A|t1|", "B|t2|", "D|t4|", "C|t3|", "E|t5|"}, {3}},
        {"up at the top", {0}, WXK_UP, kFiveShown, {0}},
        {"down at the bottom", {4}, WXK_DOWN, kFiveShown, {4}},
        {"nothing selected", {}, WXK_DOWN, kFiveShown, {}},
        {"up rows apart", {1, 3}, WXK_UP, {"B|t2|", "A|t1|", "D|t4|", "C|t3|", "E|t5|"}, {0, 2}},
        {"up, the block at the top stays",
         {0, 1, 3},
         WXK_UP,
         {"A|t1|", "B|t2|", "D|t4|", "C|t3|", "E|t5|"},
         {0, 1, 2}},
        {"down, the block at the bottom stays",
         {1, 3, 4},
         WXK_DOWN,
         {"A|t1|", "C|t3|", "B|t2|", "D|t4|", "E|t5|"},
         {2, 3, 4}},
    };
    for (const GridMoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMoving(FiveRows());
        FocusCells();
        Select(c.selected);
        Press(c.key);
        const bool changes = c.after != kFiveShown;
        if (changes) {
            ASSERT_TRUE(WaitFor([&] { return Shown() == c.after; }));
        }
        Pump(100);
        EXPECT_EQ(Shown(), c.after);
        EXPECT_EQ(Selected(), c.selectedAfter);
        EXPECT_EQ(owner->Kinds(), changes ? "modified,updated" : "") << "one store per move";
        ExpectStoredAsShown();
    }
}

TEST_F(PropDispatchMove, AMoveIsStoredAndMergedAsAnyChangeOfRows) {
    const struct {
        std::vector<ChunkBuilder> entries;
        int row;
        int key;
        const char* before;
        const char* after;
    } cases[] = {
        // (A, t1), (B, t1), (A, t2): the last row up joins A's targets.
        {{Entry({"A", "B"}, {"t1"}), Entry({"A"}, {"t2"})},
         2,
         WXK_UP,
         "dispatch=[]{cmds=[A,B]; targets=[t1]}{cmds=[A]; targets=[t2]}",
         "dispatch=[]{cmds=[A]; targets=[t1,t2]}{cmds=[B]; targets=[t1]}"},
        // (A, t1), (A, t2), (B, t1): the middle row down parts A's targets.
        {{Entry({"A"}, {"t1", "t2"}), Entry({"B"}, {"t1"})},
         1,
         WXK_DOWN,
         "dispatch=[]{cmds=[A]; targets=[t1,t2]}{cmds=[B]; targets=[t1]}",
         "dispatch=[]{cmds=[A,B]; targets=[t1]}{cmds=[A]; targets=[t2]}"},
        // Rows of the same command under different new commands stay apart.
        {{Entry({"A"}, {"t1"}, "X"), Entry({"B"}, {"t2"}), Entry({"A"}, {"t2"})},
         2,
         WXK_UP,
         "dispatch=[]{cmds=[A]; targets=[t1]; newcmd=[X]}{cmds=[B,A]; targets=[t2]}",
         "dispatch=[]{cmds=[A]; targets=[t1]; newcmd=[X]}{cmds=[A,B]; targets=[t2]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        OpenMoving(Data(c.entries));
        ASSERT_EQ(Table(), c.before);
        FocusCells();
        Select({c.row});
        Press(c.key);
        ASSERT_TRUE(WaitFor([&] { return Table() == c.after; })) << Table();
        EXPECT_EQ(owner->Kinds(), "modified,updated");
        // And back: the rows, and so the table, are as loaded.
        owner->Clear();
        Press(c.key == WXK_UP ? WXK_DOWN : WXK_UP);
        ASSERT_TRUE(WaitFor([&] { return Table() == c.before; })) << Table();
        EXPECT_EQ(owner->Kinds(), "modified,updated");
    }
}

TEST_F(PropDispatchMove, AltArrowsLeaveTheGridsOwnNavigationAlone) {
    // Without the key Alt+Up is the grid's own, as before: no row moves.
    OpenMoving(FiveRows(), false);
    FocusCells();
    Select({2});
    grid->SetGridCursor(2, 1);
    Press(WXK_UP);
    Pump(200);
    EXPECT_EQ(Shown(), kFiveShown);
    EXPECT_TRUE(owner->events.empty());
    // The grid takes it as the arrow alone: the cursor goes up a row.
    EXPECT_EQ(grid->GetGridCursorRow(), 1);
    EXPECT_FALSE(SendMenu(kMoveUp)) << "no command of the grid's without the key";
    EXPECT_FALSE(SendMenu(kMoveDown));

    OpenMoving(FiveRows());
    FocusCells();
    grid->SetGridCursor(2, 1);
    Select({2});
    // The cursor goes with its row.
    Press(WXK_UP);
    ASSERT_TRUE(WaitFor([&] { return Shown()[1] == "C|t3|"; }));
    Pump(50);
    EXPECT_EQ(grid->GetGridCursorRow(), 1);
    EXPECT_EQ(grid->GetGridCursorCol(), 1);
    EXPECT_EQ(Selected(), std::vector<int>{1});
    // Nothing selected: nothing moves, and the cursor stays where it is
    // (the key is taken, not left to the grid's arrow).
    Select({});
    Press(WXK_DOWN);
    Pump(200);
    EXPECT_EQ(grid->GetGridCursorRow(), 1);
    EXPECT_EQ(owner->Count("modified"), 1);
    // The arrows alone still move the cursor, and move no row.
    Press(WXK_DOWN, wxMOD_NONE);
    ASSERT_TRUE(WaitFor([&] { return grid->GetGridCursorRow() == 2; }));
    EXPECT_EQ(Shown(), (Strs{"A|t1|", "C|t3|", "B|t2|", "D|t4|", "E|t5|"}));
    EXPECT_EQ(owner->Count("modified"), 1);
}

TEST_F(PropDispatchMove, WhileACellEditorIsOpenAltArrowsReachTheEditor) {
    OpenMoving(FiveRows());
    FocusCells();
    Select({1});
    grid->SetGridCursor(1, 0);
    Press(WXK_F2, wxMOD_NONE);
    ASSERT_TRUE(WaitFor([&] { return grid->IsCellEditControlShown(); }));
    Press(WXK_UP);
    Pump(150);
    EXPECT_EQ(Shown(), kFiveShown);
    Press(WXK_ESCAPE, wxMOD_NONE);
    ASSERT_TRUE(WaitFor([&] { return !grid->IsCellEditControlShown(); }));
    EXPECT_TRUE(owner->events.empty());

    // Closed again: the keys move rows again.
    FocusCells();
    Select({1});
    Press(WXK_UP);
    ASSERT_TRUE(WaitFor([&] { return Shown()[0] == "B|t2|"; }));
    EXPECT_EQ(owner->Kinds(), "modified,updated");
}

TEST_F(PropDispatchMove, TheMenuOffersTheMovesThatCanMoveAfterTheStandardItems) {
    // Without the key: the standard items only.
    OpenMoving(FiveRows(), false);
    RightPress(CellPoint(2, 0));
    ASSERT_EQ(menus.popups.size(), 1u);
    EXPECT_EQ(menus.popups[0].ids, kMenuIds);
    const std::vector<int>& plain = menus.popups[0].ids;
    EXPECT_EQ(std::count(plain.begin(), plain.end(), kMoveUp), 0);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), kMoveDown), 0);

    OpenMoving(FiveRows());
    std::vector<int> ids = kMenuIds;
    ids.push_back(kMoveUp);
    ids.push_back(kMoveDown);

    menus.popups.clear();
    menus.Choose(kMoveDown);
    RightPress(CellPoint(0, 1));
    ASSERT_EQ(menus.popups.size(), 1u);
    EXPECT_EQ(menus.popups[0].ids, ids);
    ASSERT_EQ(menus.popups[0].labels.size(), ids.size());
    EXPECT_EQ(menus.popups[0].labels[9], "Move &up\tAlt+Up");
    EXPECT_EQ(menus.popups[0].labels[10], "Move d&own\tAlt+Down");
    EXPECT_EQ(menus.popups[0].disabled, std::vector<int>{kMoveUp}) << "the top row cannot go up";
    EXPECT_EQ(Shown(), (Strs{"B|t2|", "A|t1|", "C|t3|", "D|t4|", "E|t5|"}));
    EXPECT_EQ(Selected(), std::vector<int>{1});

    menus.popups.clear();
    menus.Choose(kMoveUp);
    RightPress(CellPoint(4, 0));
    ASSERT_EQ(menus.popups.size(), 1u);
    EXPECT_EQ(menus.popups[0].disabled, std::vector<int>{kMoveDown});
    EXPECT_EQ(Shown(), (Strs{"B|t2|", "A|t1|", "C|t3|", "E|t5|", "D|t4|"}));
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_EQ(owner->Count("modified"), 2);
    ExpectStoredAsShown();

    // An empty table: nothing to move.
    OpenMoving(Data({}));
    menus.popups.clear();
    RightPress(wxPoint(20, 10));
    ASSERT_EQ(menus.popups.size(), 1u);
    const std::vector<int>& off = menus.popups[0].disabled;
    EXPECT_EQ(std::count(off.begin(), off.end(), kMoveUp), 1);
    EXPECT_EQ(std::count(off.begin(), off.end(), kMoveDown), 1);
}

TEST_F(PropDispatchMove, TheRealMenusMoveItemIsChosenByItsLetter) {
    OpenMoving(FiveRows());
    qvl_CGuiUtilCtxMenu::s_popupSeam = nullptr;  // this one is real
    wxTimer choose;
    choose.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { wxUIActionSimulator().Char('o'); });
    choose.StartOnce(600);

    Select({1});
    wxWindow* cells = grid->GetGridWindow();
    wxMouseEvent press(wxEVT_RIGHT_DOWN);
    press.SetPosition(CellPoint(1, 0));
    press.m_rightDown = true;
    press.SetEventObject(cells);
    cells->ProcessWindowEvent(press);
    Pump();

    EXPECT_EQ(Shown(), (Strs{"A|t1|", "C|t3|", "B|t2|", "D|t4|", "E|t5|"}));
    EXPECT_EQ(Selected(), std::vector<int>{2});
    EXPECT_EQ(owner->Kinds(), "modified,updated");
}

TEST_F(PropDispatchMove, ATableShownInPartMovesNoRow) {
    OpenMoving(PastTheRowsShown());
    const std::string before = Written();
    FocusCells();
    Select({1, 2});
    for (const int key : {WXK_UP, WXK_DOWN}) {
        Press(key);
        Pump(100);
    }
    EXPECT_TRUE(SendMenu(kMoveUp)) << "taken, and refused";
    EXPECT_EQ(Shown()[1], "c0|t1|");
    menus.popups.clear();
    RightPress(CellPoint(2, 0));
    ASSERT_EQ(menus.popups.size(), 1u);
    const std::vector<int>& off = menus.popups[0].disabled;
    EXPECT_EQ(std::count(off.begin(), off.end(), kMoveUp), 1);
    EXPECT_EQ(std::count(off.begin(), off.end(), kMoveDown), 1);
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
}

}  // namespace

// ---- "fit" ------------------------------------------------------------------------

namespace {

// Rows pasted one by one with Ctrl+V, then cut and deleted with the keys, in
// a grid whose description has "fit" (or not): at each count, the grid's
// height and how many whole rows its cell window shows.
struct FitCase {
    const char* fit;  // the key's value; null: no key
    int most;         // the most rows the grid grows to show; 0: it keeps its size
};
// A key of fewer rows than the first ones shows changes nothing either.
const FitCase kFitCases[] = {{nullptr, 0}, {"0", 0}, {"6", 6}, {"1", 0}};

class PropDispatchFit : public PropDispatch, public ::testing::WithParamInterface<FitCase> {
protected:
    // Rows whose whole height lies inside the cell window as it is scrolled.
    int RowsInView() const {
        const int height = grid->GetGridWindow()->GetClientSize().y;
        int shown = 0;
        for (int row = 0; row < grid->GetNumberRows(); ++row) {
            const wxRect r = grid->CellToRect(row, 0);
            int x = 0, top = 0, bottom = 0;
            grid->CalcScrolledPosition(r.x, r.y, &x, &top);
            grid->CalcScrolledPosition(r.x, r.GetBottom(), &x, &bottom);
            if (top >= 0 && bottom < height) ++shown;
        }
        return shown;
    }
    // Waits for the grid to have rows rows after a key.
    void ExpectRows(int rows, const char* key) {
        ASSERT_TRUE(WaitFor([&] { return grid->GetNumberRows() == rows; })) << key;
        Pump(30);
    }
};

TEST_P(PropDispatchFit, TheGridGrowsToItsRowsUpToTheKeyAndShrinksBackAsTheyGo) {
    const FitCase& c = GetParam();
    ChunkBuilder desc = Desc();
    if (c.fit) desc.Str("fit", {c.fit});
    Build(desc);
    Attach(owner.get(), Data({Entry({"A"}, {"t1"})}));
    frame->Settle();
    EXPECT_TRUE(env->handler.reports.empty()) << env->handler.reports.front().rendered;
    const int first = grid->GetSize().y;
    // The rows the first size has room for.
    const int firstShown = grid->GetGridWindow()->GetClientSize().y / grid->GetDefaultRowSize();
    ASSERT_GE(firstShown, 2);

    PutOnClip({Entry({"P"}, {"p1"}).Build()});
    FocusCells();
    wxUIActionSimulator sim;
    std::vector<int> heights = {first};  // the height with n + 1 rows
    for (int rows = 2; rows <= 9; ++rows) {
        Select({0});
        sim.Char('V', wxMOD_CONTROL);
        ExpectRows(rows, "Ctrl+V");
        heights.push_back(grid->GetSize().y);
        SCOPED_TRACE(rows);
        // The grid is laid out at the size it asks for.
        EXPECT_EQ(grid->GetSize(), grid->GetMinSize());
        if (c.most == 0) {
            EXPECT_EQ(heights.back(), first) << "the height of the first rows is kept";
            continue;
        }
        EXPECT_EQ(RowsInView(), std::min(rows, std::max(firstShown, c.most)));
        if (rows <= firstShown) {
            EXPECT_EQ(heights.back(), first);
        } else if (rows <= c.most) {
            EXPECT_GT(heights.back(), heights[rows - 2]);
        } else {
            EXPECT_EQ(heights.back(), heights[rows - 2]) << "past the key it scrolls";
        }
    }

    // Cut and Delete take rows away: the grid shrinks with them.
    Select({0, 1, 2});
    sim.Char('X', wxMOD_CONTROL);
    ExpectRows(6, "Ctrl+X");
    EXPECT_EQ(grid->GetSize().y, heights[5]);
    Select({0, 1, 2, 3, 4});
    sim.Char(WXK_DELETE);
    ExpectRows(1, "Delete");
    EXPECT_EQ(grid->GetSize().y, first);
    EXPECT_EQ(RowsInView(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, PropDispatchFit, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) {
                             return std::string("fit_") +
                                    (info.param.fit ? info.param.fit : "none");
                         });

}  // namespace
