/*
 * Puts a prop_objarray editor into a real window, lets tests act on it through its wxListCtrl, and
 * reads back both the shown lines and the data chunk. Create or CreateWith has to come first:
 * Select, SendMenu, SendListEvent and Shown use the list pointer found there.
 */
#include "objarray_harness.h"

#include <stdexcept>

namespace qvl_test {

ObjArrayHarness::ObjArrayHarness() : PropHarness("prop_objarray") {}

// The environment and owner outlive the windows and the component.
ObjArrayHarness::~ObjArrayHarness() { Close(); }

ChunkBuilder ObjArrayHarness::Desc(bool required) {
    ChunkBuilder desc;
    desc.Info("desc.qvl:1:1")
        .Str("help", {"Objects this one refers to"})
        .Str("label", {"Targets"})
        .Str("field_path", {"targets"})
        .Str("newstr", {"fresh"})
        .Str("emptystr", {"(empty)"})
        .Str("req", {required ? "true" : "false"})
        .Str("select_field_path_actor", {"actor"})
        .Str("select_field_path_res", {"res"})
        .Str("select_field_name_collect", {"name"});
    return desc;
}

void ObjArrayHarness::Create(const ChunkBuilder& desc, const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk,
                             bool withOwner) {
    NewFrame();
    if (!Build(env, desc.Build())) throw std::runtime_error("no prop_objarray component");
    qvl_CGuiInterfOwn* own = withOwner ? &owner : nullptr;
    // Without data the list is shown as made: no chunk was ever set.
    if (chunk) {
        Attach(own, chunk);
    } else {
        if (own) prop->DepSetOwn(own);
        // DepSetChunk is not called here, but data is still nulled, so a chunk from an earlier
        // Create cannot show up in Field.
        data = chunk;
    }
    frame->Settle();
    // Looked up at each Create, because NewFrame destroyed the earlier list with its frame.
    list = frame->Find<wxListCtrl>();
    if (!list) throw std::runtime_error("no list control");
}

void ObjArrayHarness::CreateWith(const std::vector<std::string>& entries) {
    Create(Desc(), ChunkBuilder().Str("actor", {"hero"}).Strs("targets", entries).Build());
}

void ObjArrayHarness::Select(std::initializer_list<long> lines) {
    // All lines are cleared first, so Select({0, 2}) after Select({1}) leaves just 0 and 2, and
    // Select({}) leaves none.
    for (long i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    for (long line : lines) list->SetItemState(line, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

bool ObjArrayHarness::SendMenu(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(list);
    return list->ProcessWindowEvent(event);
}

bool ObjArrayHarness::SendListEvent(wxListEvent& event) {
    event.SetEventObject(list);
    // Handlers bound to the control's id match only when the event carries it. The caller's own
    // event is processed, so a Veto can be read from it afterwards.
    event.SetId(list->GetId());
    return list->ProcessWindowEvent(event);
}

std::vector<std::string> ObjArrayHarness::Shown() const {
    std::vector<std::string> out;
    for (long i = 0; i < list->GetItemCount(); ++i)
        out.push_back(list->GetItemText(i).utf8_string());
    return out;
}

std::vector<std::string> ObjArrayHarness::Field() const {
    // Reads the chunk, not the list, so a test can compare the stored strings with Shown.
    const qvl_CUtilSnkField* field = data ? data->FindField("targets") : nullptr;
    if (!field) return {"(missing)"};
    return Strings(field->m_strs);
}

qvl_CGuiInterfDep* ObjArrayHarness::PropDep() const { return prop.Get(); }

}  // namespace qvl_test
