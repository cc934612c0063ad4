#include "gui_actor_platform_gtk.h"

#include <gtk/gtk.h>

#include <cstring>
#include <vector>

#include <wx/combobox.h>

#include "quorvel/gui_interf.h"
#include "quorvel/util_str.h"

namespace qvl_GuiActorPlatform {

namespace {

// wxGTK's combo box is a GtkComboBox with an entry; its handle is that
// widget. Anything else (a port that made another widget) is left alone.
GtkComboBox* ComboWidget(wxComboBox& combo) {
    GtkWidget* widget = combo.GetHandle();
    if (!widget || !GTK_IS_COMBO_BOX(widget)) return nullptr;
    return GTK_COMBO_BOX(widget);
}

// Set when a completion popup closes, cleared by the next key at its entry.
bool g_popupClosed = false;

void OnCompletionPopupUnmapped(GtkWidget*, gpointer) { g_popupClosed = true; }

// Runs after the completion's own key handler. While its popup is shown the
// popup holds the keyboard and hands each key to the entry alone; on Tab it
// closes and lets the key go on, but nothing above the entry gets it. For
// such a Tab (the popup closed while it was handled) the entry's window
// moves the focus, as its key binding does for any Tab.
gboolean OnEntryKeyAfterCompletion(GtkWidget* entry, GdkEventKey* event, gpointer) {
    const bool closed = g_popupClosed;
    g_popupClosed = false;
    const bool tab = event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_KP_Tab;
    const bool backTab =
        event->keyval == GDK_KEY_ISO_Left_Tab || (tab && (event->state & GDK_SHIFT_MASK) != 0);
    if (!closed || !(tab || backTab)) return FALSE;
    GtkWidget* top = gtk_widget_get_toplevel(entry);
    if (!GTK_IS_WINDOW(top)) return FALSE;
    g_signal_emit_by_name(top, "move-focus", backTab ? GTK_DIR_TAB_BACKWARD : GTK_DIR_TAB_FORWARD);
    return TRUE;
}

// The completion's popup: GTK attaches it to its entry.
GtkWidget* CompletionPopup(GtkWidget* entry) {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l && !found; l = l->next)
        if (gtk_window_get_attached_to(GTK_WINDOW(l->data)) == entry) found = GTK_WIDGET(l->data);
    g_list_free(windows);
    return found;
}

}  // namespace

void KeepDropDownButtonSensitive(wxComboBox& combo) {
    GtkComboBox* widget = ComboWidget(combo);
    if (!widget) return;
    gtk_combo_box_set_button_sensitivity(widget, GTK_SENSITIVITY_ON);
}

void UseListPopup(wxComboBox& combo) {
    GtkComboBox* widget = ComboWidget(combo);
    if (!widget) return;
    // "appears-as-list" is a style property: only a style sheet sets it. This
    // one applies to this widget alone, above the theme.
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, "combobox { -GtkComboBox-appears-as-list: 1; }", -1,
                                    nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(widget)),
                                   GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);  // the style context keeps its own reference
}

void MeasureListPopup(wxComboBox& combo) {
    GtkComboBox* widget = ComboWidget(combo);
    AtkObject* accessible = widget ? gtk_combo_box_get_popup_accessible(widget) : nullptr;
    if (!accessible || !GTK_IS_ACCESSIBLE(accessible)) return;
    GtkWidget* popup = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    if (!popup || !GTK_IS_TREE_VIEW(popup)) return;
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(popup, &minimum, &natural);
}

void PassTabFromCompletion(wxComboBox& combo) {
    GtkComboBox* widget = ComboWidget(combo);
    GtkWidget* entry = widget ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    if (!entry || !GTK_IS_ENTRY(entry)) return;
    GtkWidget* popup = CompletionPopup(entry);
    if (!popup) return;
    g_signal_connect(popup, "unmap", G_CALLBACK(OnCompletionPopupUnmapped), nullptr);
    // Connected after the completion's handler, so it runs after it.
    g_signal_connect(entry, "key-press-event", G_CALLBACK(OnEntryKeyAfterCompletion), nullptr);
}

unsigned int ListCount(wxComboBox& combo) {
    GtkComboBox* widget = ComboWidget(combo);
    GtkTreeModel* model = widget ? gtk_combo_box_get_model(widget) : nullptr;
    // Without a model of its own wxWidgets' answer stands, whatever it is.
    if (!model) return combo.GetCount();
    // The rows at the top of the model are the items: wxGTK counts those.
    return unsigned(gtk_tree_model_iter_n_children(model, nullptr));
}

const char* RowText(const qvl_CUtilStr& name, wxCharBuffer& spare) {
    // GLib's check is GTK's own idea of text it can show. A zero byte fails
    // it too (the length is given): wxWidgets keeps the zero in its string,
    // and GTK takes the text up to it. The host's conversion also stands
    // the characters U+100000 to U+1000FF for single bytes that are no
    // UTF-8, so that they come back unchanged, and shows such a character
    // as the bytes of its UTF-8, one by one: every name with a character of
    // that plane (a lead byte 0xF4) takes the round trip.
    const char* text = name.GetText();
    const std::size_t len = std::size_t(name.GetLen());
    if (!std::memchr(text, 0xF4, len) && g_utf8_validate(text, gssize(len), nullptr)) return text;
    // A copy: wxString's UTF-8 lives only as long as the string.
    spare = wxCharBuffer(qvl_GuiInterfWxStrOfEngStr(name).utf8_str());
    return spare.data();
}

namespace {

// An empty list store with the columns of model, for the combo to hold
// while model is off it.
GtkListStore* EmptyStoreLike(GtkTreeModel* model) {
    const int columns = gtk_tree_model_get_n_columns(model);
    std::vector<GType> types;
    for (int i = 0; i < columns; ++i) types.push_back(gtk_tree_model_get_column_type(model, i));
    return gtk_list_store_newv(columns, types.data());
}

}  // namespace

bool DetachedList::Detach() {
    GtkComboBox* widget = ComboWidget(m_combo);
    if (!widget) return false;
    GtkTreeModel* model = gtk_combo_box_get_model(widget);
    if (!model || !GTK_IS_LIST_STORE(model)) return false;
    // The column the entry shows, as GtkComboBoxText writes its text into.
    const int column = gtk_combo_box_get_entry_text_column(widget);
    if (column < 0 || column >= gtk_tree_model_get_n_columns(model) ||
        gtk_tree_model_get_column_type(model, column) != G_TYPE_STRING)
        return false;
    m_textColumn = column;
    m_active = gtk_combo_box_get_active(widget);
    m_store = g_object_ref(model);
    // Not none: the combo lets its drop-down go of the model only for
    // another one (without, a tree view kept it and took every row as it
    // came). Taken off, the combo forgets its active row; the entry keeps
    // its text.
    m_placeholder = EmptyStoreLike(model);
    gtk_combo_box_set_model(widget, GTK_TREE_MODEL(m_placeholder));
    return true;
}

bool DetachedList::Insert(unsigned int n, const wxString& text) {
    if (m_failed) return false;
    if (!m_store && !Detach()) {
        m_failed = true;
        return false;
    }
    gtk_list_store_insert_with_values(GTK_LIST_STORE(m_store), nullptr, int(n), m_textColumn,
                                      static_cast<const char*>(text.utf8_str()), -1);
    // A row before the active one moves it down by one.
    if (m_active >= 0 && int(n) <= m_active) ++m_active;
    return true;
}

bool DetachedList::Append(const qvl_CUtilStr& name) {
    if (m_failed) return false;
    if (!m_store && !Detach()) {
        m_failed = true;
        return false;
    }
    // Position -1: the end, without looking the position up.
    gtk_list_store_insert_with_values(GTK_LIST_STORE(m_store), nullptr, -1, m_textColumn,
                                      RowText(name, m_spare), -1);
    return true;
}

DetachedList::~DetachedList() {
    if (!m_store) return;
    GtkTreeModel* model = GTK_TREE_MODEL(m_store);
    if (GtkComboBox* widget = ComboWidget(m_combo)) {
        gtk_combo_box_set_model(widget, model);
        // Making the active row active again puts its own text into the
        // entry, which holds that text already (GTK makes no row active
        // once the text changes); wxWidgets hears nothing of it.
        if (m_active >= 0) {
            m_combo.GTKDisableEvents();
            gtk_combo_box_set_active(widget, m_active);
            m_combo.GTKEnableEvents();
        }
    }
    g_object_unref(model);
    if (m_placeholder) g_object_unref(m_placeholder);
}

}  // namespace qvl_GuiActorPlatform
