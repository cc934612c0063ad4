// The editable combo box of "prop_obj". It shows the edited value, stores
// every change of its text and reports it to its owner (the component, which
// writes the data). Each gain of the focus rebuilds its drop-down list from
// the candidate names, sorted, without disturbing the text.
#pragma once
#include <wx/combobox.h>

#include "gui_actor_alloc.h"
#include "quorvel/gui_interf.h"

class qvl_CGuiActorObjCombo : public wxComboBox, public qvl_CGuiInterfDep {
public:
    // Owned by parent. The four strings are the component's description
    // info and its three candidate keys.
    qvl_CGuiActorObjCombo(wxWindow* parent, qvl_CGuiInterfEnv* env, const qvl_CUtilStr& info,
                          const qvl_CUtilStr& actorFieldPath, const qvl_CUtilStr& resFieldPath,
                          const qvl_CUtilStr& collectFieldName);
    ~qvl_CGuiActorObjCombo() override;

    void DepSetOwn(qvl_CGuiInterfOwn* owner) override;
    // Only kept, for the candidates; the component does the loading.
    void DepSetChunk(qvl_CUtilSnkChunk* chunk) override;

    // Shows a value taken from the data; it never reaches the owner. A value
    // too long for the control is shown shortened and the combo then takes
    // no edits until a value of ordinary length is shown.
    void SetCurValue(const qvl_CUtilStr& value);
    qvl_CUtilStr GetCurValue() const { return m_curValue; }

    // A window: when the hook has no storage there is nothing to go on with.
    static void* operator new(std::size_t size) { return qvl_GuiActorNewObj(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnTextUpdated(wxCommandEvent& event);

    // The sorted candidates, as they are at this moment, without those too
    // long for the control.
    qvl_CUtilArray<qvl_CUtilStr> CollectSorted();
    // The text the control should hold: the value, or its shortened form.
    wxString ShownText() const;
    qvl_CUtilMsgHandler* Handler() const;
    // Brings the list up to date touching only the items that differ.
    void UpdateItems(const qvl_CUtilArray<qvl_CUtilStr>& candidates);

    qvl_CUtilEye<qvl_CGuiInterfEnv> m_env;
    qvl_CUtilStr m_info;
    qvl_CUtilStr m_actorFieldPath;
    qvl_CUtilStr m_resFieldPath;
    qvl_CUtilStr m_collectFieldName;
    qvl_CUtilEye<qvl_CGuiInterfOwn> m_owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_chunk;
    qvl_CUtilStr m_curValue;  // as last stored, from the data or the text
    // While the value is too long to show, the control holds m_shown, takes
    // no typing, and no text of it becomes the value.
    bool m_shortened = false;
    wxString m_shown;
    bool m_leftOutReported = false;  // for the chunk shown now
    // The list's items as this combo last wrote them. Reading an item back
    // from the native list costs far more than comparing it here, and an
    // unchanged list is the common case of every focus gain.
    qvl_CUtilArray<qvl_CUtilStr> m_items;
    bool m_itemsValid = false;  // the copy matches the list

    wxDECLARE_EVENT_TABLE();
};
