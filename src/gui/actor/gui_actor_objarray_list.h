// The control of "prop_objarray": a virtual one-column list of object names
// with commands to add, edit, remove, copy, cut and paste entries. It owns the
// names while they are edited; its owner (the component) writes them into the
// data after every change it reports.
#pragma once
#include <wx/listctrl.h>

#include "gui_actor_alloc.h"
#include "quorvel/gui_interf.h"

class qvl_CGuiActorObjArrayList : public wxListCtrl, public qvl_CGuiInterfDep {
public:
    // The texts are copies of the component's description values; the
    // control never reads the component afterwards.
    qvl_CGuiActorObjArrayList(wxWindow* parent, const qvl_CUtilStr& info, qvl_CGuiInterfEnv* env,
                              const qvl_CUtilStr& newStr, const qvl_CUtilStr& emptyStr,
                              const qvl_CUtilStr& actorFieldPath, const qvl_CUtilStr& resFieldPath,
                              const qvl_CUtilStr& collectFieldName);
    ~qvl_CGuiActorObjArrayList() override;

    void DepSetOwn(qvl_CGuiInterfOwn* owner) override;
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
    // Appends the selected entries in ascending line order.
    void CollectSelected(qvl_CUtilArray<qvl_CUtilStr>& strings) const;
    void CopySelected(bool cut);
    void PasteEntries(int pos);

    static void* operator new(std::size_t size) { return qvl_GuiActorNewObj(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    void OnItemRightClick(wxListEvent& event);
    void OnEndLabelEdit(wxListEvent& event);
    void OnColBeginDrag(wxListEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMenuSelected(wxCommandEvent& event);

    bool IsEarlyNoticeOfLinePress(const wxListEvent& event) const;
    void InstallStdAccel();
    void PopupAt(int x, int y);
    // Where "before" and "after" commands insert: 0 in an empty list, else
    // the single selection (-1 when there is none) or the line after it.
    int PosBefore() const;
    int PosAfter() const;
    // The candidate names of both dialogs, sorted ascending, duplicates kept.
    void GatherCandidates(qvl_CUtilArray<qvl_CUtilStr>& candidates);
    // The selected lines in ascending order, as the native control holds them.
    void SelectedLines(qvl_CUtilArray<int32_t>& lines) const;
    // Appends the entries of these lines, in their order.
    void AppendEntriesAt(const qvl_CUtilArray<int32_t>& lines, qvl_CUtilArray<qvl_CUtilStr>& strings) const;
    // Removes the entries of these ascending lines, then notifies.
    void RemoveLines(const qvl_CUtilArray<int32_t>& lines);
    qvl_CUtilMsgHandler* MsgHandler() const;
    // Whether the entry of line is too long to show whole (and to edit).
    bool IsEntryTooLong(long line) const;
    // Reports each of strings that is shown shortened.
    void ReportTooLong(const qvl_CUtilArray<qvl_CUtilStr>& strings) const;

    qvl_CUtilStr m_info;
    qvl_CUtilStr m_actorFieldPath;
    qvl_CUtilStr m_resFieldPath;
    qvl_CUtilStr m_collectFieldName;
    qvl_CUtilEye<qvl_CGuiInterfOwn> m_owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_chunk;
    qvl_CUtilEye<qvl_CGuiInterfEnv> m_env;
    qvl_CUtilArray<qvl_CUtilStr> m_entries;
    qvl_CUtilStr m_newStr;
    qvl_CUtilStr m_emptyStr;

    wxDECLARE_EVENT_TABLE();
};
