// What the module asks of GTK itself, where wxWidgets has no call for it.
// This unit is the only one that includes GTK headers or calls GTK.
#pragma once

class wxComboBox;
class wxString;

namespace qvl_GuiActorPlatform {

// Keeps the drop-down button of combo clickable while its list is empty.
// A GTK combo box greys its button out whenever its list has no items (the
// button's sensitivity follows the list by default), so a list that is only
// filled as it drops down could never be dropped down at all.
void KeepDropDownButtonSensitive(wxComboBox& combo);

// Makes the drop-down of combo a scrolled list (a tree view over the combo's
// list model) instead of GTK's default menu with one menu item per row. A
// GTK menu keeps its items in a linked list and appends each one at its end,
// so a menu of n items takes n * n steps to build, whichever way its rows
// arrive; the tree view takes its rows in one pass.
void UseListPopup(wxComboBox& combo);
// Has the list-style drop-down of combo measure its rows now. The tree view
// measures new rows only when the toolkit gets round to them, and the
// drop-down takes its height from the rows measured as it opens: opened
// again right after a fill, it would keep the height of the list before.
void MeasureListPopup(wxComboBox& combo);

// Makes a Tab typed while the completion popup of combo's text entry is
// shown move the focus on, as it does without the popup. The popup holds the
// keyboard and hands each key to the entry alone, so that Tab only closed
// the popup and a second Tab was needed. Call it once, after the entry got
// its completion (wxTextEntry::AutoComplete); the keys the popup takes
// (Up, Down, Enter, Escape) stay the popup's.
void PassTabFromCompletion(wxComboBox& combo);

// The list model of a combo, taken off the combo for the time of a batch of
// insertions and put back, once, when this goes.
//
// The drop-down of a GTK 3 combo box is a menu with one item per row of its
// model, and every row inserted while the model is attached becomes a menu
// item placed by walking the menu's items: filling n rows costs n * n. Rows
// inserted while the model is off the combo cost nothing but the model;
// putting the model back builds the menu once, in one pass.
//
// Nothing is taken off until the first Insert, so that wxWidgets may still
// ask the combo about its list (its count) before it inserts. The active row
// is kept. Only rows are inserted here; wxWidgets does its own bookkeeping
// of the items (counts, client data) around the calls, as it does for its
// own insertions.
class DetachedList {
public:
    explicit DetachedList(wxComboBox& combo) : m_combo(combo) {}
    ~DetachedList();
    DetachedList(const DetachedList&) = delete;
    DetachedList& operator=(const DetachedList&) = delete;

    // Inserts text as row n of the model, as wxWidgets' own insertion does.
    // False, with nothing done, when the combo is no GTK combo box over a
    // list of text (the caller then inserts the ordinary way).
    bool Insert(unsigned int n, const wxString& text);

private:
    bool Detach();

    wxComboBox& m_combo;
    void* m_store = nullptr;  // the model, referenced while off the combo
    int m_textColumn = -1;
    int m_active = -1;  // the active row before, put back after
    bool m_failed = false;
};

}  // namespace qvl_GuiActorPlatform
