// The rows behind the dispatch grid. Each cell keeps the host string it
// stands for: the table is rewritten from the rows after every change, and
// that rewrite then reads the host strings as they are. A cell's text is
// made from its host string when the grid asks for it (the cells in view),
// so that loading a long table converts nothing; only a text the toolkit
// set, which the host string might not give back exactly, is kept as well.
//
// A cell whose host string is too long to be shown whole shows it shortened
// and is read-only; the whole table is read-only while it is locked (the
// grid then shows only part of the stored table). Both come from the
// attributes the table answers, so that every way of opening a cell editor
// (typing, keys, clicks, the menu) finds the cell read-only.
#pragma once
#include <cstdint>

#include <wx/grid.h>

#include "gui_actor_alloc.h"
#include "gui_actor_marks.h"
#include "quorvel/util_array.h"
#include "quorvel/util_str.h"

class qvl_CGuiActorDispatchGridTable : public wxGridTableBase {
public:
    static constexpr int kCols = 3;

    explicit qvl_CGuiActorDispatchGridTable(int rows);
    ~qvl_CGuiActorDispatchGridTable() override;

    int GetNumberRows() override { return m_rows.GetCount(); }
    int GetNumberCols() override { return kCols; }
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    void Clear() override;
    bool InsertRows(size_t pos, size_t numRows) override;
    bool AppendRows(size_t numRows) override;
    bool DeleteRows(size_t pos, size_t numRows) override;
    wxString GetColLabelValue(int col) override;
    void SetColLabelValue(int col, const wxString& label) override;
    // The column's own attribute, or a read-only one for a cell that takes
    // no edits.
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    // The host string of a cell; empty outside the table.
    const qvl_CUtilStr& StrAt(int row, int col) const;
    // Sets a cell from its host string (taken over); its text is then the
    // string's.
    void SetStr(int row, int col, qvl_CUtilStr str);

    // Exchanges two rows whole (their strings, texts and all), without
    // telling the grid; both must be in the table.
    void SwapRows(int a, int b);
    // A row to be shown by ReplaceRows: its host strings, and the columns
    // whose string the row now at the same index holds already.
    struct NewRow {
        qvl_CUtilStr strs[kCols];
        uint8_t kept = 0;  // one bit per column: the string is the old row's, left there
    };
    // Replaces every row by rows[0..count) (their strings taken over), and
    // tells the grid as deleting all rows and then appending count would,
    // the table locked or not in between. A row of the same index is kept
    // and set anew, so a column marked kept costs nothing: its string is
    // neither shared again nor let go. Should the new rows not be had, the
    // table is as it was.
    void ReplaceRows(NewRow* rows, int32_t count, bool locked);
    // False when no cell holds a value too long to be shown whole; true
    // when one may.
    bool MayHoldLong() const { return m_mayHoldLong; }

    // While locked every cell is read-only and drawn on a grey background.
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    // Whether the cell takes no edits: the table is locked, or its value is
    // too long to be shown whole.
    bool IsCellLocked(int row, int col) const;

    // "mark_unknown": a non-empty cell of column col whose host string known
    // lacks is drawn and edited with attr (a reference taken) instead of
    // the column's own. known is not owned and must outlive its use here;
    // a null attr ends the marks.
    void SetMarks(int col, const qvl_CGuiActorNameSet* known, wxGridCellAttr* attr);
    bool IsCellMarked(int row, int col) const;

    static void* operator new(std::size_t size) { return qvl_GuiActorNewObj(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }

private:
    // The toolkit's texts of the columns it set; most rows have none, so
    // they are held apart from the row.
    struct Texts {
        wxString texts[kCols];
        uint8_t own = 0;  // one bit per column

        static void* operator new(std::size_t size) { return qvl_GuiActorNewObj(size); }
        static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }
    };
    struct RowBlock;
    // Small, since a table may have a million of them.
    struct Row {
        qvl_CUtilStr strs[kCols];
        Texts* texts = nullptr;     // owned
        RowBlock* block = nullptr;  // where the row lives

        Row() = default;
        Row(const Row&) = delete;
        Row& operator=(const Row&) = delete;
        ~Row() { delete texts; }
        bool Owns(int col) const { return texts && (texts->own & (1u << col)); }
    };
    // The rows of one insertion live in one block, which goes with the last
    // of them: a load of many rows allocates once, and its rows lie side by
    // side for the rewrite that reads them all.
    struct alignas(Row) RowBlock {
        int32_t live;  // rows not yet deleted
    };
    // count new rows, in a block of their own.
    static Row* NewRows(size_t count);
    static void DeleteRow(Row* row) noexcept;
    // Inserts count new rows at pos (0..count of rows), without telling the grid.
    void PlaceNewRows(int32_t pos, size_t count);

    Row* RowAt(int row, int col) const;
    // Notes a value just put into a cell (MayHoldLong).
    void NoteValue(const qvl_CUtilStr& str);
    void Notify(int id, int pos, int count);

    // Rows are held by pointer, so that inserting one moves pointers only.
    qvl_CUtilArray<Row*> m_rows;
    wxString m_colLabels[kCols];
    bool m_locked = false;
    // Set when a value too long to be shown whole is put into a cell, and
    // cleared when no cell can hold one any more.
    bool m_mayHoldLong = false;
    // Shared by the cells that take no edits; each reference counted.
    wxGridCellAttr* m_longAttr = nullptr;
    wxGridCellAttr* m_lockedAttr = nullptr;
    // The marks, when on (a reference held on m_markAttr).
    int m_markCol = -1;
    const qvl_CGuiActorNameSet* m_known = nullptr;
    wxGridCellAttr* m_markAttr = nullptr;
};
