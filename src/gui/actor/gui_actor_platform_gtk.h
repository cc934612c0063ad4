// What the module asks of GTK itself, where wxWidgets has no call for it.
// This unit is the only one that includes GTK headers or calls GTK.
#pragma once

class wxComboBox;

namespace qvl_GuiActorPlatform {

// Keeps the drop-down button of combo clickable while its list is empty.
// A GTK combo box greys its button out whenever its list has no items (the
// button's sensitivity follows the list by default), so a list that is only
// filled as it drops down could never be dropped down at all.
void KeepDropDownButtonSensitive(wxComboBox& combo);

}  // namespace qvl_GuiActorPlatform
