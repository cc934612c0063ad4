#include "gui_actor_platform_gtk.h"

#include <gtk/gtk.h>

#include <wx/combobox.h>

namespace qvl_GuiActorPlatform {

void KeepDropDownButtonSensitive(wxComboBox& combo) {
    // wxGTK's combo box is a GtkComboBox with an entry; its handle is that
    // widget. Anything else (a port that made another widget) is left alone.
    GtkWidget* widget = combo.GetHandle();
    if (!widget || !GTK_IS_COMBO_BOX(widget)) return;
    gtk_combo_box_set_button_sensitivity(GTK_COMBO_BOX(widget), GTK_SENSITIVITY_ON);
}

}  // namespace qvl_GuiActorPlatform
