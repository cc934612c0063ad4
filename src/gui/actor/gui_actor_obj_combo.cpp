#include "gui_actor_obj_combo.h"

#include <wx/scopeguard.h>

#include <cstring>

#include "gui_actor_long_value.h"
#include "gui_actor_platform_gtk.h"
#include "quorvel/gui_util.h"

qvl_CGuiActorObjCombo::qvl_CGuiActorObjCombo(wxWindow* parent, qvl_CGuiInterfEnv* env,
                                             const qvl_CGuiActorObjDesc& desc)
    : qvl_CGuiActorCtrlFrame(env),
      m_info(desc.info),
      m_keys(desc.keys),
      m_markUnknown(desc.markUnknown),
      m_autocomplete(desc.autocomplete) {
    // Style 0: an editable drop-down whose list keeps the order it is given,
    // since the candidates arrive sorted already.
    Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
           wxDefaultValidator, wxComboBoxNameStr);
    // The list is filled as it drops down too, so its button must be
    // clickable while the list is still empty.
    qvl_GuiActorPlatform::KeepDropDownButtonSensitive(*this);
    // Thousands of candidates are common; GTK's default drop-down, a menu,
    // takes time growing with their square to build.
    qvl_GuiActorPlatform::UseListPopup(*this);
}

wxBEGIN_EVENT_TABLE(qvl_CGuiActorObjCombo, wxComboBox)
    EVT_CHAR_HOOK(qvl_CGuiActorObjCombo::OnHelpKey)
    EVT_SET_FOCUS(qvl_CGuiActorObjCombo::OnSetFocus)
    EVT_TEXT(wxID_ANY, qvl_CGuiActorObjCombo::OnTextUpdated)
    EVT_COMBOBOX_DROPDOWN(wxID_ANY, qvl_CGuiActorObjCombo::OnDropDown)
wxEND_EVENT_TABLE()

void qvl_CGuiActorObjCombo::DepSetChunk(qvl_CUtilSnkChunk* chunk) {
    m_chunk = chunk;
    m_leftOutReported = false;
    // The candidates of the chunk shown before are not this one's.
    m_knownValid = false;
}

void qvl_CGuiActorObjCombo::SetCurValue(const qvl_CUtilStr& value) {
    // The text update that SetValue sends is stored like any other, but with
    // the owner suspended nothing is written back into the data.
    const qvl_CGuiUtilSuspendOwn suspend(m_owner);
    m_curValue = value;
    // Laying out megabytes of text takes the toolkit minutes, and the entry
    // keeps only its first 65,534 bytes anyway: a longer value is shown
    // shortened, and the flag, set before the text, keeps the text updates
    // of the shortened form from becoming the value.
    m_shortened = qvl_GuiActorLongValue::IsTooLong(value, qvl_GuiActorLongValue::kEntryLimit);
    if (!m_shortened) {
        m_shown.clear();
        SetEditable(true);
        SetValue(qvl_GuiInterfWxStrOfEngStr(value));
        UpdateMark();
        return;
    }
    m_shown = qvl_GuiActorLongValue::Shortened(value, qvl_GuiActorLongValue::kEntryLimit);
    SetEditable(false);
    SetValue(m_shown);
    UpdateMark();
    qvl_GuiActorLongValue::ReportShortened(Handler(), value, m_info);
}

void qvl_CGuiActorObjCombo::CheckShownValue() {
    // Without the key the candidates are collected on focus and drop-down
    // only, as always.
    if (!m_markUnknown) return;
    FillCandidates();
    {
        // Showing a chunk is no edit: the text put back reaches no one.
        const qvl_CGuiUtilSuspendOwn suspend(m_owner);
        PutBackText();
    }
    UpdateMark();
}

void qvl_CGuiActorObjCombo::UpdateMark() {
    if (!m_markUnknown) return;
    // An empty value is no reference, so it names nothing wrongly; a value
    // too long to show takes no edits and is not checked.
    const bool mark =
        m_knownValid && !m_shortened && !m_curValue.IsEmpty() && !m_known.Contains(m_curValue);
    if (mark) {
        SetToolTip(qvl_GuiActorMarks::NotInResource(m_curValue, m_known.GetCount(), m_knownRes));
        if (!m_marked) SetForegroundColour(qvl_GuiActorMarks::Colour());
    } else if (m_marked) {
        UnsetToolTip();
        SetForegroundColour(wxNullColour);
    }
    if (mark != m_marked) Refresh();
    m_marked = mark;
}

wxString qvl_CGuiActorObjCombo::ShownText() const {
    return m_shortened ? m_shown : qvl_GuiInterfWxStrOfEngStr(m_curValue);
}

void qvl_CGuiActorObjCombo::OnTextUpdated(wxCommandEvent&) {
    if (m_shortened) {
        // No edit of a shortened value is taken, whatever changed the text
        // (typing is off, but a pick or a paste may still reach it): the
        // shortened form goes back, and the value stays whole in the data.
        if (GetValue() != m_shown) SetValue(m_shown);
        return;
    }
    m_curValue = qvl_GuiInterfEngStrOfWxStr(GetValue());
    UpdateMark();
    NotifyOwner();
    // Not skipped: the change has been handled here.
}

void qvl_CGuiActorObjCombo::OnSetFocus(wxFocusEvent& event) {
    FillCandidates();
    // The stored value wins over whatever the rewrite left in the text.
    PutBackText();
    event.Skip();  // the standard focus handling goes on
}

void qvl_CGuiActorObjCombo::OnDropDown(wxCommandEvent& event) {
    event.Skip();  // the list drops down whatever happens here
    // The list shown again below drops down once more; it is filled already.
    if (m_reopening) {
        m_reopening = false;
        return;
    }
    if (!FillCandidates()) return;
    {
        // Dropping the list down is no edit: putting the text back must not
        // reach the owner, nor the data through it.
        const qvl_CGuiUtilSuspendOwn suspend(m_owner);
        PutBackText();
    }
    // GTK sized the list as it dropped down, before the fill; shown again,
    // it shows the items it has now.
    m_reopening = true;
    Dismiss();
    // Its height comes from the rows measured by then.
    qvl_GuiActorPlatform::MeasureListPopup(*this);
    Popup();
}

bool qvl_CGuiActorObjCombo::FillCandidates() {
    // A fill that starts while one runs (a drop-down that a host's report
    // or the toolkit lets through meanwhile) would collect with the owner
    // suspended, find nothing and empty the list under the running one.
    const wxRecursionGuard filling(m_filling);
    if (filling.IsInside()) return false;
    const qvl_CUtilArray<qvl_CUtilStr> candidates = CollectSorted();
    // Rewriting the item that the text came from also rewrites the text,
    // with a text update of its own (GTK). That is no edit: it must not
    // become the stored value, nor be written into the data.
    const qvl_CUtilStr kept = m_curValue;
    const qvl_CGuiUtilSuspendOwn suspend(m_owner);
    const bool changed = UpdateItems(candidates);
    m_curValue = kept;
    UpdateMark();
    FeedCompletion(candidates, changed);
    return changed;
}

void qvl_CGuiActorObjCombo::FeedCompletion(const qvl_CUtilArray<qvl_CUtilStr>& candidates,
                                           bool changed) {
    if (!m_autocomplete || (m_completionFed && !changed)) return;
    wxArrayString names;
    names.reserve(std::size_t(candidates.GetCount()));
    for (int32_t i = 0; i < candidates.GetCount(); ++i)
        names.push_back(qvl_GuiInterfWxStrOfEngStr(candidates.RefAt(i)));
    // Only the completion's own list is replaced; the text stays, and what
    // is typed afterwards is stored as ever, a completion chosen included.
    m_completionFed = AutoComplete(names);
    // The entry has its completion from the first feed on.
    if (m_completionFed && !m_tabPassed) {
        qvl_GuiActorPlatform::PassTabFromCompletion(*this);
        m_tabPassed = true;
    }
}

void qvl_CGuiActorObjCombo::PutBackText() {
    const wxString current = ShownText();
    if (GetValue() != current) SetValue(current);
}

qvl_CUtilArray<qvl_CUtilStr> qvl_CGuiActorObjCombo::CollectSorted() {
    qvl_CUtilArray<qvl_CUtilStr> candidates;
    // A shortened value takes no edits, a pick from the list included: the
    // list offers nothing then.
    if (m_shortened) return candidates;
    qvl_CUtilStr res;
    const int32_t leftOut =
        CollectSortedCandidates(candidates, m_env.Get(), m_info, m_owner.Get(), m_chunk.Get(),
                                m_keys, qvl_GuiActorLongValue::kEntryLimit, &res);
    if (m_markUnknown) {
        // The marks are checked against the very names the list offers.
        m_known.Assign(candidates);
        m_knownRes = res;
        m_knownValid = true;
    }
    // Said once for the chunk shown, not at every focus gain.
    if (leftOut > 0 && !m_leftOutReported) {
        m_leftOutReported = true;
        qvl_GuiActorLongValue::ReportLeftOut(Handler(), leftOut, qvl_GuiActorLongValue::kEntryLimit,
                                             m_info);
    }
    return candidates;
}

namespace {

// The same bytes: len bytes at text, and name.
inline bool SameBytes(const char* text, int32_t len, const qvl_CUtilStr& name) {
    return len == name.GetLen() &&
           (len == 0 || std::memcmp(text, name.GetText(), std::size_t(len)) == 0);
}

}  // namespace

bool qvl_CGuiActorNameRun::Assign(const qvl_CUtilArray<qvl_CUtilStr>& names) {
    m_bytes.Clear();
    m_ends.Clear();
    const int32_t count = names.GetCount();
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) total += names.RefAt(i).GetLen();
    if (total > INT32_MAX) return false;
    m_bytes.InsertEmptyAt(0, int32_t(total));
    m_ends.InsertEmptyAt(0, count);
    char* const bytes = m_bytes.GetData();
    int32_t* const ends = m_ends.GetData();
    int32_t end = 0;
    for (int32_t i = 0; i < count; ++i) {
        const qvl_CUtilStr& name = names.RefAt(i);
        if (name.GetLen() > 0) std::memcpy(bytes + end, name.GetText(), std::size_t(name.GetLen()));
        end += name.GetLen();
        ends[i] = end;
    }
    return true;
}

bool qvl_CGuiActorNameRun::Same(int32_t i, const qvl_CUtilStr& name) const {
    const int32_t begin = i > 0 ? m_ends.RefAt(i - 1) : 0;
    return SameBytes(m_bytes.GetData() + begin, m_ends.RefAt(i) - begin, name);
}

int32_t qvl_CGuiActorNameRun::SameLead(const qvl_CUtilArray<qvl_CUtilStr>& names,
                                       int32_t count) const {
    const char* const bytes = m_bytes.GetData();
    const int32_t* const ends = m_ends.GetData();
    const qvl_CUtilStr* const other = names.GetData();
    int32_t begin = 0;
    int32_t i = 0;
    for (; i < count && SameBytes(bytes + begin, ends[i] - begin, other[i]); ++i) begin = ends[i];
    return i;
}

bool qvl_CGuiActorObjCombo::UpdateItems(const qvl_CUtilArray<qvl_CUtilStr>& candidates) {
    const unsigned int count = unsigned(candidates.GetCount());
    // Asked once, of the list model itself: wxGTK's own count walks every row.
    unsigned int old = qvl_GuiActorPlatform::ListCount(*this);
    // Only this combo writes its list. Should the length disagree with the
    // copy all the same, someone else changed it, and the items are read
    // back from the control instead. An update cut short by an exception
    // leaves the copy behind the list, so it counts only once complete.
    const bool copyValid = m_itemsValid && unsigned(m_items.GetCount()) == old;
    const unsigned int kept = count < old ? count : old;
    // The items up to the first that differs from its candidate stay as they are.
    const unsigned int same = copyValid ? unsigned(m_items.SameLead(candidates, int32_t(kept))) : 0;
    // Nothing differs: the list and its copy stay, and the toolkit is asked
    // nothing more.
    if (copyValid && same == count && count == old) return false;
    m_itemsValid = false;
    bool changed = count != old;
    for (unsigned int i = same; i < kept; ++i) {
        const qvl_CUtilStr& candidate = candidates.RefAt(int32_t(i));
        if (copyValid && m_items.Same(int32_t(i), candidate)) continue;
        const wxString s = qvl_GuiInterfWxStrOfEngStr(candidate);
        if (GetString(i) == s) continue;
        SetString(i, s);
        changed = true;
    }
    if (count > old) AppendItems(candidates, old);
    // Surplus items go from the end, so the items before them keep their place.
    while (old > count) Delete(--old);
    // Names too many to copy leave no copy: the next update reads the items back.
    m_itemsValid = m_items.Assign(candidates);
    return changed;
}

void qvl_CGuiActorObjCombo::AppendItems(const qvl_CUtilArray<qvl_CUtilStr>& candidates,
                                        unsigned int from) {
#ifdef __WXGTK__
    if (AppendRows(candidates, from)) return;
#endif
    const unsigned int count = unsigned(candidates.GetCount());
    wxArrayString items;
    items.reserve(count - from);
    for (unsigned int i = from; i < count; ++i)
        items.push_back(qvl_GuiInterfWxStrOfEngStr(candidates.RefAt(int32_t(i))));
#ifdef __WXGTK__
    // One by one, each new row costs GTK a walk over the drop-down's menu
    // items; off the combo, the menu is built once when the list goes back.
    // wxWidgets still does its own bookkeeping of every item it inserts.
    qvl_GuiActorPlatform::DetachedList detached(*this);
    m_detached = &detached;
    wxON_BLOCK_EXIT_SET(m_detached, nullptr);  // before the list goes back
#endif
    Append(items);
}

#ifdef __WXGTK__
bool qvl_CGuiActorObjCombo::AppendRows(const qvl_CUtilArray<qvl_CUtilStr>& candidates,
                                       unsigned int from) {
    const unsigned int count = unsigned(candidates.GetCount());
    // wxGTK's own insertion of an unsorted item is the row and an empty
    // client-data slot at its index. A sorted list (wxCB_SORT) also keeps
    // its strings in order beside the rows, and slots that disagree with
    // the rows mean that someone inserted behind wxWidgets' back: both are
    // left to wxWidgets.
    if (m_strings || unsigned(m_clientData.GetCount()) != from || from >= count) return false;
    // Made room for first, so that a slot cannot fail to follow its row.
    m_clientData.Alloc(count);
    qvl_GuiActorPlatform::DetachedList detached(*this);
    for (unsigned int i = from; i < count; ++i) {
        if (!detached.Append(candidates.RefAt(int32_t(i)))) return false;  // only at the first
        m_clientData.Add(nullptr);
    }
    // As after any insertion: the best size may follow the items.
    InvalidateBestSize();
    return true;
}

void qvl_CGuiActorObjCombo::GTKInsertComboBoxTextItem(unsigned int n, const wxString& text) {
    if (m_detached && m_detached->Insert(n, text)) return;
    wxComboBox::GTKInsertComboBoxTextItem(n, text);
}
#endif
