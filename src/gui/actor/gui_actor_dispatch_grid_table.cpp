#include "gui_actor_dispatch_grid_table.h"

#include <climits>
#include <new>
#include <utility>

#include <wx/settings.h>

#include "gui_actor_long_value.h"
#include "quorvel/gui_interf.h"

namespace {

// A cell attribute for cells that take no edits; its text never runs over
// into the next cell (a shortened value would be measured whole to do so).
wxGridCellAttr* MakeReadOnlyAttr() {
    auto* attr = new qvl_CGuiActorHooked<wxGridCellAttr>(nullptr);
    attr->SetReadOnly(true);
    attr->SetOverflow(false);
    return attr;
}

}  // namespace

qvl_CGuiActorDispatchGridTable::qvl_CGuiActorDispatchGridTable(int rows) {
    m_longAttr = MakeReadOnlyAttr();
    m_lockedAttr = MakeReadOnlyAttr();
    // A grey a little darker than the cells' usual background: the table
    // can be looked at, not edited.
    const wxColour usual = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    m_lockedAttr->SetBackgroundColour(usual.ChangeLightness(88));
    if (rows > 0) AppendRows(size_t(rows));
}

qvl_CGuiActorDispatchGridTable::~qvl_CGuiActorDispatchGridTable() {
    for (int32_t i = 0; i < m_rows.GetCount(); ++i) DeleteRow(m_rows.RefAt(i));
    m_longAttr->DecRef();
    m_lockedAttr->DecRef();
    if (m_markAttr) m_markAttr->DecRef();
}

void qvl_CGuiActorDispatchGridTable::SetMarks(int col, const qvl_CGuiActorNameSet* known,
                                              wxGridCellAttr* attr) {
    if (attr) attr->IncRef();
    if (m_markAttr) m_markAttr->DecRef();
    m_markAttr = attr;
    m_known = attr ? known : nullptr;
    m_markCol = attr && known ? col : -1;
}

bool qvl_CGuiActorDispatchGridTable::IsCellMarked(int row, int col) const {
    if (col != m_markCol || !m_known) return false;
    const Row* r = RowAt(row, col);
    // An empty target names nothing, wrongly or not.
    return r && !r->strs[col].IsEmpty() && !m_known->Contains(r->strs[col]);
}

qvl_CGuiActorDispatchGridTable::Row* qvl_CGuiActorDispatchGridTable::NewRows(size_t count) {
    // The caller keeps count within a grid's int rows.
    void* raw = qvl_GuiActorNewObj(sizeof(RowBlock) + count * sizeof(Row));
    auto* block = new (raw) RowBlock{int32_t(count)};
    Row* rows = reinterpret_cast<Row*>(block + 1);
    for (size_t i = 0; i < count; ++i) (new (rows + i) Row())->block = block;
    return rows;
}

void qvl_CGuiActorDispatchGridTable::DeleteRow(Row* row) noexcept {
    RowBlock* block = row->block;
    row->~Row();
    if (--block->live == 0) qvl_GuiActorDeleteObj(block);
}

void qvl_CGuiActorDispatchGridTable::PlaceNewRows(int32_t pos, size_t count) {
    // The slots first: should the rows not be had, the list is as it was.
    m_rows.InsertEmptyAt(pos, int32_t(count));
    Row* made = nullptr;
    try {
        made = NewRows(count);
    } catch (...) {
        m_rows.RemoveAt(pos, int32_t(count));
        throw;
    }
    Row** slots = m_rows.GetData() + pos;
    for (size_t i = 0; i < count; ++i) slots[i] = made + i;
}

qvl_CGuiActorDispatchGridTable::Row* qvl_CGuiActorDispatchGridTable::RowAt(int row, int col) const {
    if (row < 0 || row >= m_rows.GetCount() || col < 0 || col >= kCols) return nullptr;
    return m_rows.RefAt(row);
}

bool qvl_CGuiActorDispatchGridTable::IsCellLocked(int row, int col) const {
    if (m_locked) return true;
    const Row* r = RowAt(row, col);
    return r && qvl_GuiActorLongValue::IsTooLong(r->strs[col]);
}

bool qvl_CGuiActorDispatchGridTable::IsEmptyCell(int row, int col) {
    const Row* r = RowAt(row, col);
    if (!r) return true;
    if (r->Owns(col)) return r->texts->texts[col].empty();
    const qvl_CUtilStr& str = r->strs[col];
    if (str.IsEmpty()) return true;
    // Not converted whole just to learn that it is not empty.
    if (qvl_GuiActorLongValue::IsTooLong(str)) return false;
    return qvl_GuiInterfWxStrOfEngStr(str).empty();
}

wxString qvl_CGuiActorDispatchGridTable::GetValue(int row, int col) {
    const Row* r = RowAt(row, col);
    if (!r) return wxString();
    const qvl_CUtilStr& str = r->strs[col];
    // Shown shortened, whoever set it: the cell takes no edits then.
    if (qvl_GuiActorLongValue::IsTooLong(str)) return qvl_GuiActorLongValue::Shortened(str);
    if (r->Owns(col)) return r->texts->texts[col];
    return qvl_GuiInterfWxStrOfEngStr(str);
}

void qvl_CGuiActorDispatchGridTable::SetValue(int row, int col, const wxString& value) {
    Row* r = RowAt(row, col);
    // A cell that takes no edits keeps its host string: what it shows may be
    // a shortened value, which must never become the data.
    if (!r || IsCellLocked(row, col)) return;
    // The text stays as the toolkit gave it, whatever its bytes turn back into.
    r->strs[col] = qvl_GuiInterfEngStrOfWxStr(value);
    NoteValue(r->strs[col]);
    if (!r->texts) r->texts = new Texts();
    r->texts->texts[col] = value;
    r->texts->own |= uint8_t(1u << col);
}

void qvl_CGuiActorDispatchGridTable::SetStr(int row, int col, qvl_CUtilStr str) {
    Row* r = RowAt(row, col);
    if (!r) return;
    r->strs[col] = std::move(str);
    NoteValue(r->strs[col]);
    if (!r->Owns(col)) return;
    r->texts->texts[col] = wxString();
    r->texts->own &= uint8_t(~(1u << col));
    if (r->texts->own == 0) {
        delete r->texts;
        r->texts = nullptr;
    }
}

void qvl_CGuiActorDispatchGridTable::ReplaceRows(NewRow* rows, int32_t count, bool locked) {
    const int32_t oldCount = m_rows.GetCount();
    const int32_t reused = count < oldCount ? count : oldCount;
    // Whatever may fail comes first, while the rows are as they were: the
    // rows kept, room for every row in the list, and the rows to be added.
    qvl_CUtilArray<Row*> keep;
    keep.SetCapacity(reused);
    for (int32_t i = 0; i < reused; ++i) keep.InsertBack(m_rows.RefAt(i));
    if (count > m_rows.GetCapacity()) m_rows.SetCapacity(count);
    Row* added = count > reused ? NewRows(size_t(count - reused)) : nullptr;

    for (int32_t i = reused; i < oldCount; ++i) DeleteRow(m_rows.RefAt(i));
    m_rows.RemoveAt(0, oldCount);
    if (oldCount > 0) Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, oldCount);
    m_locked = locked;
    // A kept string was in the table already: it can be long only if the
    // table may have held one.
    const bool keptMayBeLong = m_mayHoldLong;
    m_mayHoldLong = false;
    m_rows.InsertEmptyAt(0, count);
    Row** slots = m_rows.GetData();
    for (int32_t i = 0; i < count; ++i) {
        Row* r = i < reused ? keep.RefAt(i) : added + (i - reused);
        slots[i] = r;
        // The row is set anew: none of the toolkit's texts stay.
        delete r->texts;
        r->texts = nullptr;
        for (int col = 0; col < kCols; ++col) {
            const bool kept = i < reused && (rows[i].kept & (1u << col));
            if (!kept) r->strs[col] = std::move(rows[i].strs[col]);
            if (!kept || keptMayBeLong) NoteValue(r->strs[col]);
        }
    }
    if (count > 0) Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, count, -1);
}

void qvl_CGuiActorDispatchGridTable::NoteValue(const qvl_CUtilStr& str) {
    if (qvl_GuiActorLongValue::IsTooLong(str)) m_mayHoldLong = true;
}

const qvl_CUtilStr& qvl_CGuiActorDispatchGridTable::StrAt(int row, int col) const {
    static const qvl_CUtilStr none;
    const Row* r = RowAt(row, col);
    return r ? r->strs[col] : none;
}

wxGridCellAttr* qvl_CGuiActorDispatchGridTable::GetAttr(int row, int col,
                                                        wxGridCellAttr::wxAttrKind kind) {
    // Only the attribute a cell is drawn and edited with is replaced; asked
    // for one kind alone, the table answers what was set for it.
    if (kind != wxGridCellAttr::Any) return wxGridTableBase::GetAttr(row, col, kind);
    if (!IsCellLocked(row, col)) {
        // Without the key m_markCol is -1 and no cell is marked.
        if (col != m_markCol || !IsCellMarked(row, col))
            return wxGridTableBase::GetAttr(row, col, kind);
        m_markAttr->IncRef();
        return m_markAttr;
    }
    wxGridCellAttr* attr = m_locked ? m_lockedAttr : m_longAttr;
    attr->IncRef();
    return attr;
}

void qvl_CGuiActorDispatchGridTable::Clear() {
    for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
        Row* r = m_rows.RefAt(i);
        for (qvl_CUtilStr& str : r->strs) str = qvl_CUtilStr();
        delete r->texts;
        r->texts = nullptr;
    }
    m_mayHoldLong = false;
}

void qvl_CGuiActorDispatchGridTable::Notify(int id, int pos, int count) {
    if (!GetView()) return;
    wxGridTableMessage msg(this, id, pos, count);
    GetView()->ProcessTableMessage(msg);
}

bool qvl_CGuiActorDispatchGridTable::InsertRows(size_t pos, size_t numRows) {
    const int32_t count = m_rows.GetCount();
    if (pos >= size_t(count)) return AppendRows(numRows);
    if (numRows == 0) return true;
    if (numRows > size_t(INT32_MAX - count)) return false;  // more rows than a grid can have
    PlaceNewRows(int32_t(pos), numRows);
    Notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, int(pos), int(numRows));
    return true;
}

bool qvl_CGuiActorDispatchGridTable::AppendRows(size_t numRows) {
    const int32_t count = m_rows.GetCount();
    if (numRows == 0) return true;
    if (numRows > size_t(INT32_MAX - count)) return false;
    PlaceNewRows(count, numRows);
    Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, int(numRows), -1);
    return true;
}

bool qvl_CGuiActorDispatchGridTable::DeleteRows(size_t pos, size_t numRows) {
    const int32_t count = m_rows.GetCount();
    if (pos >= size_t(count)) return false;
    if (numRows > size_t(count) - pos) numRows = size_t(count) - pos;
    for (size_t i = pos; i < pos + numRows; ++i) DeleteRow(m_rows.RefAt(int32_t(i)));
    m_rows.RemoveAt(int32_t(pos), int32_t(numRows));
    if (m_rows.IsEmpty()) m_mayHoldLong = false;
    Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, int(pos), int(numRows));
    return true;
}

wxString qvl_CGuiActorDispatchGridTable::GetColLabelValue(int col) {
    return col >= 0 && col < kCols ? m_colLabels[col] : wxString();
}

void qvl_CGuiActorDispatchGridTable::SetColLabelValue(int col, const wxString& label) {
    if (col >= 0 && col < kCols) m_colLabels[col] = label;
}

void qvl_CGuiActorDispatchGridTable::SwapRows(int a, int b) {
    // Rows are held by pointer: a move exchanges two pointers.
    Row** const rows = m_rows.GetData();
    Row* const kept = rows[a];
    rows[a] = rows[b];
    rows[b] = kept;
}
