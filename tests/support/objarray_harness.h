// A "prop_objarray" editor made by the loaded module's supplier, built into a
// shown test frame with a recording environment and owner, the way the editor
// sets one up. Tests reach the list only as the toolkit's wxListCtrl.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include <wx/listctrl.h>

#include "chunk_util.h"
#include "gui_test.h"
#include "module_lib.h"
#include "prop_harness.h"
#include "recording_env.h"

namespace qvl_test {

class ObjArrayHarness : public PropHarness {
public:
    ObjArrayHarness();
    ~ObjArrayHarness();  // destroys frame and component before the module goes
    ObjArrayHarness(const ObjArrayHarness&) = delete;
    ObjArrayHarness& operator=(const ObjArrayHarness&) = delete;

    // A description with every key: field "targets", newstr "fresh",
    // emptystr "(empty)", actor path "actor", resource path "res",
    // collected name "name".
    static ChunkBuilder Desc(bool required = false);

    // PropInit, PropCreateWindow, DepSetOwn (unless withOwner is false) and,
    // when data is given, DepSetChunk; then lets the frame settle.
    void Create(const ChunkBuilder& desc, const qvl_CUtilPtr<qvl_CUtilSnkChunk>& data,
                bool withOwner = true);
    // Create with Desc() and a chunk whose "targets" holds entries.
    void CreateWith(const std::vector<std::string>& entries);

    // Makes exactly these lines selected in the native control.
    void Select(std::initializer_list<long> lines);
    // A wxEVT_MENU command event with id, processed by the list as the
    // toolkit does; answers whether it was handled.
    bool SendMenu(int id);
    // A list event of type, processed by the list; the event is given back.
    bool SendListEvent(wxListEvent& event);

    // The lines the list shows, as the toolkit reads them.
    std::vector<std::string> Shown() const;
    // The strings of the edited field, or {"(missing)"} without the field.
    std::vector<std::string> Field() const;
    qvl_CGuiInterfDep* PropDep() const;

    RecordingEnv env;
    RecordingOwner owner;
    wxListCtrl* list = nullptr;
};

}  // namespace qvl_test
