#include "gui_actor_dispatch_grid.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "gui_actor_dispatch_choice.h"
#include "gui_actor_dispatch_grid_table.h"
#include "gui_actor_dispatch_merge.h"
#include "gui_actor_fit.h"
#include "gui_actor_long_value.h"
#include "gui_actor_reorder.h"
#include "quorvel/gui_util.h"

namespace {

constexpr int kColCmd = 0;
constexpr int kColTarget = 1;
constexpr int kColNewCmd = 2;
constexpr int kColCount = 3;
constexpr int kDefaultRows = 4;
// The first rows are blanks that the first load replaces; a description
// asking for more than this would have the toolkit allocate them all.
constexpr int32_t kMaxInitialRows = 10000;
// The most navigation steps Tab takes to get the focus out of the grid.
constexpr int kMaxLeaveSteps = 4;

// The items that act on rows, switched off while there are none.
constexpr int kRowCmds[] = {CtxCmdEdit,     CtxCmdCopy,       CtxCmdCut,
                            CtxCmdNewAfter, CtxCmdPasteAfter, CtxCmdDelete};
// The commands that change rows, refused while only part of the table is
// shown (copy and clear clipboard still work; edit, which opens a cell
// editor, is switched off too).
constexpr int kChangeCmds[] = {CtxCmdCut,       CtxCmdPasteBefore, CtxCmdPasteAfter,
                               CtxCmdNewBefore, CtxCmdNewAfter,    CtxCmdDelete};

// The grid's rows as the merge reads them: the host strings its cells hold.
class GridRows : public qvl_CGuiActorDispatchRows {
public:
    GridRows(const qvl_CGuiActorDispatchGridTable& table, int32_t count)
        : m_table(table), m_count(count) {}
    int32_t RowCount() const override { return m_count; }
    qvl_GuiActorDispatchRow RowAt(int32_t row) const override {
        return {m_table.StrAt(row, kColCmd), m_table.StrAt(row, kColTarget),
                m_table.StrAt(row, kColNewCmd)};
    }

private:
    const qvl_CGuiActorDispatchGridTable& m_table;
    const int32_t m_count;
};

}  // namespace

// ---- forwarder --------------------------------------------------------------

wxBEGIN_EVENT_TABLE(qvl_CGuiActorDispatchGridFwd, wxEvtHandler)
    EVT_RIGHT_DOWN(qvl_CGuiActorDispatchGridFwd::OnRightDown)
wxEND_EVENT_TABLE()

void qvl_CGuiActorDispatchGridFwd::OnRightDown(wxMouseEvent& event) {
    if (!m_grid) {
        event.Skip();
        return;
    }
    // The grid marks the event skipped when it leaves it to the cell window,
    // which then goes on to make the usual cell events.
    m_grid->ProcessWindowEvent(event);
}

// ---- grid -------------------------------------------------------------------

qvl_CGuiActorDispatchGrid::qvl_CGuiActorDispatchGrid(wxWindow* parent, qvl_CGuiInterfEnv* env,
                                                     const qvl_CGuiActorDispatchDesc& desc)
    : qvl_CGuiActorCtrlFrame(env),
      m_descInfo(desc.info),
      m_fieldPath(desc.fieldPath),
      m_markUnknown(desc.markUnknown),
      m_reorder(desc.reorder),
      m_fit(qvl_GuiActorFit::Clamp(desc.fit)) {
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxWANTS_CHARS,
           wxPanelNameStr);
    int32_t rows = desc.rows;

    if (rows > kMaxInitialRows) {
        const qvl_CUtilStr args[] = {qvl_CUtilStrUtil::StrOfIntps(rows, 0, 0),
                                     qvl_CUtilStrUtil::StrOfIntps(kMaxInitialRows, 0, 0)};
        qvl_UtilMsgReport(Handler(), "gui/actor/dispatch.too_many_rows",
                          "The grid is asked to start with [1] rows; it starts with [2].",
                          m_descInfo, args, 2);
        rows = kMaxInitialRows;
    }
    // The grid's own table, owned by the grid, instead of the toolkit's
    // string table: its cells keep their host strings as well.
    m_rows = new qvl_CGuiActorDispatchGridTable(rows > 0 ? rows : kDefaultRows);
    SetTable(m_rows, true, wxGridSelectCells);
    EnableDragRowSize(false);
    SetSelectionMode(wxGridSelectRows);

    // Columns are sized from the label font, so that they suit its size.
    wxCoord w = 0, h = 0;
    {
        wxMemoryDC dc;
        dc.SetFont(GetLabelFont());
        dc.GetTextExtent("Yy", &w, &h);
    }
    const int k = w / 2;
    SetDefaultColSize(16 * k, false);
    SetColLabelSize(2 * h);
    SetRowLabelSize(0);
    const char* const labels[kColCount] = {"Commands", "Targets", "New command"};
    for (int col = 0; col < kColCount; ++col) {
        SetColLabelValue(col, labels[col]);
        SetColMinimalWidth(col, 16 * k);
    }

    // The size for the first rows stays the grid's minimum: the sizer asks
    // the window for it, and a grid's best size grows with every row loaded.
    const wxSize best = DoGetBestSize();
    SetClientSize(best);
    SetMinSize(best);
    if (wxSizer* sizer = parent->GetSizer()) sizer->SetItemMinSize(this, best);
    m_firstSize = best;
    m_frameHeight = best.y - GetNumberRows() * GetDefaultRowSize();

    if (wxWindow* cells = GetGridWindow()) {
        cells->PushEventHandler(new qvl_CGuiActorDispatchGridFwd(this));
        if (m_markUnknown)
            cells->Bind(wxEVT_MOTION, &qvl_CGuiActorDispatchGrid::OnCellsMotion, this);
    }
    InstallAccel();
    // Where the toolkit's own Tab handling runs, it leaves the grid rather
    // than stop at a row's end; the tabbing handler takes each Tab first,
    // walks the cells across rows and leaves past the last.
    SetTabBehaviour(Tab_Leave);
}

wxBEGIN_EVENT_TABLE(qvl_CGuiActorDispatchGrid, wxGrid)
    EVT_CHAR_HOOK(qvl_CGuiActorDispatchGrid::OnHelpKey)
    EVT_GRID_EDITOR_HIDDEN(qvl_CGuiActorDispatchGrid::OnEditorHidden)
    EVT_GRID_EDITOR_SHOWN(qvl_CGuiActorDispatchGrid::OnEditorShown)
    EVT_GRID_CELL_CHANGED(qvl_CGuiActorDispatchGrid::OnCellChanged)
    EVT_GRID_CELL_RIGHT_CLICK(qvl_CGuiActorDispatchGrid::OnCellRightClick)
    EVT_MENU(wxID_ANY, qvl_CGuiActorDispatchGrid::OnMenu)
    EVT_RIGHT_DOWN(qvl_CGuiActorDispatchGrid::OnMouseDown)
    EVT_LEFT_DOWN(qvl_CGuiActorDispatchGrid::OnMouseDown)
    EVT_GRID_TABBING(qvl_CGuiActorDispatchGrid::OnTabbing)
    EVT_CONTEXT_MENU(qvl_CGuiActorDispatchGrid::OnContextMenu)
wxEND_EVENT_TABLE()

qvl_CGuiActorDispatchGrid::~qvl_CGuiActorDispatchGrid() {
    // The frame tells the weak references to this view once this body is done.
    if (wxWindow* cells = GetGridWindow()) {
        // Normally the top of the chain; looked for, in case something was
        // pushed after it.
        for (wxEvtHandler* h = cells->GetEventHandler(); h && h != cells; h = h->GetNextHandler()) {
            if (auto* fwd = dynamic_cast<qvl_CGuiActorDispatchGridFwd*>(h)) {
                cells->RemoveEventHandler(fwd);
                delete fwd;
                break;
            }
        }
    }
}

qvl_CUtilPtr<qvl_CUtilSnkField> qvl_CGuiActorDispatchGrid::AccessTable(bool create) const {
    return qvl_CUtilSnkAccessTree::AccessFieldVal(Handler(), m_descInfo, m_chunk.Get(), m_fieldPath,
                                                  false, create);
}

// ---- Dep operations -----------------------------------------------------------

bool qvl_CGuiActorDispatchGrid::DepFlush() {
    CloseCellEditor();
    return true;
}

bool qvl_CGuiActorDispatchGrid::DepFinish() { return DepFlush(); }

void qvl_CGuiActorDispatchGrid::DepSetChunk(qvl_CUtilSnkChunk* chunk) {
    // An edit still open belongs to the chunk shown so far; it is committed
    // there, and its editor is gone before the rows and choices are replaced.
    CloseCellEditor();
    UpdateTargetChoices();
    const qvl_CGuiUtilSuspendOwn suspend(m_owner);
    m_chunk = chunk;
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = AccessTable(false);
    LoadField(field.Get());
    RefreshMarks();
}

bool qvl_CGuiActorDispatchGrid::DepJumpToInfo(qvl_CUtilStr info) {
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = AccessTable(false);
    if (!qvl_CUtilSnkWork::FieldHasInfo(field.Get(), info)) return false;
    SetFocus();
    return true;
}

// ---- load and store -------------------------------------------------------------

void qvl_CGuiActorDispatchGrid::LoadField(qvl_CUtilSnkField* field) {
    const int32_t n = field ? field->m_chunks.GetCount() : 0;
    Reading reading;
    qvl_CUtilArray<LoadedRow>& rows = reading.rows;
    // The rows read replace the grid's: a string a row holds already, as a
    // reload of the same table finds every one, is left where it is.
    reading.reuse = GetNumberRows();
    // A table makes at least a row an entry, and a reload as many as are
    // shown: room for them at once, not grown by copying.
    const int32_t expected = n > reading.reuse ? n : reading.reuse;
    rows.SetCapacity(expected < kMaxRows ? expected : kMaxRows);
    // Every entry is read, also past the rows shown: its problems are
    // reported, and the table's whole count is known.
    int64_t total = 0;
    // Whether the store after the load would write the table as it is: told
    // while each entry's strings are at hand, instead of by the store
    // reading every entry again. A report may reach code that changes the
    // table, so none may be made.
    qvl_GuiActorDispatchMerge::KeepCheck keep;
    m_reports = 0;
    // The count is read anew for each entry: a report may have dropped some.
    for (int32_t i = 0; i < (field ? field->m_chunks.GetCount() : 0); ++i)
        total += ReadEntry(reading, field->ChunkAt(i), kMaxRows - rows.GetCount(), &keep);
    const bool whole = total <= kMaxRows;
    {
        // As deleting every row and inserting the rows read would, with the
        // same messages to the grid, but keeping the strings marked kept.
        const wxGridUpdateLocker locker(this);
        CloseCellEditor();
        m_rows->ReplaceRows(rows.GetData(), rows.GetCount(), !whole);
        ClearAttrCache();
    }
    FitToRows();
    // Rewritten from part of its rows the table would lose the rest: it is
    // left exactly as it is.
    if (!whole) {
        ReportPartial(total, rows.GetCount());
        return;
    }
    if (n == 0) return;
    const bool same = keep.KeepsAll() && m_reports == 0 && GetNumberRows() == rows.GetCount();
    StoreField(same ? field : nullptr);
}

void qvl_CGuiActorDispatchGrid::ReportPartial(int64_t total, int32_t shown) {
    const qvl_CUtilStr args[] = {qvl_CUtilStrUtil::StrOfIntps(total, 0, 0),
                                 qvl_CUtilStrUtil::StrOfIntps(shown, 0, 0)};
    qvl_UtilMsgReport(
        Handler(), "gui/actor/dispatch.table_partial",
        "The dispatch table makes [1] rows; the grid shows the first [2] of them, takes "
        "no edits of this table and leaves it as it is.",
        m_descInfo, args, 2);
}

bool qvl_CGuiActorDispatchGrid::IsPartial() const { return m_rows->IsLocked(); }

int64_t qvl_CGuiActorDispatchGrid::ReadEntry(Reading& reading, qvl_CUtilSnkChunk* entry,
                                             int64_t room,
                                             qvl_GuiActorDispatchMerge::KeepCheck* keep) {
    // An entry as the store writes it, which every entry is after the first
    // store, is walked once for its rows and for the keep check both. After
    // a report the check is left: the store rewrites the table anyway, and
    // the code a report reaches may have changed the entries it holds.
    static const qvl_CUtilStr none;
    const qvl_GuiActorDispatchMerge::PlainEntry plain =
        qvl_GuiActorDispatchMerge::ReadPlainEntry(entry);
    if (keep && keep->KeepsAll() && m_reports == 0) keep->Add(plain);
    if (plain.cmds)
        return AddEntryRows(
            reading, {plain.cmds, plain.targets, plain.newcmd ? &plain.newcmd->RefAt(0) : &none},
            room);
    EntryLists lists;
    if (ReadPlainEntry(entry, lists)) return AddEntryRows(reading, lists, room);
    // Anything else is read by the extractor, which says what is wrong.
    Pin(reading);
    ++m_reports;
    qvl_CUtilSnkExtract extract;
    extract.Assign(Handler(), entry);
    qvl_CUtilArray<qvl_CUtilStr> cmds, targets;
    extract.ExtractStrArray(cmds, "cmds", true);
    extract.ExtractStrArray(targets, "targets", true);
    const qvl_CUtilStr newcmd = extract.ExtractStr("newcmd", false, "");
    extract.CheckForUnknown();
    return AddEntryRows(reading, {&cmds, &targets, &newcmd}, room);
}

void qvl_CGuiActorDispatchGrid::Pin(Reading& reading) const {
    LoadedRow* r = reading.rows.GetData();
    for (int32_t i = 0; i < reading.rows.GetCount(); ++i) {
        for (int col = 0; r[i].kept != 0 && col < kColCount; ++col) {
            if (r[i].kept & (1u << col)) r[i].strs[col] = m_rows->StrAt(i, col);
        }
        r[i].kept = 0;
    }
    reading.reuse = 0;
}

void qvl_CGuiActorDispatchGrid::SetRead(Reading& reading, int32_t at, int col,
                                        const qvl_CUtilStr& value) const {
    LoadedRow& r = reading.rows.GetData()[at];
    // Told by the body alone: the row's text is not read.
    if (at < reading.reuse && m_rows->StrAt(at, col).GetBody() == value.GetBody()) {
        r.kept |= uint8_t(1u << col);
        return;
    }
    r.strs[col] = value;
}

bool qvl_CGuiActorDispatchGrid::ReadPlainEntry(qvl_CUtilSnkChunk* entry, EntryLists& lists) {
    // Exactly the fields "cmds" and "targets", strings only, and maybe
    // "newcmd" with one string, in this order: the extractor would report
    // nothing and answer just these lists, so they are taken as they are.
    static const qvl_CUtilStr none;
    if (!entry) return false;
    const int32_t n = entry->FieldCount();
    if (n < 2 || n > 3) return false;
    const qvl_CUtilSnkField* cmds = entry->FieldAt(0);
    const qvl_CUtilSnkField* targets = entry->FieldAt(1);
    const qvl_CUtilSnkField* newcmd = n == 3 ? entry->FieldAt(2) : nullptr;
    // The names the grid writes share one text, told equal at once.
    const qvl_GuiActorDispatchMerge::FieldNames& names = qvl_GuiActorDispatchMerge::Names();
    if (!cmds || cmds->m_chunks.GetCount() != 0 || cmds->m_name.Compare(names.cmds) != 0)
        return false;
    if (!targets || targets->m_chunks.GetCount() != 0 ||
        targets->m_name.Compare(names.targets) != 0)
        return false;
    if (n == 3 && (!newcmd || newcmd->m_chunks.GetCount() != 0 || newcmd->m_strs.GetCount() != 1 ||
                   newcmd->m_name.Compare(names.newcmd) != 0))
        return false;
    lists = {&cmds->m_strs, &targets->m_strs, newcmd ? &newcmd->m_strs.RefAt(0) : &none};
    return true;
}

int64_t qvl_CGuiActorDispatchGrid::AddEntryRows(Reading& reading, const EntryLists& lists,
                                                int64_t room) {
    qvl_CUtilArray<LoadedRow>& rows = reading.rows;
    const qvl_CUtilArray<qvl_CUtilStr>& cmds = *lists.cmds;
    const qvl_CUtilArray<qvl_CUtilStr>& targets = *lists.targets;
    const qvl_CUtilStr& newcmd = *lists.newcmd;
    // One row per command and target, commands first; an entry without
    // targets still shows each command, with an empty target. The count is
    // taken before any row is made: a wide entry makes billions.
    const int32_t perCmd = targets.IsEmpty() ? 1 : targets.GetCount();
    const int64_t count = int64_t(cmds.GetCount()) * perCmd;
    const int32_t made = int32_t(count < room ? count : (room > 0 ? room : 0));
    if (made == 0) return count;
    static const qvl_CUtilStr none;
    const int32_t first = rows.GetCount();
    int32_t at = first;
    const int32_t end = at + made;
    rows.InsertEmptyAt(at, made);
    for (int32_t c = 0; at < end; ++c) {
        for (int32_t t = 0; t < perCmd && at < end; ++t, ++at) {
            SetRead(reading, at, kColCmd, cmds.RefAt(c));
            SetRead(reading, at, kColTarget, targets.IsEmpty() ? none : targets.RefAt(t));
            SetRead(reading, at, kColNewCmd, newcmd);
        }
    }
    ReportLongValues(reading, first, perCmd, cmds, (made + perCmd - 1) / perCmd, targets,
                     made < perCmd ? made : perCmd, newcmd);
    return count;
}

void qvl_CGuiActorDispatchGrid::ReportLongValues(Reading& reading, int32_t first, int32_t perCmd,
                                                 const qvl_CUtilArray<qvl_CUtilStr>& cmds,
                                                 int32_t cmdsShown,
                                                 const qvl_CUtilArray<qvl_CUtilStr>& targets,
                                                 int32_t targetsShown,
                                                 const qvl_CUtilStr& newcmd) const {
    // Once for each value shown, however many rows show it. A value the
    // grid holds already at the same place is not read when the grid holds
    // no long one: at a reload of the same table no string is touched.
    // The values are all found before the first report: the code a report
    // reaches may free the entry whose lists are read here.
    const bool keptAreShort = !m_rows->MayHoldLong();
    qvl_CUtilArray<qvl_CUtilStr> tooLong;
    const auto check = [&](const qvl_CUtilStr& value, int32_t row, int col) {
        if (keptAreShort && (reading.rows.RefAt(row).kept & (1u << col))) return;
        if (qvl_GuiActorLongValue::IsTooLong(value)) tooLong.InsertBack(value);
    };
    for (int32_t c = 0; c < cmdsShown; ++c) check(cmds.RefAt(c), first + c * perCmd, kColCmd);
    for (int32_t t = 0; t < targetsShown && t < targets.GetCount(); ++t)
        check(targets.RefAt(t), first + t, kColTarget);
    check(newcmd, first, kColNewCmd);
    if (tooLong.IsEmpty()) return;
    Pin(reading);
    qvl_CUtilMsgHandler* handler = Handler();
    for (int32_t i = 0; i < tooLong.GetCount(); ++i) {
        ++m_reports;
        qvl_GuiActorLongValue::ReportShortened(handler, tooLong.RefAt(i), m_descInfo);
    }
}

void qvl_CGuiActorDispatchGrid::InsertLoaded(int row, qvl_CUtilArray<LoadedRow>& rows) {
    // All at once: each insertion costs the grid a pass over its rows. The
    // batch the rows are loaded in redraws them once, at its end; their
    // texts are made as they come into view.
    const int32_t count = rows.GetCount();
    if (count == 0 || !InsertRows(row, count)) return;
    LoadedRow* r = rows.GetData();
    for (int32_t i = 0; i < count; ++i, ++row) {
        for (int col = 0; col < kColCount; ++col)
            m_rows->SetStr(row, col, std::move(r[i].strs[col]));
    }
    // The cells' attributes follow their values now (a long value's cell
    // takes no edits); none may be answered from before.
    ClearAttrCache();
}

qvl_CGuiActorDispatchGrid::Row qvl_CGuiActorDispatchGrid::ReadRow(int row) const {
    // The host strings the cells were set from, or converted from the
    // toolkit's texts when they were edited.
    return {m_rows->StrAt(row, kColCmd), m_rows->StrAt(row, kColTarget),
            m_rows->StrAt(row, kColNewCmd)};
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CGuiActorDispatchGrid::RowToEntry(int row) const {
    const Row r = ReadRow(row);
    if (r.cmd.IsEmpty()) return {};
    return qvl_GuiActorDispatchMerge::MakeEntry(r.cmd, r.target, r.newcmd);
}

void qvl_CGuiActorDispatchGrid::StoreField(const qvl_CUtilSnkField* unchanged) {
    // Without a chunk there is nowhere to write: nothing changed, so the
    // owner is not told either. Neither is a table shown in part written:
    // its rows are not all of it.
    RefreshMarks();
    FitToRows();
    if (!m_chunk || IsPartial()) return;
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = AccessTable(true);
    if (!field) return;
    AdjustScrollbars();
    // The table just loaded, known to be written back as it is, is left so.
    if (field.Get() != unchanged)
        qvl_GuiActorDispatchMerge::MergeRows(field->m_chunks, GridRows(*m_rows, GetNumberRows()));
    NotifyOwner();
}

void qvl_CGuiActorDispatchGrid::FitToRows() {
    if (m_fit <= 0) return;
    // The rows all have the default height: none is sized on its own and
    // dragging their size is off.
    const int rows = GetNumberRows();
    const int shown = rows < m_fit ? rows : m_fit;
    const int rowHeight = GetDefaultRowSize();
    wxSize size(m_firstSize.x, m_frameHeight + shown * rowHeight);
    if (size.y < m_firstSize.y) size.y = m_firstSize.y;
    // Rows that do not fit bring the vertical scroll bar, which takes its
    // width from the cells; the grid is as much wider, so that no column
    // goes behind it.
    if (m_frameHeight + rows * rowHeight > size.y)
        size.x += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    qvl_GuiActorFit::Resize(this, size);
}

void qvl_CGuiActorDispatchGrid::UpdateTargetChoices() {
    if (!m_owner) return;
    qvl_CUtilArray<qvl_CUtilStr> refs;
    m_owner->OwnGetRefList(refs, nullptr, false);
    qvl_CUtilArray<qvl_CUtilStr>::SortHeap(refs);
    wxArrayString choices;
    choices.reserve(std::size_t(refs.GetCount()));
    for (int32_t i = 0; i < refs.GetCount(); ++i) {
        // A name too long to be shown whole is not offered: a shortened one
        // chosen would become a target that names nothing.
        if (qvl_GuiActorLongValue::IsTooLong(refs.RefAt(i))) {
            ReportChoiceLeftOut(refs.RefAt(i));
            continue;
        }
        choices.Add(qvl_GuiInterfWxStrOfEngStr(refs.RefAt(i)));
    }

    auto* editor = new qvl_CGuiActorDispatchChoiceEditor(choices);
    auto* attr = new qvl_CGuiActorHooked<wxGridCellAttr>(nullptr);
    attr->SetEditor(editor);
    attr->SetOverflow(false);
    if (m_markUnknown) {
        // All the names, also those too long to be offered: a target that
        // names one names an object all the same.
        m_refs.Assign(refs);
        // A marked cell keeps the column's editor and differs only in colour.
        auto* mark = new qvl_CGuiActorHooked<wxGridCellAttr>(nullptr);
        editor->IncRef();
        mark->SetEditor(editor);
        mark->SetOverflow(false);
        mark->SetTextColour(qvl_GuiActorMarks::Colour());
        m_rows->SetMarks(kColTarget, &m_refs, mark);
        mark->DecRef();  // the table holds its own reference
    }
    SetColAttr(kColTarget, attr);
}

void qvl_CGuiActorDispatchGrid::RefreshMarks() {
    if (!m_markUnknown) return;
    // The grid keeps the attribute it last looked up; a cell just edited
    // may have been drawn with the one of its old value.
    ClearAttrCache();
    m_tipCell = wxGridCellCoords();
    if (wxWindow* cells = GetGridWindow()) cells->Refresh();
}

void qvl_CGuiActorDispatchGrid::OnCellsMotion(wxMouseEvent& event) {
    event.Skip();
    wxWindow* cells = GetGridWindow();
    if (!cells) return;
    const wxGridCellCoords cell = XYToCell(CalcUnscrolledPosition(event.GetPosition()));
    if (cell == m_tipCell) return;
    m_tipCell = cell;
    if (!m_rows->IsCellMarked(cell.GetRow(), cell.GetCol()) ||
        m_rows->IsCellLocked(cell.GetRow(), cell.GetCol())) {
        cells->UnsetToolTip();
        return;
    }
    cells->SetToolTip(qvl_GuiActorMarks::NotAReference(m_rows->StrAt(cell.GetRow(), cell.GetCol()),
                                                       m_refs.GetCount()));
}

// ---- editing ----------------------------------------------------------------------

void qvl_CGuiActorDispatchGrid::CloseCellEditor() {
    // Hiding the editor alone would leave it enabled, with the accelerators
    // off, and the next close would store the same value once more; disabling
    // it stores the value once and reports the editor hidden.
    if (IsCellEditControlEnabled()) DisableCellEditControl();
}

int qvl_CGuiActorDispatchGrid::GetSelectedRow(bool last) const {
    int found = -1;
    const int rows = GetNumberRows();
    for (int row = 0; row < rows; ++row) {
        if (!IsInSelection(row, kColCmd)) continue;
        found = row;
        if (!last) break;
    }
    return found;
}

bool qvl_CGuiActorDispatchGrid::EditCellAt(int row, int col) {
    if (row < 0 || col < 0) return false;
    // An editor is only shown on a cell in view.
    MakeCellVisible(row, col);
    SetGridCursor(row, col);
    // Asked of the cursor's cell, so only once the cursor is on the pressed
    // one: a value too long to show, or a table shown in part, opens none.
    if (!CanEnableCellControl()) return false;
    EnableCellEditControl(true);
    // Enabling shows the editor already; showing it again would restart it.
    if (!IsCellEditControlShown()) ShowCellEditControl();
    return true;
}

void qvl_CGuiActorDispatchGrid::ReportChoiceLeftOut(const qvl_CUtilStr& name) const {
    const int32_t limit = qvl_GuiActorLongValue::kShownLimit;
    const qvl_CUtilStr args[] = {qvl_CUtilStrUtil::StrOfIntps(name.GetLen(), 0, 0),
                                 qvl_CUtilStrUtil::StrOfIntps(limit, 0, 0)};
    qvl_UtilMsgReport(
        Handler(), "gui/actor/dispatch.choice_too_long",
        "A reference name of [1] bytes is longer than the [2] bytes a control shows; the "
        "targets do not offer it (it may still be typed).",
        m_descInfo, args, 2);
}

bool qvl_CGuiActorDispatchGrid::InsertNewRow(int pos) {
    if (IsPartial()) return false;
    if (pos < 0) pos = 0;
    if (pos > GetNumberRows()) pos = GetNumberRows();
    InsertRows(pos, 1);
    UpdateTargetChoices();
    // The empty row is not written, but the table is rewritten and the owner told.
    StoreField();
    return EditCellAt(pos, kColCmd);
}

bool qvl_CGuiActorDispatchGrid::PasteEntries(int pos) {
    if (!m_env || IsPartial()) return false;
    qvl_CUtilPtrArrayBase objects;
    m_env->EnvClipGet(objects);
    if (pos < 0 || pos > GetNumberRows()) pos = GetNumberRows();
    // Inserted among the rows there are: none is marked kept.
    Reading reading;
    qvl_CUtilArray<LoadedRow>& rows = reading.rows;
    const int64_t room = int64_t(kMaxRows) - GetNumberRows();
    int64_t total = 0;
    for (int32_t i = 0; i < objects.GetCount(); ++i) {
        // Anything but a chunk is taken as null: it gives no rows, and the
        // extractor says what it lacks.
        auto* entry = dynamic_cast<qvl_CUtilSnkChunk*>(objects.FetchAt(i));
        total += ReadEntry(reading, entry, room - rows.GetCount());
    }
    // Pasted in part, the table would hold some of the entries and silently
    // lack the rest: nothing is pasted, and the table stays as it is.
    if (total > 0 && total > room) {
        ReportPasteTooLarge(total);
        return true;
    }
    {
        const wxGridUpdateLocker locker(this);
        InsertLoaded(pos, rows);
    }
    StoreField();
    return true;
}

void qvl_CGuiActorDispatchGrid::ReportPasteTooLarge(int64_t pasted) {
    const qvl_CUtilStr args[] = {qvl_CUtilStrUtil::StrOfIntps(pasted, 0, 0),
                                 qvl_CUtilStrUtil::StrOfIntps(GetNumberRows(), 0, 0),
                                 qvl_CUtilStrUtil::StrOfIntps(kMaxRows, 0, 0)};
    qvl_UtilMsgReport(
        Handler(), "gui/actor/dispatch.paste_too_large",
        "The clipboard makes [1] rows; with the [2] rows shown that is more than the [3] "
        "rows a table is shown with, so nothing is pasted.",
        m_descInfo, args, 3);
}

bool qvl_CGuiActorDispatchGrid::DeleteSelectedRows() {
    if (IsPartial()) return false;
    bool deleted = false;
    {
        // One redraw for all the rows that go, not one per row.
        const wxGridUpdateLocker locker(this);
        int row = 0;
        while (row < GetNumberRows()) {
            if (!IsInSelection(row, kColCmd)) {
                ++row;
                continue;
            }
            // The rows below move up; the same index is looked at again.
            DeleteRows(row, 1);
            deleted = true;
        }
    }
    if (deleted) StoreField();
    return deleted;
}

bool qvl_CGuiActorDispatchGrid::CopySelectedRows(bool cut) {
    if (!m_env || (cut && IsPartial())) return false;
    m_env->EnvClipClear();
    const int rows = GetNumberRows();
    for (int row = 0; row < rows; ++row) {
        // A row without a command goes as null; the clipboard keeps its own
        // reference to the others.
        if (IsInSelection(row, kColCmd)) m_env->EnvClipAppend(RowToEntry(row).Get());
    }
    if (cut) DeleteSelectedRows();
    return true;
}

void qvl_CGuiActorDispatchGrid::SelectedRows(qvl_CUtilArray<int32_t>& rows) const {
    // The selection's blocks of whole rows, in order, without overlaps
    // (sorted and joined here all the same).
    wxGridBlockCoordsVector blocks = GetSelectedRowBlocks();
    std::sort(blocks.begin(), blocks.end(),
              [](const wxGridBlockCoords& a, const wxGridBlockCoords& b) {
                  return a.GetTopRow() < b.GetTopRow();
              });
    const int count = GetNumberRows();
    int next = 0;  // the first row not yet taken
    for (const wxGridBlockCoords& block : blocks) {
        const int top = std::max(block.GetTopRow(), next);
        const int bottom = std::min(block.GetBottomRow(), count - 1);
        for (int row = top; row <= bottom; ++row) rows.InsertBack(row);
        next = std::max(next, bottom + 1);
    }
}

void qvl_CGuiActorDispatchGrid::MoveSelectedRows(bool up) {
    // An edit still open is committed to its own row first.
    CloseCellEditor();
    qvl_CUtilArray<int32_t> rows;
    SelectedRows(rows);
    const qvl_CUtilArray<int32_t> before = rows;
    qvl_CGuiActorDispatchGridTable* const table = m_rows;
    const bool moved = qvl_GuiActorReorder::MoveLines(
        rows, GetNumberRows(), up, [table](int32_t a, int32_t b) { table->SwapRows(a, b); });
    if (!moved) return;
    {
        const wxGridUpdateLocker locker(this);
        // A cell's attributes follow its value (a long one takes no edits).
        ClearAttrCache();
        // The cursor, when on a moved row, goes with it.
        const int32_t cursor = qvl_GuiActorReorder::IndexOf(before, GetGridCursorRow());
        if (cursor != -1) {
            const int row = rows.RefAt(cursor);
            SetGridCursor(row, GetGridCursorCol());
            MakeCellVisible(row, GetGridCursorCol());
        }
        SelectRows(rows);
    }
    StoreField();
}

void qvl_CGuiActorDispatchGrid::SelectRows(const qvl_CUtilArray<int32_t>& rows) {
    ClearSelection();
    const int32_t n = rows.GetCount();
    for (int32_t i = 0; i < n;) {
        int32_t j = i;
        while (j + 1 < n && rows.RefAt(j + 1) == rows.RefAt(j) + 1) ++j;
        SelectBlock(rows.RefAt(i), 0, rows.RefAt(j), kColCount - 1, true);
        i = j + 1;
    }
}

void qvl_CGuiActorDispatchGrid::InstallAccel() {
    qvl_CUtilArray<wxAcceleratorEntry> extra;
    if (m_reorder) qvl_GuiActorReorder::AppendAccel(extra);
    InstallStdAccel(extra);
}

bool qvl_CGuiActorDispatchGrid::ChangesRows(int id) {
    for (const int changing : kChangeCmds)
        if (id == changing) return true;
    return false;
}

bool qvl_CGuiActorDispatchGrid::ExecCmd(int id) {
    // Refused, and taken all the same: a key of this grid's goes on to no
    // other handler as if it were theirs.
    const bool move = m_reorder && qvl_GuiActorReorder::IsMoveCmd(id);
    if (IsPartial() && (ChangesRows(id) || move)) return true;
    // Taken also when nothing moves: the arrow of Alt+Up goes on to no
    // cursor move of the grid's.
    if (move) {
        MoveSelectedRows(id == qvl_GuiActorReorder::kCmdMoveUp);
        return true;
    }
    switch (id) {
        case CtxCmdClipClear:
            if (m_env) m_env->EnvClipClear();
            return true;
        case CtxCmdCopy: return CopySelectedRows(false);
        case CtxCmdCut: return CopySelectedRows(true);
        case CtxCmdPasteBefore: return PasteEntries(GetSelectedRow(false));
        case CtxCmdPasteAfter: return PasteEntries(GetSelectedRow(true) + 1);
        case CtxCmdNewBefore: return InsertNewRow(GetSelectedRow(false));
        case CtxCmdNewAfter: return InsertNewRow(GetSelectedRow(false) + 1);
        case CtxCmdDelete: return DeleteSelectedRows();
        default: return false;
    }
}

void qvl_CGuiActorDispatchGrid::SelectRowAt(int row) {
    if (row >= 0 && !IsInSelection(row, kColCmd)) SelectRow(row, false);
}

bool qvl_CGuiActorDispatchGrid::HandleCmdAt(int id, int x, int y) {
    int ux = 0, uy = 0;
    CalcUnscrolledPosition(x, y, &ux, &uy);
    uy -= GetColLabelSize();
    if (uy < 0) uy = 0;
    const int row = YToRow(uy);
    const int col = XToCol(ux);

    if (id == CtxCmdPopup) {
        const std::unique_ptr<CtxMenu> menu = NewStdMenu();
        if (GetNumberRows() == 0)
            for (const int rowCmd : kRowCmds) menu->Enable(rowCmd, false);
        if (IsPartial()) {
            menu->Enable(CtxCmdEdit, false);
            for (const int changing : kChangeCmds) menu->Enable(changing, false);
        }
        SelectRowAt(row);
        // After the pressed row is selected: the items tell what it can do.
        if (m_reorder) {
            qvl_CUtilArray<int32_t> rows;
            SelectedRows(rows);
            const int32_t count = GetNumberRows();
            const bool open = !IsPartial();
            qvl_GuiActorReorder::AppendItems(
                menu.get(), open && qvl_GuiActorReorder::CanMove(rows, count, true),
                open && qvl_GuiActorReorder::CanMove(rows, count, false));
        }
        // A dismissed menu answers an id that no command has: false.
        const int chosen = menu->Popup(this, wxPoint(x, y));
        // No item opens a menu again; an answer that would is taken as none.
        if (chosen == CtxCmdPopup) return false;
        return HandleCmdAt(chosen, x, y);
    }
    if (id == CtxCmdEdit) return EditCellAt(row, col);
    SelectRowAt(row);
    return ExecCmd(id);
}

bool qvl_CGuiActorDispatchGrid::TabToNextCell(bool forward) {
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    const int rows = GetNumberRows();
    if (row < 0 || col < 0 || row >= rows) return false;
    // Cells counted row after row; at most kMaxRows * kColCount, well in range.
    const int next = row * kColCount + col + (forward ? 1 : -1);
    if (next < 0 || next >= rows * kColCount) return false;
    // Moving the cursor commits an edit in progress, as the toolkit's own
    // Tab does.
    GoToCell(next / kColCount, next % kColCount);
    return true;
}

void qvl_CGuiActorDispatchGrid::LeaveGrid(bool forward) {
    // Committed before the focus goes: what was typed is stored, not left in
    // an editor that closes later, or never.
    CloseCellEditor();
    const int flags = forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward;
    // wxGTK's navigation is GTK's focus chain, which also passes through the
    // grid's own widgets: it steps on until the focus is out of the grid. A
    // few steps cover those widgets; in a panel with nothing else to focus
    // the focus stays in the grid.
    for (int step = 0; step < kMaxLeaveSteps; ++step) {
        if (!Navigate(flags) || !HasFocusInside()) return;
    }
}

bool qvl_CGuiActorDispatchGrid::HasFocusInside() const {
    for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == this) return true;
    return false;
}

wxPoint qvl_CGuiActorDispatchGrid::CursorMenuPoint() {
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    if (row < 0 || col < 0 || row >= GetNumberRows() || col >= GetNumberCols())
        return wxPoint(0, GetColLabelSize());
    MakeCellVisible(row, col);
    const wxRect r = CellToRect(row, col);
    const wxPoint middle = r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
    return CalcScrolledPosition(middle) + wxPoint(0, GetColLabelSize());
}

// ---- event handlers ---------------------------------------------------------------

void qvl_CGuiActorDispatchGrid::OnEditorHidden(wxGridEvent&) { InstallAccel(); }

// Keys then reach the cell editor instead of copying or deleting rows.
void qvl_CGuiActorDispatchGrid::OnEditorShown(wxGridEvent&) { InstallNoAccel(); }

void qvl_CGuiActorDispatchGrid::OnCellChanged(wxGridEvent&) { StoreField(); }

void qvl_CGuiActorDispatchGrid::OnCellRightClick(wxGridEvent& event) {
    const wxPoint at = event.GetPosition();
    if (!HandleCmdAt(CtxCmdPopup, at.x, at.y)) event.Skip();
}

void qvl_CGuiActorDispatchGrid::OnMenu(wxCommandEvent& event) {
    // Ids that are not ours go on to other handlers.
    if (!ExecCmd(event.GetId())) event.Skip();
}

void qvl_CGuiActorDispatchGrid::OnTabbing(wxGridEvent& event) {
    // Arrives from the cells and from an open cell editor alike.
    const bool forward = !event.ShiftDown();
    if (!event.ControlDown() && TabToNextCell(forward)) return;
    LeaveGrid(forward);
}

void qvl_CGuiActorDispatchGrid::OnContextMenu(wxContextMenuEvent& event) {
    // A right press opens the menu through the cell events already; only the
    // keyboard's (Shift+F10, the Menu key), which has no position, is
    // taken. An open cell editor keeps its keys.
    if (event.GetPosition() != wxDefaultPosition || IsCellEditControlShown()) {
        event.Skip();
        return;
    }
    // The same path as a right press on the cursor cell: the same items,
    // enabling and selection.
    const wxPoint at = CursorMenuPoint();
    HandleCmdAt(CtxCmdPopup, at.x, at.y);
}

void qvl_CGuiActorDispatchGrid::OnMouseDown(wxMouseEvent& event) {
    // With rows, the cell window makes the cell events that open the menu.
    if (GetNumberRows() > 0) {
        event.Skip();
        return;
    }
    // The press comes in the cell window's coordinates, below the labels.
    if (!HandleCmdAt(CtxCmdPopup, event.GetX(), event.GetY() + GetColLabelSize())) event.Skip();
}
