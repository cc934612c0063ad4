#include "combo_popup.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include <wx/combobox.h>

namespace {

GtkComboBox* Native(wxComboBox* combo) {
    GtkWidget* widget = combo ? combo->GetHandle() : nullptr;
    return widget && GTK_IS_COMBO_BOX(widget) ? GTK_COMBO_BOX(widget) : nullptr;
}

// What GTK shows as the list (a menu, or a tree view for a list-style
// combo), reached through its accessible object (the one public way to it).
GtkWidget* PopupWidget(wxComboBox* combo) {
    GtkComboBox* native = Native(combo);
    AtkObject* accessible = native ? gtk_combo_box_get_popup_accessible(native) : nullptr;
    if (!accessible || !GTK_IS_ACCESSIBLE(accessible)) return nullptr;
    return gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
}

GtkWidget* PopupMenu(wxComboBox* combo) {
    GtkWidget* popup = PopupWidget(combo);
    return popup && GTK_IS_MENU(popup) ? popup : nullptr;
}

GtkTreeView* PopupList(wxComboBox* combo) {
    GtkWidget* popup = PopupWidget(combo);
    return popup && GTK_IS_TREE_VIEW(popup) ? GTK_TREE_VIEW(popup) : nullptr;
}

// The rows of a dropped-down tree view, on the screen or scrolled to. GTK
// gives the popup its size after showing it: until the view has room for
// its rows (all of them, or five when they do not fit), it shows none.
int ListRows(GtkTreeView* list) {
    if (!gtk_widget_get_mapped(GTK_WIDGET(list))) return 0;
    GtkTreeModel* model = gtk_tree_view_get_model(list);
    const int rows = model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
    if (rows == 0) return 0;
    GtkTreePath* path = gtk_tree_path_new_from_indices(0, -1);
    GdkRectangle row;
    gtk_tree_view_get_background_area(list, path, nullptr, &row);
    gtk_tree_path_free(path);
    GdkRectangle shown;
    gtk_tree_view_get_visible_rect(list, &shown);
    const int needed = row.height * (rows < 5 ? rows : 5);
    return row.height > 0 && shown.height >= needed ? rows : 0;
}

// Whether row i of the tree view is on the screen now, whole.
bool ListRowVisible(GtkTreeView* list, int i) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(i, -1);
    GdkRectangle row;
    gtk_tree_view_get_background_area(list, path, nullptr, &row);
    gtk_tree_path_free(path);
    int top = 0;
    gtk_tree_view_convert_bin_window_to_tree_coords(list, 0, row.y, nullptr, &top);
    GdkRectangle shown;
    gtk_tree_view_get_visible_rect(list, &shown);
    return row.height > 0 && top >= shown.y && top + row.height <= shown.y + shown.height;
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

// The text of one column of every row of a list model, in order.
std::vector<std::string> ModelTexts(GtkTreeModel* model, int column) {
    std::vector<std::string> out;
    GtkTreeIter iter;
    for (bool ok = gtk_tree_model_get_iter_first(model, &iter); ok;
         ok = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &iter, column, &text, -1);
        out.push_back(text ? text : "");
        g_free(text);
    }
    return out;
}

GtkEntry* EntryOf(wxComboBox* combo) {
    GtkComboBox* native = Native(combo);
    GtkWidget* child = native ? gtk_bin_get_child(GTK_BIN(native)) : nullptr;
    return child && GTK_IS_ENTRY(child) ? GTK_ENTRY(child) : nullptr;
}

GtkEntryCompletion* CompletionOf(wxComboBox* combo) {
    GtkEntry* entry = EntryOf(combo);
    return entry ? gtk_entry_get_completion(entry) : nullptr;
}

// The first tree view inside widget whose model filters model: the
// completion popup's list of matches (its list of actions is another).
GtkTreeView* MatchesView(GtkWidget* widget, GtkTreeModel* model) {
    if (GTK_IS_TREE_VIEW(widget)) {
        GtkTreeModel* shown = gtk_tree_view_get_model(GTK_TREE_VIEW(widget));
        if (shown && GTK_IS_TREE_MODEL_FILTER(shown) &&
            gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(shown)) == model)
            return GTK_TREE_VIEW(widget);
        return nullptr;
    }
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkTreeView* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* l = children; l && !found; l = l->next)
        found = MatchesView(GTK_WIDGET(l->data), model);
    g_list_free(children);
    return found;
}

// The completion popup: GTK attaches it to its entry. Null unless shown.
GtkTreeView* ShownMatches(wxComboBox* combo) {
    GtkEntry* entry = EntryOf(combo);
    GtkEntryCompletion* completion = CompletionOf(combo);
    GtkTreeModel* model = completion ? gtk_entry_completion_get_model(completion) : nullptr;
    if (!model) return nullptr;
    GtkTreeView* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l && !found; l = l->next) {
        GtkWindow* window = GTK_WINDOW(l->data);
        if (gtk_window_get_attached_to(window) != GTK_WIDGET(entry)) continue;
        if (!gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
        found = MatchesView(GTK_WIDGET(window), model);
    }
    g_list_free(windows);
    return found;
}

void OnCompletionModelSet(GObject*, GParamSpec*, gpointer self) {
    static_cast<qvl_test::CompletionFeedCount*>(self)->Count();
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
    if (GtkTreeView* list = PopupList(combo)) return ListRows(list);
    GtkWidget* menu = PopupMenu(combo);
    return menu ? int(ShownEntries(menu).size()) : -1;
}

std::vector<std::string> ComboPopupTexts(wxComboBox* combo) {
    GtkTreeView* list = PopupList(combo);
    GtkComboBox* native = Native(combo);
    if (!list || !native || !ListRows(list)) return {};
    return ModelTexts(gtk_tree_view_get_model(list), gtk_combo_box_get_entry_text_column(native));
}

int ComboPopupFirstVisible(wxComboBox* combo) {
    GtkTreeView* list = PopupList(combo);
    GtkTreePath* first = nullptr;
    GtkTreePath* last = nullptr;
    if (!list || !ListRows(list) || !gtk_tree_view_get_visible_range(list, &first, &last))
        return -1;
    const int from = gtk_tree_path_get_indices(first)[0];
    gtk_tree_path_free(first);
    gtk_tree_path_free(last);
    return from;
}

wxPoint ComboPopupEntryCentre(wxComboBox* combo, int i) {
    if (GtkTreeView* list = PopupList(combo)) {
        if (i < 0 || i >= ListRows(list) || !ListRowVisible(list, i)) return wxDefaultPosition;
        GtkTreePath* path = gtk_tree_path_new_from_indices(i, -1);
        GdkRectangle r;
        gtk_tree_view_get_cell_area(list, path, nullptr, &r);
        gtk_tree_path_free(path);
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_tree_view_get_bin_window(list), &x, &y);
        GtkAllocation a;
        gtk_widget_get_allocation(GTK_WIDGET(list), &a);
        return wxPoint(x + a.width / 2, y + r.y + r.height / 2);
    }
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

bool ComboCompletes(wxComboBox* combo) { return CompletionSize(combo) > 0; }

int CompletionSize(wxComboBox* combo) {
    GtkEntryCompletion* completion = CompletionOf(combo);
    GtkTreeModel* model = completion ? gtk_entry_completion_get_model(completion) : nullptr;
    return model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
}

bool CompletionPopupShown(wxComboBox* combo) { return ShownMatches(combo) != nullptr; }

std::vector<std::string> CompletionPopupTexts(wxComboBox* combo) {
    GtkTreeView* view = ShownMatches(combo);
    if (!view) return {};
    return ModelTexts(gtk_tree_view_get_model(view),
                      gtk_entry_completion_get_text_column(CompletionOf(combo)));
}

CompletionFeedCount::~CompletionFeedCount() { Unwatch(); }

bool CompletionFeedCount::Watch() {
    Unwatch();
    GtkEntryCompletion* completion = CompletionOf(m_combo);
    if (!completion) return false;
    g_object_ref(completion);
    m_completion = completion;
    m_handler =
        g_signal_connect(completion, "notify::model", G_CALLBACK(OnCompletionModelSet), this);
    return true;
}

void CompletionFeedCount::Unwatch() {
    if (!m_completion) return;
    g_signal_handler_disconnect(m_completion, m_handler);
    g_object_unref(m_completion);
    m_completion = nullptr;
}

}  // namespace qvl_test
