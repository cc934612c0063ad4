// What the module asks of GTK itself, where wxWidgets has no call for it.
// This unit is the only one that includes GTK headers or calls GTK.
#pragma once

#include <wx/buffer.h>

class qvl_CUtilStr;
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

// The number of items in combo's list, as wxComboBox::GetCount answers it.
// wxGTK finds it by walking every row of the list model (10,000 rows take
// a millisecond); the model answers its length without the walk.
unsigned int ListCount(wxComboBox& combo);

// The text a row of a combo's list gets for name: the name's own bytes when
// they are UTF-8 without a zero byte and without a character of plane 16
// (what wxWidgets would make of them, as a wxString turned back into UTF-8,
// is then the same bytes), otherwise that round trip itself, held by spare.
// Valid while name and spare live.
const char* RowText(const qvl_CUtilStr& name, wxCharBuffer& spare);

// The list model of a combo, taken off the combo for the time of a batch of
// insertions and put back, once, when this goes.
//
// The drop-down of a GTK 3 combo box (a menu, or a tree view for a list-style
// one) holds the combo's model too, and does its work for every row inserted
// while it holds it: for a menu a walk over its items, for a tree view a
// node, a check for children and the signals. While the rows go in, the
// combo and its drop-down hold an empty model of the same columns instead;
// putting the model back has the drop-down take all rows in one pass.
//
// Nothing is taken off until the first row, so that wxWidgets may still
// ask the combo about its list (its count) before it inserts. The active row
// is kept. Only rows are inserted here: whoever inserts keeps wxWidgets'
// own bookkeeping of the items (one client-data slot per row) in step.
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
    // Appends a row holding name (as RowText gives it) at the end of the
    // model, without the detour through wxString that wxWidgets' insertion
    // takes. False, with nothing done, when the combo is no GTK combo box
    // over a list of text; once a row went in, every later one does too.
    bool Append(const qvl_CUtilStr& name);

private:
    bool Detach();

    wxComboBox& m_combo;
    void* m_store = nullptr;        // the model, referenced while off the combo
    void* m_placeholder = nullptr;  // the empty model the combo holds meanwhile
    int m_textColumn = -1;
    int m_active = -1;  // the active row before, put back after
    bool m_failed = false;
    wxCharBuffer m_spare;  // RowText's, for names that are no plain UTF-8
};

}  // namespace qvl_GuiActorPlatform
