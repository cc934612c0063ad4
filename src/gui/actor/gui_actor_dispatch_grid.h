// The grid of "prop_dispatch": shows the dispatch table of one data chunk as
// rows of (command, target, new command), and is the editor's dependent view
// for that field. Every completed change rewrites the whole table from the
// rows, merging neighbouring rows back into entries, and tells the owner.
// Its context menu, clipboard commands and accelerators work on whole rows.
// Tab walks the cells row after row and leaves the grid past either end.
#pragma once
#include <wx/grid.h>

#include "gui_actor_dispatch_grid_table.h"
#include "gui_actor_frame_ctrl.h"
#include "gui_actor_marks.h"

namespace qvl_GuiActorDispatchMerge {
class KeepCheck;
}

class qvl_CGuiActorDispatchGrid;

// Pushed onto the grid's cell window: hands right presses to the grid first,
// so that an empty table (which has no cells to click) still opens the menu.
class qvl_CGuiActorDispatchGridFwd : public wxEvtHandler {
public:
    explicit qvl_CGuiActorDispatchGridFwd(qvl_CGuiActorDispatchGrid* grid) : m_grid(grid) {}

    static void* operator new(std::size_t size) { return qvl_GuiActorNewObj(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }

private:
    void OnRightDown(wxMouseEvent& event);

    qvl_CGuiActorDispatchGrid* m_grid;  // not owned; the grid outlives its forwarder

    wxDECLARE_EVENT_TABLE();
};

// What "prop_dispatch" reads from its description.
struct qvl_CGuiActorDispatchDesc : qvl_CGuiActorFieldDesc {
    // Above 0, the number of blank rows shown before the first chunk
    // arrives (else 4).
    int32_t rows = 0;
    // Targets that are not among the owner's reference names are marked
    // ("mark_unknown").
    bool markUnknown = false;
    // Move up and Move down for the selected rows ("reorder").
    bool reorder = false;
    // Above 0, the most rows the grid grows to show ("fit"); 0 keeps the
    // height of the first rows.
    int32_t fit = 0;

    // The keys after the frame's, in this order.
    static qvl_CGuiActorDispatchDesc Read(qvl_CUtilSnkExtract& extract, const qvl_CUtilStr& info);
};

class qvl_CGuiActorDispatchGrid : public qvl_CGuiActorCtrlFrame<wxGrid> {
public:
    // The most rows a table is shown with. A table whose entries make more
    // (a few wide entries can make billions) shows its first kMaxRows rows,
    // is reported, takes no edits and is never written back from the grid.
    static constexpr int32_t kMaxRows = 1000000;

    // Owned by parent, which must already have a sizer; desc is copied.
    qvl_CGuiActorDispatchGrid(wxWindow* parent, qvl_CGuiInterfEnv* env,
                              const qvl_CGuiActorDispatchDesc& desc);
    ~qvl_CGuiActorDispatchGrid() override;

    bool DepFlush() override;
    bool DepFinish() override;
    // Reloads the rows; the silent rewrite of the table it may make never
    // reaches the owner.
    void DepSetChunk(qvl_CUtilSnkChunk* chunk) override;
    bool DepJumpToInfo(qvl_CUtilStr info) override;

private:
    friend class qvl_CGuiActorDispatchGridFwd;

    // The host strings of one row to be shown, and the columns whose string
    // the grid's row at the same index holds already (only while a load
    // reads its rows: see Reading::reuse).
    using LoadedRow = qvl_CGuiActorDispatchGridTable::NewRow;
    // The rows being read, to be inserted into the grid at once.
    struct Reading {
        qvl_CUtilArray<LoadedRow> rows;
        // The rows read are to replace the grid's rows, and a row below
        // reuse whose string is the grid's row's at the same index is
        // marked kept instead of shared once more (only to let the old one
        // go). Zero from the first report on: code a report reaches may
        // change the grid's rows, so the marks made are turned into strings
        // first (Pin).
        int32_t reuse = 0;
    };
    // Adds the first rows of one dispatch entry, at most room, to the rows
    // read, and answers how many rows the whole entry makes. A null entry,
    // or one that is not a dispatch entry, gives no rows; what is wrong
    // with it is reported, and so is each value of the rows made that is
    // shown shortened.
    // A load also adds the entry to keep, the check whether the store after
    // it may leave the table as it is (null: no check, as for a paste).
    int64_t ReadEntry(Reading& reading, qvl_CUtilSnkChunk* entry, int64_t room,
                      qvl_GuiActorDispatchMerge::KeepCheck* keep = nullptr);
    // Turns the rows marked kept into the strings the grid's rows hold, and
    // marks no more: before a report.
    void Pin(Reading& reading) const;
    // What an entry gives: its commands, targets and new command.
    struct EntryLists {
        const qvl_CUtilArray<qvl_CUtilStr>* cmds;
        const qvl_CUtilArray<qvl_CUtilStr>* targets;
        const qvl_CUtilStr* newcmd;
    };
    // Points lists at an entry's own values when the extractor would read
    // them without a word; false for any other entry.
    static bool ReadPlainEntry(qvl_CUtilSnkChunk* entry, EntryLists& lists);
    // Adds the first rows of an entry's lists, at most room; answers how
    // many rows the whole entry makes.
    int64_t AddEntryRows(Reading& reading, const EntryLists& lists, int64_t room);
    // Sets row at of the rows read to value in column col: marked kept when
    // the grid's row at the same index holds it (see Reading::reuse).
    void SetRead(Reading& reading, int32_t at, int col, const qvl_CUtilStr& value) const;
    // Inserts the rows at row, taking their strings over.
    void InsertLoaded(int row, qvl_CUtilArray<LoadedRow>& rows);
    // The row as a new dispatch entry; null when its command is empty.
    qvl_CUtilPtr<qvl_CUtilSnkChunk> RowToEntry(int row) const;
    // Rewrites the table from the rows and tells the owner; does nothing
    // while only part of the table is shown. A table that is unchanged (one
    // just loaded that the rows would write back as it is) is not rewritten.
    void StoreField(const qvl_CUtilSnkField* unchanged = nullptr);
    // Whether the rows are only the first part of the table: it then takes
    // no edits, until another chunk is shown.
    bool IsPartial() const;
    // Gives the target column a choice of the owner's reference names (and,
    // with "mark_unknown", the names the marks are checked against).
    void UpdateTargetChoices();
    // "mark_unknown": the cells drawn anew with the marks their values have now.
    void RefreshMarks();
    // The tooltip of the target cell under the pointer.
    void OnCellsMotion(wxMouseEvent& event);
    // With "fit", sizes the grid to show its rows, at most m_fit of them and
    // never less than its first size, and lays the panel out again.
    void FitToRows();

    // The first (or last) selected row, -1 when none is.
    int GetSelectedRow(bool last) const;
    bool EditCellAt(int row, int col);
    bool InsertNewRow(int pos);
    bool PasteEntries(int pos);
    bool DeleteSelectedRows();
    bool CopySelectedRows(bool cut);
    // The selected rows, ascending, each once.
    void SelectedRows(qvl_CUtilArray<int32_t>& rows) const;
    // Moves the selected rows one row up (or down), the selection and the
    // cursor with them, then stores; nothing when none can move.
    void MoveSelectedRows(bool up);
    // Selects exactly these ascending rows, a block for each run of them.
    void SelectRows(const qvl_CUtilArray<int32_t>& rows);
    // The standard accelerators, with the move keys when reordering is on.
    void InstallAccel();
    // Runs a context command on the selection; false for ids it does not handle.
    bool ExecCmd(int id);
    // Runs a context command at (x, y) of the grid window (the cell area
    // below the column labels, as scrolled).
    bool HandleCmdAt(int id, int x, int y);

    void OnEditorHidden(wxGridEvent& event);
    void OnEditorShown(wxGridEvent& event);
    void OnCellChanged(wxGridEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnTabbing(wxGridEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    // The three cells of a row as host strings, as the row table holds them
    // (valid while the rows stay as they are).
    struct Row {
        const qvl_CUtilStr& cmd;
        const qvl_CUtilStr& target;
        const qvl_CUtilStr& newcmd;
    };
    Row ReadRow(int row) const;

    // The dispatch table in the chunk, made when create is set.
    qvl_CUtilPtr<qvl_CUtilSnkField> AccessTable(bool create) const;
    void LoadField(qvl_CUtilSnkField* field);
    // Says that the table makes total rows and the grid shows only shown.
    void ReportPartial(int64_t total, int32_t shown);
    // Whether id is a command that changes rows, refused while partial.
    static bool ChangesRows(int id);
    // Reports each value of an entry's shown rows that is shown shortened:
    // the first cmdsShown commands, the first targetsShown targets.
    // The rows of the entry start at row first of the rows read, perCmd to
    // a command; a value of a row marked kept is known to be short when the
    // grid holds none that is not.
    void ReportLongValues(Reading& reading, int32_t first, int32_t perCmd,
                          const qvl_CUtilArray<qvl_CUtilStr>& cmds, int32_t cmdsShown,
                          const qvl_CUtilArray<qvl_CUtilStr>& targets, int32_t targetsShown,
                          const qvl_CUtilStr& newcmd) const;
    // Says that a reference name is not offered as a target.
    void ReportChoiceLeftOut(const qvl_CUtilStr& name) const;
    // Says that a paste of pasted rows is refused.
    void ReportPasteTooLarge(int64_t pasted);
    // Makes row the only selected row unless it is selected already.
    void SelectRowAt(int row);
    // Moves the cursor to the next (or previous) cell, row after row; false
    // when it is on the last (or first) cell already, or there is none.
    bool TabToNextCell(bool forward);
    // Commits an edit in progress and hands the focus to the next (or
    // previous) control of the panel.
    void LeaveGrid(bool forward);
    // Whether the keyboard focus is on the grid or one of its windows.
    bool HasFocusInside() const;
    // Where the keyboard's context menu opens: the middle of the cursor cell
    // (scrolled into view), in the coordinates a right press there gives;
    // the top left of the cell area when there is no cursor cell.
    wxPoint CursorMenuPoint();
    // Commits an edit in progress and closes the cell editor.
    void CloseCellEditor();

    qvl_CUtilStr m_descInfo;
    // Reports made while a table loads (mutable: counted by const reporters).
    mutable int64_t m_reports = 0;
    qvl_CUtilStr m_fieldPath;
    qvl_CGuiActorDispatchGridTable* m_rows = nullptr;  // owned by the grid
    // "mark_unknown": the reference names last asked of the owner.
    bool m_markUnknown = false;
    qvl_CGuiActorNameSet m_refs;
    wxGridCellCoords m_tipCell;  // whose tooltip the cells show
    bool m_reorder = false;
    int32_t m_fit = 0;      // "fit", bounded; 0 when the grid keeps its size
    wxSize m_firstSize;     // the size for the first rows: the smallest it gets
    int m_frameHeight = 0;  // the grid's height without rows: labels and border

    wxDECLARE_EVENT_TABLE();
};
