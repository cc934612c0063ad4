#include "gui_actor_objarray_list.h"

#include <cstring>
#include <memory>
#include <utility>

#include <wx/accel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "gui_actor_fit.h"
#include "gui_actor_long_value.h"
#include "gui_actor_objarray_edit.h"
#include "gui_actor_reorder.h"
#include "quorvel/gui_util.h"

namespace {

// Report view, items drawn on demand, no header; several lines may be
// selected and labels are not editable in place.
constexpr long kListStyle = wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_NO_SORT_HEADER;
static_assert(kListStyle == 0x1A20, "the style the editor's layout expects");

constexpr int kColumnWidth = 145;
constexpr int kListWidth = 150;
constexpr int kListHeight = 100;

// Entries are edited through the combo-box dialog's entry, so they share its
// bound: an entry longer than that is shown shortened and never edited.
constexpr int32_t kEntryLimit = qvl_GuiActorLongValue::kEntryLimit;

bool IsTooLong(const qvl_CUtilStr& entry) {
    return qvl_GuiActorLongValue::IsTooLong(entry, kEntryLimit);
}

}  // namespace

// ---- construction ---------------------------------------------------------

qvl_CGuiActorObjArrayList::qvl_CGuiActorObjArrayList(wxWindow* parent, qvl_CGuiInterfEnv* env,
                                                     const qvl_CGuiActorObjArrayDesc& desc)
    : qvl_CGuiActorCtrlFrame(env),
      m_info(desc.info),
      m_keys(desc.keys),
      m_newStr(desc.newStr),
      m_emptyStr(desc.emptyStr),
      m_activateEdits(desc.activateEdits),
      m_reorder(desc.reorder),
      m_fit(qvl_GuiActorFit::Clamp(desc.fit)),
      m_autocomplete(desc.autocomplete),
      m_markUnknown(desc.markUnknown) {
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kListStyle, wxDefaultValidator,
           "wxListCtrl");

    InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, -1);
    SetColumnWidth(0, kColumnWidth);

    SetSize(kListWidth, kListHeight);
    // The sizer takes an item's minimum from its window when the window is
    // added, which happens after construction; the parent's sizer is asked
    // as well for a control that is already in it.
    SetMinSize(wxSize(kListWidth, kListHeight));
    if (wxSizer* sizer = parent ? parent->GetSizer() : nullptr)
        sizer->SetItemMinSize(this, kListWidth, kListHeight);

    InstallAccel();
    BindLinesWindow();
    if (m_markUnknown) {
        m_markAttr.SetTextColour(qvl_GuiActorMarks::Colour());
        for (wxWindow* child : GetChildren())
            child->Bind(wxEVT_MOTION, &qvl_CGuiActorObjArrayList::OnLinesMotion, this);
    }
    // Both texts come from the description and are only shown: the one for
    // empty entries shortened, the new-entry text not at all when too long.
    if (IsTooLong(m_emptyStr))
        qvl_GuiActorLongValue::ReportShortened(Handler(), m_emptyStr, m_info);
    if (IsTooLong(m_newStr)) qvl_GuiActorLongValue::ReportShortened(Handler(), m_newStr, m_info);
}

wxBEGIN_EVENT_TABLE(qvl_CGuiActorObjArrayList, wxListCtrl)
    EVT_CHAR_HOOK(qvl_CGuiActorObjArrayList::OnHelpKey)
    EVT_LIST_COL_RIGHT_CLICK(wxID_ANY, qvl_CGuiActorObjArrayList::OnItemRightClick)
    EVT_LIST_ITEM_RIGHT_CLICK(wxID_ANY, qvl_CGuiActorObjArrayList::OnItemRightClick)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, qvl_CGuiActorObjArrayList::OnItemActivated)
    EVT_LIST_END_LABEL_EDIT(wxID_ANY, qvl_CGuiActorObjArrayList::OnEndLabelEdit)
    EVT_LIST_COL_BEGIN_DRAG(wxID_ANY, qvl_CGuiActorObjArrayList::OnColBeginDrag)
    EVT_RIGHT_DOWN(qvl_CGuiActorObjArrayList::OnRightDown)
    EVT_MENU(wxID_ANY, qvl_CGuiActorObjArrayList::OnMenuSelected)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, qvl_CGuiActorObjArrayList::OnItemSelected)
    EVT_LIST_ITEM_DESELECTED(wxID_ANY, qvl_CGuiActorObjArrayList::OnItemDeselected)
wxEND_EVENT_TABLE()

// ---- Dep ------------------------------------------------------------------

void qvl_CGuiActorObjArrayList::DepSetChunk(qvl_CUtilSnkChunk* chunk) {
    m_chunk = chunk;
    // The entries of a chunk are checked as soon as it is shown (LoadList
    // follows), against the candidates its own chain leads to.
    if (!m_markUnknown) return;
    qvl_CUtilArray<qvl_CUtilStr> candidates;
    GatherCandidates(candidates);
}

// ---- the list model -------------------------------------------------------

void qvl_CGuiActorObjArrayList::LoadList(const qvl_CUtilArray<qvl_CUtilStr>& strings) {
    const qvl_CGuiUtilSuspendOwn quiet(m_owner);
    m_entries = strings;
    SetItemCount(m_entries.GetCount());
    FitMirror();
    FitToLines();
    // The toolkit refuses to scroll to a line that an empty list lacks.
    if (m_entries.GetCount() > 0) EnsureVisible(0);
    UpdateMarks();
    ReportTooLong(m_entries);
}

void qvl_CGuiActorObjArrayList::ReportTooLong(const qvl_CUtilArray<qvl_CUtilStr>& strings) const {
    for (int32_t i = 0; i < strings.GetCount(); ++i)
        if (IsTooLong(strings.RefAt(i)))
            qvl_GuiActorLongValue::ReportShortened(Handler(), strings.RefAt(i), m_info);
}

bool qvl_CGuiActorObjArrayList::IsEntryTooLong(long line) const {
    return line >= 0 && line < m_entries.GetCount() && IsTooLong(m_entries.RefAt(int32_t(line)));
}

wxString qvl_CGuiActorObjArrayList::OnGetItemText(long item, long) const {
    // A line is drawn often; one of megabytes would take the toolkit minutes
    // each time, so a long entry is drawn shortened (the entry stays whole).
    const qvl_CUtilStr s = m_entries.FetchAt(int32_t(item));
    return qvl_GuiActorLongValue::Shortened(s.IsEmpty() ? m_emptyStr : s, kEntryLimit);
}

int qvl_CGuiActorObjArrayList::OnGetItemImage(long) const { return 0; }

wxItemAttr* qvl_CGuiActorObjArrayList::OnGetItemAttr(long item) const {
    // The flags were made once for the change; a line drawn only looks them up.
    if (!m_markUnknown || m_marks.FetchAt(int32_t(item)) == 0) return nullptr;
    return &m_markAttr;
}

void qvl_CGuiActorObjArrayList::NotifyChange() {
    SetItemCount(m_entries.GetCount());
    FitMirror();
    UpdateMarks();
    FitToLines();
    NotifyOwner();
}

// ---- marks ----------------------------------------------------------------

void qvl_CGuiActorObjArrayList::UpdateMarks() {
    if (!m_markUnknown) return;
    qvl_GuiActorMarks::MarkEntries(m_entries, m_known, m_marks);
    // The tooltip shown may be of what the line held before.
    m_tipLine = -2;
    Refresh();
}

void qvl_CGuiActorObjArrayList::OnLinesMotion(wxMouseEvent& event) {
    event.Skip();
    auto* lines = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!lines) return;
    int flags = 0;
    long line = HitTest(ScreenToClient(lines->ClientToScreen(event.GetPosition())), flags);
    if (line < 0 || !(flags & wxLIST_HITTEST_ONITEM)) line = -1;
    if (line == m_tipLine) return;
    m_tipLine = line;
    const uint8_t marks = m_marks.FetchAt(int32_t(line));
    if (line < 0 || marks == 0) {
        lines->UnsetToolTip();
        return;
    }
    lines->SetToolTip(qvl_GuiActorMarks::EntryTip(m_entries.FetchAt(int32_t(line)), marks,
                                                  m_known.GetCount(), m_knownRes));
}

void qvl_CGuiActorObjArrayList::FitToLines() {
    if (m_fit <= 0) return;
    const int32_t count = m_entries.GetCount();
    const int32_t shown = count < m_fit ? count : m_fit;
    // Every line has the height of the first; an empty list has none to
    // measure and keeps its first size.
    wxRect line;
    if (shown == 0 || !GetItemRect(0, line)) {
        qvl_GuiActorFit::Resize(this, wxSize(kListWidth, kListHeight));
        return;
    }
    // The border, and a horizontal scroll bar of the lines window (the
    // generic list's only child, as there is no header), are what the
    // control has around its lines.
    const wxWindowList& children = GetChildren();
    const wxWindow* lines = children.empty() ? this : children.front();
    const int frame = GetSize().y - lines->GetClientSize().y;
    wxSize size(kListWidth, frame + shown * line.height);
    if (size.y < kListHeight) size.y = kListHeight;
    if (frame + count * line.height > size.y)
        size.x += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    qvl_GuiActorFit::Resize(this, size);
}

// ---- events ---------------------------------------------------------------

void qvl_CGuiActorObjArrayList::OnItemRightClick(wxListEvent& event) {
    const wxPoint point = event.GetPoint();
    if (IsEarlyNoticeOfLinePress(event)) return;
    HandleCmdAt(CtxCmdPopup, point.x, point.y);
}

void qvl_CGuiActorObjArrayList::OnItemActivated(wxListEvent& event) {
    // Without the key the event goes on as the toolkit sends it.
    if (!m_activateEdits) {
        event.Skip();
        return;
    }
    // The toolkit activates its current line (Enter, a double click), which
    // need not be the selection: Edit runs only for the line that is both,
    // so that no other entry is edited and several selected take none.
    if (event.GetIndex() == GetSingleSel()) HandleCmdAt(CtxCmdEdit, 0, 0);
}

bool qvl_CGuiActorObjArrayList::IsEarlyNoticeOfLinePress(const wxListEvent& event) const {
    // While no line is current, the toolkit reports a press on a line twice:
    // first as a press beside the lines (no index), then as the press on the
    // line. Only the second opens the menu, so that one press opens one menu.
    if (event.GetEventType() != wxEVT_LIST_ITEM_RIGHT_CLICK || event.GetIndex() != -1) return false;
    int flags = 0;
    return HitTest(event.GetPoint(), flags) != wxNOT_FOUND;
}

void qvl_CGuiActorObjArrayList::OnEndLabelEdit(wxListEvent& event) {
    const long index = event.GetIndex();
    // A stray event for a line the list lacks would otherwise end in an
    // exception thrown into the toolkit's event loop, which takes the editor
    // down; it is reported instead and nothing changes.
    if (index < 0 || index >= m_entries.GetCount()) {
        const qvl_CUtilStr args[] = {qvl_CUtilStrUtil::StrOfIntps(index, 0, 0),
                                     qvl_CUtilStrUtil::StrOfIntps(m_entries.GetCount(), 0, 0)};
        qvl_UtilMsgReport(Handler(), "gui/actor/objarray.label_edit_out_of_range",
                          "Label edit of line [1] ignored: the list has [2] entries.", m_info, args,
                          2);
        return;
    }
    // The label was edited from the shortened form: taken, it would replace
    // the whole entry by its beginning.
    if (IsEntryTooLong(index)) {
        event.Veto();
        return;
    }
    const qvl_CUtilStr value = qvl_CUtilStrLit::Parse(qvl_GuiInterfEngStrOfWxStr(event.GetLabel()));
    m_entries.SetAt(int32_t(index), value);
    NotifyChange();
}

void qvl_CGuiActorObjArrayList::OnColBeginDrag(wxListEvent& event) { event.Veto(); }

void qvl_CGuiActorObjArrayList::OnRightDown(wxMouseEvent& event) {
    // On lines, the native control turns the press into an item right-click.
    if (!m_entries.IsEmpty()) {
        event.Skip();
        return;
    }
    HandleCmdAt(CtxCmdNewBefore, 0, 0);
}

void qvl_CGuiActorObjArrayList::OnMenuSelected(wxCommandEvent& event) {
    HandleCmdAt(event.GetId(), 0, 0);
}

// ---- commands -------------------------------------------------------------

void qvl_CGuiActorObjArrayList::HandleCmdAt(int id, int x, int y) {
    switch (id) {
        case CtxCmdPopup: PopupAt(x, y); return;
        case CtxCmdEdit: {
            const int sel = GetSingleSel();
            if (sel != -1) EditEntry(sel);
            return;
        }
        case CtxCmdClipClear:
            if (m_env) m_env->EnvClipClear();
            return;
        case CtxCmdCopy: CopySelected(false); return;
        case CtxCmdCut: CopySelected(true); return;
        case CtxCmdPasteBefore: {
            const int pos = PosBefore();
            if (pos != -1) PasteEntries(pos);
            return;
        }
        case CtxCmdPasteAfter: PasteEntries(PosAfter()); return;
        case CtxCmdNewBefore: {
            const int pos = PosBefore();
            if (pos != -1) NewEntry(pos);
            return;
        }
        case CtxCmdNewAfter: NewEntry(PosAfter()); return;
        case CtxCmdDelete: RemoveSelected(); return;
        case qvl_GuiActorReorder::kCmdMoveUp:
        case qvl_GuiActorReorder::kCmdMoveDown:
            // Without the key these ids are no command of the list's.
            if (m_reorder) MoveSelected(id == qvl_GuiActorReorder::kCmdMoveUp);
            return;
        default:
            // A dismissed menu and ids of other commands.
            return;
    }
}

int qvl_CGuiActorObjArrayList::PosBefore() const {
    return qvl_GuiActorObjArrayEdit::PosBefore(m_entries.GetCount(), GetSingleSel());
}

int qvl_CGuiActorObjArrayList::PosAfter() const {
    return qvl_GuiActorObjArrayEdit::PosAfter(m_entries.GetCount(), GetSingleSel());
}

void qvl_CGuiActorObjArrayList::PopupAt(int x, int y) {
    if (!m_env) return;
    const std::unique_ptr<CtxMenu> menu = NewStdMenu();
    if (m_reorder) {
        qvl_CUtilArray<int32_t> lines;
        SelectedLines(lines);
        const int32_t count = m_entries.GetCount();
        qvl_GuiActorReorder::AppendItems(menu.get(),
                                         qvl_GuiActorReorder::CanMove(lines, count, true),
                                         qvl_GuiActorReorder::CanMove(lines, count, false));
    }
    const int chosen = menu->Popup(this, wxPoint(x, y));
    HandleCmdAt(chosen, 0, 0);
}

void qvl_CGuiActorObjArrayList::InstallAccel() {
    // The keyboard's menu key asks for the context menu as Shift+F10 does
    // (the toolkit's own lists take both alike), by the same accelerator
    // command. Left to the toolkit, one press would come as two context-menu
    // events; the accelerator takes the press before either. WXK_MENU is what
    // GTK reports for it, WXK_WINDOWS_MENU what other toolkits do.
    qvl_CUtilArray<wxAcceleratorEntry> extra;
    extra.InsertBack(wxAcceleratorEntry(wxACCEL_NORMAL, WXK_MENU, CtxCmdPopup));
    extra.InsertBack(wxAcceleratorEntry(wxACCEL_NORMAL, WXK_WINDOWS_MENU, CtxCmdPopup));
    if (m_reorder) qvl_GuiActorReorder::AppendAccel(extra);
    InstallStdAccel(extra);
}

int qvl_CGuiActorObjArrayList::GetSingleSel() const {
    const long n = GetSelectedItemCount();
    const long first = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return n == 1 && first != -1 ? int(first) : -1;
}

void qvl_CGuiActorObjArrayList::GatherCandidates(qvl_CUtilArray<qvl_CUtilStr>& candidates) {
    // A name too long for the dialog's entry would be cut when picked and
    // stored cut: such names are not offered.
    qvl_CUtilStr res;
    const int32_t leftOut = CollectSortedCandidates(candidates, m_env.Get(), m_info, m_owner.Get(),
                                                    m_chunk.Get(), m_keys, kEntryLimit, &res);
    if (leftOut > 0) qvl_GuiActorLongValue::ReportLeftOut(Handler(), leftOut, kEntryLimit, m_info);
    if (!m_markUnknown) return;
    m_known.Assign(candidates);
    m_knownRes = res;
}

bool qvl_CGuiActorObjArrayList::AskName(qvl_CUtilStr& value, const char* titleKey,
                                        const char* promptKey) {
    qvl_CUtilArray<qvl_CUtilStr> candidates;
    GatherCandidates(candidates);
    const qvl_CUtilStr prompt = m_env->EnvGetText("", promptKey);
    const qvl_CUtilStr title = m_env->EnvGetText("", titleKey);
    return qvl_CGuiUtilStdDlg::DoComboBoxDlg(this, value, candidates, title, prompt,
                                             m_autocomplete);
}

void qvl_CGuiActorObjArrayList::EditEntry(int pos) {
    if (!m_env) return;
    // The dialog's entry would hold only the beginning of it, and confirming
    // would store that: an entry too long to show takes no edits (its load
    // said so).
    if (IsEntryTooLong(pos)) return;
    qvl_CUtilStr value = m_entries.GetAt(pos);
    if (!AskName(value, "dlg_edit_title", "dlg_edit_text")) {
        UpdateMarks();  // against the candidates just collected
        return;
    }
    // Stored as the dialog gives it: unchanged, empty and repeated names too.
    m_entries.SetAt(pos, value);
    NotifyChange();
}

void qvl_CGuiActorObjArrayList::NewEntry(int pos) {
    if (!m_env) return;
    // The dialog starts from a text it holds whole, or from nothing.
    qvl_CUtilStr value = IsTooLong(m_newStr) ? qvl_CUtilStr() : m_newStr;
    // A selected entry too long for the dialog's entry would start it from
    // a cut text; the new-entry text is the start then.
    const int sel = GetSingleSel();
    if (sel != -1 && !IsEntryTooLong(sel)) value = m_entries.GetAt(int32_t(sel));
    if (!AskName(value, "dlg_newname_title", "dlg_newname_text")) {
        UpdateMarks();  // against the candidates just collected
        return;
    }
    m_entries.InsertAt(pos, value);
    NotifyChange();
}

void qvl_CGuiActorObjArrayList::SelectedLines(qvl_CUtilArray<int32_t>& lines) {
    // The mirror answers only while it is trusted and holds as many lines,
    // and as many of them selected, as the native control: a command never
    // takes a line that is not selected on screen.
    const int32_t count = m_mirror.GetCount();
    if (m_mirrorTrusted && count == GetItemCount() && m_mirrorCount == GetSelectedItemCount()) {
        lines.SetCapacity(lines.GetCount() + m_mirrorCount);
        const uint8_t* const flags = m_mirror.GetData();
        for (int32_t line = 0; line < count; ++line)
            if (flags[line]) lines.InsertBack(line);
        return;
    }
    const int32_t before = lines.GetCount();
    WalkSelectedLines(lines);
    qvl_CUtilArray<int32_t> walked;
    walked.SetCapacity(lines.GetCount() - before);
    for (int32_t i = before; i < lines.GetCount(); ++i) walked.InsertBack(lines.RefAt(i));
    TrustMirror(walked);
}

void qvl_CGuiActorObjArrayList::WalkSelectedLines(qvl_CUtilArray<int32_t>& lines) const {
    // The toolkit answers each line's state by a search through its list of
    // selected lines, so a walk costs lines times selected lines: it is made
    // at most once per command.
    const long n = GetSelectedItemCount();
    long item = -1;
    for (long i = 0; i < n; ++i) {
        item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (item == -1) return;
        lines.InsertBack(int32_t(item));
    }
}

// ---- the selection mirror -------------------------------------------------

void qvl_CGuiActorObjArrayList::BindLinesWindow() {
    // The generic list takes presses and keys in a child window of its own
    // (there is no header); they are watched there before the toolkit acts.
    for (wxWindow* child : GetChildren()) {
        for (const wxEventTypeTag<wxMouseEvent>& type :
             {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
              wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_AUX1_DOWN,
              wxEVT_AUX2_DOWN})
            child->Bind(type, &qvl_CGuiActorObjArrayList::OnLinesMouse, this);
        child->Bind(wxEVT_KEY_DOWN, &qvl_CGuiActorObjArrayList::OnLinesKey, this);
        child->Bind(wxEVT_CHAR, &qvl_CGuiActorObjArrayList::OnLinesKey, this);
    }
}

void qvl_CGuiActorObjArrayList::OnLinesMouse(wxMouseEvent& event) {
    event.Skip();
    // Ctrl+click toggles the line under the pointer, with one event for it.
    // A plain click first deselects every other line, Shift+click selects a
    // range, and a press beside the lines deselects all: in a virtual list
    // the toolkit tells none of that line by line.
    const bool toggle =
        event.ControlDown() && !event.ShiftDown() && !event.AltDown() &&
        (event.GetEventType() == wxEVT_LEFT_DOWN || event.GetEventType() == wxEVT_LEFT_UP);
    if (toggle) return;
    DistrustMirror();
    RetrustIfCheap();
}

bool qvl_CGuiActorObjArrayList::MayChangeSelectionInBulk(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    switch (key) {
        // Modifiers alone, and the keys of the list's own commands and help,
        // which never move the toolkit's selection.
        case WXK_SHIFT:
        case WXK_CONTROL:
        case WXK_ALT:
        case WXK_WINDOWS_LEFT:
        case WXK_WINDOWS_RIGHT:
        case WXK_MENU:
        case WXK_WINDOWS_MENU:
        case WXK_F1:
        case WXK_F10:
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
        case WXK_INSERT:
        case WXK_NUMPAD_INSERT: return false;
        default: break;
    }
    // Ctrl+C, Ctrl+X and Ctrl+V; Ctrl+A selects every line.
    const bool ctrlOnly = event.GetModifiers() == wxMOD_CONTROL;
    if (ctrlOnly && (key == 'C' || key == 'X' || key == 'V' || key == 3 || key == 24 || key == 22))
        return false;
    // Arrows, paging, Space, letters (the toolkit jumps to a line that
    // starts with one) and everything else: assumed to move the selection.
    return true;
}

void qvl_CGuiActorObjArrayList::OnLinesKey(wxKeyEvent& event) {
    event.Skip();
    if (!MayChangeSelectionInBulk(event)) return;
    DistrustMirror();
    RetrustIfCheap();
}

void qvl_CGuiActorObjArrayList::RetrustIfCheap() {
    if (m_inGesture) return;
    m_inGesture = true;
    // Runs after the toolkit has handled the press or key, which may change
    // the selection in several steps.
    CallAfter([this] {
        m_inGesture = false;
        RetrustNow();
    });
}

void qvl_CGuiActorObjArrayList::RetrustNow() {
    // A walk over at most one selected line costs one pass over the lines.
    if (m_mirrorTrusted || GetSelectedItemCount() > 1) return;
    qvl_CUtilArray<int32_t> lines;
    WalkSelectedLines(lines);
    TrustMirror(lines);
}

void qvl_CGuiActorObjArrayList::OnItemSelected(wxListEvent& event) {
    event.Skip();
    MarkLine(event.GetIndex(), true);
}

void qvl_CGuiActorObjArrayList::OnItemDeselected(wxListEvent& event) {
    event.Skip();
    MarkLine(event.GetIndex(), false);
}

void qvl_CGuiActorObjArrayList::MarkLine(long line, bool selected) {
    if (m_settingSelection) return;
    // An event for no line or for a line the list lacks tells of a change
    // that the mirror cannot follow.
    // The toolkit tells of a deselection in bulk that way ("the others"
    // after the current line's own event).
    if (line < 0 || line >= m_mirror.GetCount()) {
        DistrustMirror();
    } else {
        uint8_t& flag = m_mirror.GetData()[line];
        if (flag != uint8_t(selected)) {
            flag = uint8_t(selected);
            m_mirrorCount += selected ? 1 : -1;
        }
        // A change made without an event shows as a count that differs.
        if (m_mirrorCount != GetSelectedItemCount()) DistrustMirror();
    }
    // Outside a gesture (a change made by a call) the event comes when the
    // change is done; within one, the gesture's end rebuilds.
    if (!m_inGesture) RetrustNow();
}

void qvl_CGuiActorObjArrayList::FitMirror() {
    // The toolkit keeps the selected lines below the new count and drops the
    // others; lines added are not selected unless it selected all before,
    // which the counts then show.
    const int32_t count = GetItemCount();
    const int32_t had = m_mirror.GetCount();
    if (had > count) {
        const uint8_t* const flags = m_mirror.GetData();
        for (int32_t line = count; line < had; ++line) m_mirrorCount -= flags[line];
        m_mirror.RemoveAt(count, had - count);
    } else if (had < count) {
        m_mirror.InsertEmptyAt(had, count - had);
    }
    if (m_mirrorCount != GetSelectedItemCount()) DistrustMirror();
}

void qvl_CGuiActorObjArrayList::TrustMirror(const qvl_CUtilArray<int32_t>& lines) {
    const int32_t count = m_mirror.GetCount();
    if (count > 0) std::memset(m_mirror.GetData(), 0, std::size_t(count));
    m_mirrorCount = 0;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
        const int32_t line = lines.RefAt(i);
        if (line < 0 || line >= count || m_mirror.GetData()[line]) continue;
        m_mirror.GetData()[line] = 1;
        ++m_mirrorCount;
    }
    m_mirrorTrusted = m_mirrorCount == GetSelectedItemCount();
}

void qvl_CGuiActorObjArrayList::RemoveSelected() {
    qvl_CUtilArray<int32_t> lines;
    SelectedLines(lines);
    RemoveLines(lines);
}

void qvl_CGuiActorObjArrayList::RemoveLines(const qvl_CUtilArray<int32_t>& lines) {
    qvl_GuiActorObjArrayEdit::RemoveLines(m_entries, lines);
    NotifyChange();
}

void qvl_CGuiActorObjArrayList::CopySelected(bool cut) {
    if (!m_env) return;
    // Emptied first, also when nothing turns out to be selected.
    m_env->EnvClipClear();
    // The selection is walked once, for the copy and for the cut alike.
    qvl_CUtilArray<int32_t> lines;
    SelectedLines(lines);
    if (lines.IsEmpty()) return;
    // A line outside the entries is refused before the clipboard gets any.
    qvl_GuiActorObjArrayEdit::CheckLines(m_entries, lines);
    if (cut && qvl_GuiActorObjArrayEdit::AreAscending(lines)) {
        MoveToClipboard(lines);
        RemoveLines(lines);
        return;
    }
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
        // Made from the entry itself: the count the object adds is the one
        // write to the string's body (a copy in between would add and drop
        // one more, a cache line each once many are cut). The clipboard
        // takes its own reference; ours ends with the loop step.
        const qvl_CUtilPtr<qvl_CGuiInterfDataStr> obj(
            new qvl_CGuiInterfDataStr(m_entries.RefAt(lines.RefAt(i))));
        m_env->EnvClipAppendStr(obj.Get());
    }
    // Nothing has changed the selection since the walk.
    if (cut) RemoveLines(lines);
}

void qvl_CGuiActorObjArrayList::MoveToClipboard(const qvl_CUtilArray<int32_t>& lines) {
    // The strings cut are taken over by their objects, not shared: the
    // commit that follows releases the field's count on each, and that is
    // the only write to their bodies (a shared copy would add a count, and
    // the removal drop it, a cache line each when 100,000s of lines go).
    qvl_GuiActorObjArrayEdit::ClipObjs objs;
    qvl_GuiActorObjArrayEdit::TakeEntriesAt(m_entries, lines, objs);
    try {
        for (int32_t i = 0; i < objs.GetCount(); ++i) m_env->EnvClipAppendStr(objs.RefAt(i).Get());
    } catch (...) {
        // The list stays as it was; the clipboard keeps what it took, as
        // after a copy that failed there.
        qvl_GuiActorObjArrayEdit::PutEntriesBack(m_entries, lines, objs);
        throw;
    }
}

void qvl_CGuiActorObjArrayList::PasteEntries(int pos) {
    if (!m_env) return;
    qvl_CUtilArray<qvl_CUtilStr> strings;
    m_env->EnvClipGetStr(strings);
    if (strings.IsEmpty()) return;
    m_entries.InsertAtArray(pos, strings);
    ReportTooLong(strings);
    NotifyChange();
}

// ---- moves ----------------------------------------------------------------

void qvl_CGuiActorObjArrayList::MoveSelected(bool up) {
    qvl_CUtilArray<int32_t> lines;
    SelectedLines(lines);
    const qvl_CUtilArray<int32_t> before = lines;
    qvl_CUtilStr* const data = m_entries.GetData();
    const bool moved = qvl_GuiActorReorder::MoveLines(
        lines, m_entries.GetCount(), up,
        [data](int32_t a, int32_t b) { std::swap(data[a], data[b]); });
    if (!moved) return;
    MoveSelection(before, lines);
    NotifyChange();
}

void qvl_CGuiActorObjArrayList::MoveSelection(const qvl_CUtilArray<int32_t>& before,
                                              const qvl_CUtilArray<int32_t>& after) {
    // The toolkit keeps the selected lines of a virtual list as a sorted
    // array, so each change in the middle of it shifts the rest: a move of a
    // few blocks changes the few lines at their ends, any more is made as a
    // new selection, lines added in ascending order (each at the array's end).
    constexpr int32_t kFewChanges = 256;
    qvl_CUtilArray<int32_t> gone, come;
    const bool few = qvl_GuiActorReorder::DiffLines(before, after, gone, come, kFewChanges);
    // The cursor line, when it was one of the moved, goes with its entry.
    const int32_t cursor = qvl_GuiActorReorder::IndexOf(
        before, int32_t(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED)));

    m_settingSelection = true;
    if (cursor != -1) SetItemState(after.RefAt(cursor), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    if (few) {
        for (int32_t i = 0; i < come.GetCount(); ++i)
            SetItemState(come.RefAt(i), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        for (int32_t i = 0; i < gone.GetCount(); ++i)
            SetItemState(gone.RefAt(i), 0, wxLIST_STATE_SELECTED);
    } else {
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        for (int32_t i = 0; i < after.GetCount(); ++i)
            SetItemState(after.RefAt(i), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    m_settingSelection = false;
    TrustMirror(after);
    if (cursor != -1) EnsureVisible(after.RefAt(cursor));
}
