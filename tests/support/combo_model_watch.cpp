/*
 * Listens to the row signals of a combo box's GTK model and records each as a kind and an index.
 * The constructor looks up the GTK functions at run time and connects three handlers, which pass
 * their row on to Record; the destructor disconnects them. If a function or the model is not
 * found, nothing is connected and Attached stays false.
 */
#include "combo_model_watch.h"

#include <dlfcn.h>

#include <wx/combobox.h>

// The few GLib/GTK entry points needed, looked up in the toolkit the process
// already runs on (no GTK headers are needed to build the tests).
namespace {

using GetModelFn = void* (*)(void* comboBox);
using ConnectFn = unsigned long (*)(void* instance, const char* signal, void (*handler)(),
                                    void* data, void* destroy, int flags);
using DisconnectFn = void (*)(void* instance, unsigned long id);
using GetIndicesFn = int* (*)(void* path);

template <class F>
F Lookup(const char* name) {
    // RTLD_DEFAULT searches the libraries already loaded in the process; an unknown name gives
    // null, which callers check before use.
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

int IndexOf(void* path) {
    static const GetIndicesFn getIndices = Lookup<GetIndicesFn>("gtk_tree_path_get_indices");
    const int* indices = getIndices && path ? getIndices(path) : nullptr;
    // The first index is the top-level row, which in a flat list is the item's position; -1 means
    // it could not be read.
    return indices ? indices[0] : -1;
}

void OnRowChanged(void*, void* path, void*, void* self) {
    static_cast<qvl_test::ComboModelWatch*>(self)->Record("changed", IndexOf(path));
}
void OnRowInserted(void*, void* path, void*, void* self) {
    static_cast<qvl_test::ComboModelWatch*>(self)->Record("inserted", IndexOf(path));
}
// GTK's "row-deleted" signal passes no iterator, so self is the third argument here and the fourth
// in the other two handlers.
void OnRowDeleted(void*, void* path, void* self) {
    static_cast<qvl_test::ComboModelWatch*>(self)->Record("deleted", IndexOf(path));
}

}  // namespace

namespace qvl_test {

ComboModelWatch::ComboModelWatch(wxComboBox* combo) {
    const auto getModel = Lookup<GetModelFn>("gtk_combo_box_get_model");
    const auto connect = Lookup<ConnectFn>("g_signal_connect_data");
    if (!combo || !getModel || !connect || !Lookup<GetIndicesFn>("gtk_tree_path_get_indices"))
        return;
    // No reference is taken on the model, so the watch must be destroyed before the combo box. It
    // stays with the model found here, even if the combo is given another one later.
    m_model = getModel(combo->GetHandle());
    if (!m_model) return;
    m_handlers[0] = connect(m_model, "row-changed", reinterpret_cast<void (*)()>(OnRowChanged),
                            this, nullptr, 0);
    m_handlers[1] = connect(m_model, "row-inserted", reinterpret_cast<void (*)()>(OnRowInserted),
                            this, nullptr, 0);
    m_handlers[2] = connect(m_model, "row-deleted", reinterpret_cast<void (*)()>(OnRowDeleted),
                            this, nullptr, 0);
}

ComboModelWatch::~ComboModelWatch() {
    const auto disconnect = Lookup<DisconnectFn>("g_signal_handler_disconnect");
    if (!m_model || !disconnect) return;
    // An id of 0 means that connecting failed, so there is nothing to disconnect.
    for (unsigned long id : m_handlers)
        if (id) disconnect(m_model, id);
}

std::string ComboModelWatch::Text() const {
    std::string out;
    for (const Change& c : m_changes)
        out += (out.empty() ? "" : ",") + c.kind + "@" + std::to_string(c.index);
    return out;
}

}  // namespace qvl_test
