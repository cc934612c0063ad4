// The drop-down list of a combo box as the screen shows it (GTK draws it as
// a menu of its own), so that a test can see whether it is open, how many
// entries it shows and where each is, and click one with the mouse.
#pragma once
#include <wx/gdicmn.h>

class wxComboBox;

namespace qvl_test {

// Whether the combo's list is dropped down now.
bool ComboPopupShown(wxComboBox* combo);
// The entries the dropped-down list shows (mapped and given a size), or -1
// when the list cannot be reached.
int ComboPopupEntries(wxComboBox* combo);
// The screen position of the middle of entry i of the dropped-down list, or
// wxDefaultPosition when it does not show that entry.
wxPoint ComboPopupEntryCentre(wxComboBox* combo, int i);
// The screen position of the middle of the combo's drop-down button.
wxPoint ComboButtonCentre(wxComboBox* combo);

}  // namespace qvl_test
