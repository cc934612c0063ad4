#include "combo_popup.h"

#include <gtk/gtk.h>

#include <vector>

#include <wx/combobox.h>

namespace {

GtkComboBox* Native(wxComboBox* combo) {
    GtkWidget* widget = combo ? combo->GetHandle() : nullptr;
    return widget && GTK_IS_COMBO_BOX(widget) ? GTK_COMBO_BOX(widget) : nullptr;
}

// The menu GTK shows as the list, reached through its accessible object
// (the one public way to it).
GtkWidget* PopupMenu(wxComboBox* combo) {
    GtkComboBox* native = Native(combo);
    AtkObject* accessible = native ? gtk_combo_box_get_popup_accessible(native) : nullptr;
    if (!accessible || !GTK_IS_ACCESSIBLE(accessible)) return nullptr;
    GtkWidget* popup = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    return popup && GTK_IS_MENU(popup) ? popup : nullptr;
}

// The menu's entries that are on the screen with a size.
std::vector<GtkWidget*> ShownEntries(GtkWidget* menu) {
    std::vector<GtkWidget*> out;
    if (!menu || !gtk_widget_get_mapped(menu)) return out;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* l = children; l; l = l->next) {
        GtkWidget* item = GTK_WIDGET(l->data);
        GtkAllocation a;
        gtk_widget_get_allocation(item, &a);
        if (GTK_IS_MENU_ITEM(item) && gtk_widget_get_mapped(item) && a.width > 1 && a.height > 1)
            out.push_back(item);
    }
    g_list_free(children);
    return out;
}

}  // namespace

namespace qvl_test {

bool ComboPopupShown(wxComboBox* combo) {
    GtkComboBox* native = Native(combo);
    if (!native) return false;
    gboolean shown = FALSE;
    g_object_get(native, "popup-shown", &shown, nullptr);
    return shown;
}

int ComboPopupEntries(wxComboBox* combo) {
    GtkWidget* menu = PopupMenu(combo);
    return menu ? int(ShownEntries(menu).size()) : -1;
}

wxPoint ComboPopupEntryCentre(wxComboBox* combo, int i) {
    const std::vector<GtkWidget*> entries = ShownEntries(PopupMenu(combo));
    if (i < 0 || i >= int(entries.size())) return wxDefaultPosition;
    GtkWidget* item = entries[i];
    GtkAllocation a;
    gtk_widget_get_allocation(item, &a);
    int x = 0, y = 0;
    // The allocation is relative to the item's window, unless the item has
    // a window of its own, whose origin it then is.
    gdk_window_get_origin(gtk_widget_get_window(item), &x, &y);
    if (gtk_widget_get_has_window(item)) a.x = a.y = 0;
    return wxPoint(x + a.x + a.width / 2, y + a.y + a.height / 2);
}

wxPoint ComboButtonCentre(wxComboBox* combo) {
    // The button is the right end of the control, as wide as it is high.
    const wxSize size = combo->GetSize();
    return combo->ClientToScreen(wxPoint(size.x - size.y / 2, size.y / 2));
}

}  // namespace qvl_test
