// The editable combo box of "prop_obj". It shows the edited value, stores
// every change of its text and reports it to its owner (the component, which
// writes the data). Each gain of the focus, and each drop-down of the list,
// rebuilds the list from the candidate names, sorted, without disturbing
// the text.
#pragma once
#include <wx/combobox.h>
#include <wx/recguard.h>

#include "gui_actor_collect.h"
#include "gui_actor_frame_ctrl.h"
#include "gui_actor_marks.h"
#include "gui_actor_platform_gtk.h"

// What "prop_obj" reads from its description (Read: after the help pair
// and the label, in the order of the members).
struct qvl_CGuiActorObjDesc : qvl_CGuiActorFieldDesc {
    static qvl_CGuiActorObjDesc Read(qvl_CUtilSnkExtract& extract, const qvl_CUtilStr& info);
    bool required = false;
    qvl_CUtilStr defaultValue;  // shown without the field; stored as its absence
    CandidateKeys keys;
    // A value that is not among the candidates is marked ("mark_unknown").
    bool markUnknown = false;
    // What is typed is completed from the candidates ("autocomplete").
    bool autocomplete = false;
};

// A copy of a list of names as one run of their bytes, back to back, and
// where each ends: comparing a list of new names with it reads one block
// from its start, not a string of its own per name.
class qvl_CGuiActorNameRun {
public:
    // Takes the bytes of names. False, holding no names, when their bytes
    // together are more than the run can hold.
    bool Assign(const qvl_CUtilArray<qvl_CUtilStr>& names);
    int32_t GetCount() const { return m_ends.GetCount(); }
    // Whether name i (0..count-1) holds exactly the bytes of name.
    bool Same(int32_t i, const qvl_CUtilStr& name) const;
    // How many of the first count names (count <= GetCount(), <= the
    // count of names) hold exactly the bytes of those of names, from the
    // start.
    int32_t SameLead(const qvl_CUtilArray<qvl_CUtilStr>& names, int32_t count) const;

private:
    qvl_CUtilArray<char> m_bytes;
    qvl_CUtilArray<int32_t> m_ends;  // the end of each name in m_bytes
};

class qvl_CGuiActorObjCombo : public qvl_CGuiActorCtrlFrame<wxComboBox> {
public:
    // Owned by parent; desc is copied.
    qvl_CGuiActorObjCombo(wxWindow* parent, qvl_CGuiInterfEnv* env,
                          const qvl_CGuiActorObjDesc& desc);

    // Only kept, for the candidates; the component does the loading.
    void DepSetChunk(qvl_CUtilSnkChunk* chunk) override;

    // Shows a value taken from the data; it never reaches the owner. A value
    // too long for the control is shown shortened and the combo then takes
    // no edits until a value of ordinary length is shown.
    void SetCurValue(const qvl_CUtilStr& value);
    qvl_CUtilStr GetCurValue() const { return m_curValue; }
    // With "mark_unknown", collects the candidates of the chunk just shown
    // and marks the value when it is not among them; otherwise nothing.
    void CheckShownValue();

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnDropDown(wxCommandEvent& event);
    void OnTextUpdated(wxCommandEvent& event);

    // Brings the list up to date with the candidates, keeping the stored
    // value and telling the owner nothing; what the text shows afterwards is
    // the caller's to settle. True when the list changed; false also, with
    // nothing done, when a fill is running already.
    bool FillCandidates();
    // Puts the stored value back into the text when the text differs.
    void PutBackText();
    // Shows or takes away the mark of the value, as the candidates last
    // collected for this chunk say (nothing before the first collection).
    void UpdateMark();
    // Hands the candidates to the text entry's completion, with the key on.
    // Called from a fill only, and only when the list changed or the
    // completion has none yet: the toolkit copies every name it is given.
    void FeedCompletion(const qvl_CUtilArray<qvl_CUtilStr>& candidates, bool changed);

    // The sorted candidates, as they are at this moment, without those too
    // long for the control.
    qvl_CUtilArray<qvl_CUtilStr> CollectSorted();
    // The text the control should hold: the value, or its shortened form.
    wxString ShownText() const;
    // Brings the list up to date touching only the items that differ; true
    // when any did.
    bool UpdateItems(const qvl_CUtilArray<qvl_CUtilStr>& candidates);
    // Appends the candidates from index from on to the list, in one
    // insertion with the toolkit's list off the combo meanwhile.
    void AppendItems(const qvl_CUtilArray<qvl_CUtilStr>& candidates, unsigned int from);

#ifdef __WXGTK__
    // Appends the candidates from index from on as rows of the toolkit's
    // list straight from their UTF-8, with the list off the combo, keeping
    // wxWidgets' bookkeeping of the items as its own insertion does. False,
    // with nothing done, when this list is not one it can append to so.
    bool AppendRows(const qvl_CUtilArray<qvl_CUtilStr>& candidates, unsigned int from);
    // wxGTK inserts each item's row here; during AppendItems the row goes
    // into the detached list instead.
    void GTKInsertComboBoxTextItem(unsigned int n, const wxString& text) override;
    qvl_GuiActorPlatform::DetachedList* m_detached = nullptr;
#endif

    qvl_CUtilStr m_info;
    CandidateKeys m_keys;
    qvl_CUtilStr m_curValue;  // as last stored, from the data or the text
    // While the value is too long to show, the control holds m_shown, takes
    // no typing, and no text of it becomes the value.
    bool m_shortened = false;
    wxString m_shown;
    bool m_leftOutReported = false;  // for the chunk shown now
    // The list's items as this combo last wrote them. Reading an item back
    // from the native list costs far more than comparing it here, and an
    // unchanged list is the common case of every focus gain.
    qvl_CGuiActorNameRun m_items;
    bool m_itemsValid = false;           // the copy matches the list
    wxRecursionGuardFlag m_filling = 0;  // set while a fill runs
    bool m_reopening = false;            // the list is shown again after a fill
    // "mark_unknown": the candidates last collected for the chunk shown, as
    // a set, and the resource they came from.
    bool m_markUnknown = false;
    bool m_knownValid = false;
    qvl_CGuiActorNameSet m_known;
    qvl_CUtilStr m_knownRes;
    bool m_marked = false;
    bool m_autocomplete;           // the description's "autocomplete"
    bool m_completionFed = false;  // the completion holds the list's items
    bool m_tabPassed = false;      // Tab goes on past the completion's popup

    wxDECLARE_EVENT_TABLE();
};
