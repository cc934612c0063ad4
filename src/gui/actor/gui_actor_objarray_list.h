// The control of "prop_objarray": a virtual one-column list of object names
// with commands to add, edit, remove, copy, cut and paste entries. It owns the
// names while they are edited; its owner (the component) writes them into the
// data after every change it reports.
#pragma once
#include <wx/listctrl.h>

#include "gui_actor_collect.h"
#include "gui_actor_frame_ctrl.h"
#include "gui_actor_marks.h"

// The keys of "prop_objarray" after the help pair and the label; Read
// takes them in the order of the members.
struct qvl_CGuiActorObjArrayDesc : qvl_CGuiActorFieldDesc {
    qvl_CUtilStr newStr;    // where the new-entry dialog starts
    qvl_CUtilStr emptyStr;  // shown for an empty entry
    bool required = false;
    CandidateKeys keys;
    // Enter and a double click on an entry run Edit for it ("activate_edits").
    bool activateEdits = false;
    // Entries that are not candidates, repeated and empty ones are marked
    // ("mark_unknown").
    bool markUnknown = false;
    // Move up and Move down for the selected entries ("reorder").
    bool reorder = false;
    // Above 0, the most lines the list grows to show ("fit"); 0 keeps its size.
    int32_t fit = 0;
    // The name dialog completes what is typed from the candidates
    // ("autocomplete").
    bool autocomplete = false;
    static qvl_CGuiActorObjArrayDesc Read(qvl_CUtilSnkExtract& extract, const qvl_CUtilStr& info);
};

class qvl_CGuiActorObjArrayList : public qvl_CGuiActorCtrlFrame<wxListCtrl> {
public:
    // Owned by parent. desc is copied; the control never reads the
    // component afterwards.
    qvl_CGuiActorObjArrayList(wxWindow* parent, qvl_CGuiInterfEnv* env,
                              const qvl_CGuiActorObjArrayDesc& desc);

    // Kept for the candidate collector only; loading is LoadList's.
    void DepSetChunk(qvl_CUtilSnkChunk* chunk) override;

    // Shows a copy of strings from the top, without telling the owner.
    void LoadList(const qvl_CUtilArray<qvl_CUtilStr>& strings);
    const qvl_CUtilArray<qvl_CUtilStr>& GetEntries() const noexcept { return m_entries; }
    // Redraws from the entries and tells the owner: modified, then updated.
    void NotifyChange();

    // The commands behind the context command ids; (x, y) is where a
    // context menu opens, in this control's coordinates.
    void HandleCmdAt(int id, int x, int y);
    // The only selected entry, or -1 unless exactly one is selected.
    int GetSingleSel() const;
    void EditEntry(int pos);
    void NewEntry(int pos);
    void RemoveSelected();
    void CopySelected(bool cut);
    void PasteEntries(int pos);
    // Moves the selected entries one line up (or down), the selection with
    // them; nothing, and no notice, when none can move.
    void MoveSelected(bool up);

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    void OnItemRightClick(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnEndLabelEdit(wxListEvent& event);
    void OnColBeginDrag(wxListEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMenuSelected(wxCommandEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    // Presses and keys that reach the list's lines window.
    void OnLinesMouse(wxMouseEvent& event);
    void OnLinesKey(wxKeyEvent& event);

    bool IsEarlyNoticeOfLinePress(const wxListEvent& event) const;
    void PopupAt(int x, int y);
    // The standard accelerators and the keyboard's menu key.
    void InstallAccel();
    // Where "before" and "after" commands insert: 0 in an empty list, else
    // the single selection (-1 when there is none) or the line after it.
    int PosBefore() const;
    int PosAfter() const;
    // The candidate names of both dialogs, sorted ascending, duplicates kept.
    // With "mark_unknown" the marks are checked against them from then on.
    void GatherCandidates(qvl_CUtilArray<qvl_CUtilStr>& candidates);
    // "mark_unknown": the marks of the entries anew, and the lines redrawn.
    void UpdateMarks();
    // The tooltip of the line under the pointer of the lines window.
    void OnLinesMotion(wxMouseEvent& event);
    // Asks for a name with the host's combo-box dialog, offering the
    // candidates (and completing from them with the key on); true on OK.
    bool AskName(qvl_CUtilStr& value, const char* titleKey, const char* promptKey);
    // The selected lines in ascending order, as the native control holds them.
    void SelectedLines(qvl_CUtilArray<int32_t>& lines);
    // The toolkit's own walk over its selection: lines times selected lines.
    void WalkSelectedLines(qvl_CUtilArray<int32_t>& lines) const;

    // The selection mirror: one flag per line, fed from the list's select
    // and deselect events, so that the selected lines are found in one pass
    // instead of the toolkit's walk. It is used only while it is trusted and
    // its count equals the native one; otherwise the walk answers (and
    // rebuilds it).
    void MarkLine(long line, bool selected);
    // After every SetItemCount: lines beyond the count leave both selections.
    void FitMirror();
    // After every SetItemCount, with "fit": sizes the list to show its lines,
    // at most m_fit of them and never less than its first size, and lays the
    // panel out again.
    void FitToLines();
    void DistrustMirror() noexcept { m_mirrorTrusted = false; }
    // Rebuilds the mirror from a walk's answer.
    void TrustMirror(const qvl_CUtilArray<int32_t>& lines);
    // Whether a press or a key may change the native selection in bulk,
    // which the toolkit does without a select or deselect event per line.
    static bool MayChangeSelectionInBulk(const wxKeyEvent& event);
    // A gesture that distrusted the mirror is followed by RetrustNow once the
    // toolkit is done with it.
    void RetrustIfCheap();
    // A walk over a selection of at most one line is cheap: the mirror is
    // rebuilt from it then.
    void RetrustNow();
    void BindLinesWindow();
    // Makes the native selection (and the mirror) go from the ascending
    // lines before to the ascending lines after, of as many; the cursor line
    // goes with its entry.
    void MoveSelection(const qvl_CUtilArray<int32_t>& before, const qvl_CUtilArray<int32_t>& after);
    // Hands the entries of these ascending lines over to the clipboard for a
    // cut, leaving their places empty; on a failure they are put back.
    void MoveToClipboard(const qvl_CUtilArray<int32_t>& lines);
    // Removes the entries of these ascending lines, then notifies.
    void RemoveLines(const qvl_CUtilArray<int32_t>& lines);
    // Whether the entry of line is too long to show whole (and to edit).
    bool IsEntryTooLong(long line) const;
    // Reports each of strings that is shown shortened.
    void ReportTooLong(const qvl_CUtilArray<qvl_CUtilStr>& strings) const;

    qvl_CUtilStr m_info;
    CandidateKeys m_keys;
    qvl_CUtilArray<qvl_CUtilStr> m_entries;
    qvl_CUtilStr m_newStr;
    qvl_CUtilStr m_emptyStr;
    bool m_activateEdits;
    bool m_reorder;
    int32_t m_fit;  // "fit", bounded; 0 when the list keeps its size
    bool m_autocomplete;
    qvl_CUtilArray<uint8_t> m_mirror;  // 1 for a selected line
    int32_t m_mirrorCount = 0;         // lines flagged in m_mirror
    bool m_mirrorTrusted = true;
    bool m_inGesture = false;  // a press or key is being handled
    // "mark_unknown": the candidates last collected and their resource, one
    // flag set per entry (qvl_GuiActorMarks), how marked lines are drawn,
    // and the line whose tooltip the lines window shows (-1 for none).
    bool m_markUnknown;
    qvl_CGuiActorNameSet m_known;
    qvl_CUtilStr m_knownRes;
    qvl_CUtilArray<uint8_t> m_marks;
    mutable wxItemAttr m_markAttr;
    long m_tipLine = -1;
    // The control changes the native selection itself and sets the mirror
    // afterwards: the events of its own changes are not followed.
    bool m_settingSelection = false;

    wxDECLARE_EVENT_TABLE();
};
