#include "gui_actor_dispatch_grid_table.h"

#include <climits>
#include <utility>

#include "quorvel/gui_interf.h"

qvl_CGuiActorDispatchGridTable::qvl_CGuiActorDispatchGridTable(int rows) {
    if (rows > 0) AppendRows(size_t(rows));
}

qvl_CGuiActorDispatchGridTable::~qvl_CGuiActorDispatchGridTable() {
    for (int32_t i = 0; i < m_rows.GetCount(); ++i) delete m_rows.RefAt(i);
}

qvl_CGuiActorDispatchGridTable::Row* qvl_CGuiActorDispatchGridTable::RowAt(int row, int col) const {
    if (row < 0 || row >= m_rows.GetCount() || col < 0 || col >= kCols) return nullptr;
    return m_rows.RefAt(row);
}

bool qvl_CGuiActorDispatchGridTable::IsEmptyCell(int row, int col) {
    const Row* r = RowAt(row, col);
    if (!r) return true;
    if (r->own & (1u << col)) return r->texts[col].empty();
    return r->strs[col].IsEmpty() || qvl_GuiInterfWxStrOfEngStr(r->strs[col]).empty();
}

wxString qvl_CGuiActorDispatchGridTable::GetValue(int row, int col) {
    const Row* r = RowAt(row, col);
    if (!r) return wxString();
    if (r->own & (1u << col)) return r->texts[col];
    return qvl_GuiInterfWxStrOfEngStr(r->strs[col]);
}

void qvl_CGuiActorDispatchGridTable::SetValue(int row, int col, const wxString& value) {
    Row* r = RowAt(row, col);
    if (!r) return;
    // The text stays as the toolkit gave it, whatever its bytes turn back into.
    r->strs[col] = qvl_GuiInterfEngStrOfWxStr(value);
    r->texts[col] = value;
    r->own |= uint8_t(1u << col);
}

void qvl_CGuiActorDispatchGridTable::SetStr(int row, int col, qvl_CUtilStr str) {
    Row* r = RowAt(row, col);
    if (!r) return;
    r->strs[col] = std::move(str);
    if (!(r->own & (1u << col))) return;
    r->texts[col] = wxString();
    r->own &= uint8_t(~(1u << col));
}

const qvl_CUtilStr& qvl_CGuiActorDispatchGridTable::StrAt(int row, int col) const {
    static const qvl_CUtilStr none;
    const Row* r = RowAt(row, col);
    return r ? r->strs[col] : none;
}

void qvl_CGuiActorDispatchGridTable::Clear() {
    for (int32_t i = 0; i < m_rows.GetCount(); ++i) *m_rows.RefAt(i) = Row();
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
    m_rows.InsertEmptyAt(int32_t(pos), int32_t(numRows));
    for (size_t i = pos; i < pos + numRows; ++i) m_rows.SetAt(int32_t(i), new Row());
    Notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, int(pos), int(numRows));
    return true;
}

bool qvl_CGuiActorDispatchGridTable::AppendRows(size_t numRows) {
    const int32_t count = m_rows.GetCount();
    if (numRows == 0) return true;
    if (numRows > size_t(INT32_MAX - count)) return false;
    for (size_t i = 0; i < numRows; ++i) m_rows.InsertBack(new Row());
    Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, int(numRows), -1);
    return true;
}

bool qvl_CGuiActorDispatchGridTable::DeleteRows(size_t pos, size_t numRows) {
    const int32_t count = m_rows.GetCount();
    if (pos >= size_t(count)) return false;
    if (numRows > size_t(count) - pos) numRows = size_t(count) - pos;
    for (size_t i = pos; i < pos + numRows; ++i) delete m_rows.RefAt(int32_t(i));
    m_rows.RemoveAt(int32_t(pos), int32_t(numRows));
    Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, int(pos), int(numRows));
    return true;
}

wxString qvl_CGuiActorDispatchGridTable::GetColLabelValue(int col) {
    return col >= 0 && col < kCols ? m_colLabels[col] : wxString();
}

void qvl_CGuiActorDispatchGridTable::SetColLabelValue(int col, const wxString& label) {
    if (col >= 0 && col < kCols) m_colLabels[col] = label;
}
