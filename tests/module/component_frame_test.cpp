// What the three components do alike, checked once for each of them: they
// share one frame, so a rule decided for one holds for all.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include "alloc_counter.h"
#include "chunk_util.h"
#include "gui_test.h"
#include "module_lib.h"
#include "quorvel/gui_util.h"
#include "recording_env.h"

using namespace qvl_test;

namespace {

struct ComponentCase {
    const char* ident;
    // The editor's own keys, on top of help, label and field_path "f".
    std::function<void(ChunkBuilder&)> ownKeys;
    // What the control shows of the edited field, read from the toolkit.
    std::function<std::string(const TestFrame&)> shown;
    // Data whose field "f" holds one entry, and where on screen it is shown.
    std::function<ChunkBuilder()> oneEntry;
    std::function<wxPoint(const TestFrame&)> entryOnScreen;
};

// Failures name the component, not the bytes of its case.
void PrintTo(const ComponentCase& c, std::ostream* os) { *os << c.ident; }

void CandidateKeys(ChunkBuilder& desc) {
    desc.Str("select_field_path_actor", {"actor"})
        .Str("select_field_path_res", {"res"})
        .Str("select_field_name_collect", {"name"});
}

std::string ComboShown(const TestFrame& frame) {
    const wxComboBox* combo = frame.Find<wxComboBox>();
    return combo ? combo->GetValue().utf8_string() : "(no combo)";
}

std::string ListShown(const TestFrame& frame) {
    const wxListCtrl* list = frame.Find<wxListCtrl>();
    if (!list) return "(no list)";
    std::string out;
    for (long i = 0; i < list->GetItemCount(); ++i)
        out += (i ? "," : "") + list->GetItemText(i).utf8_string();
    return out;
}

std::string GridShown(const TestFrame& frame) {
    const wxGrid* grid = frame.Find<wxGrid>();
    if (!grid) return "(no grid)";
    std::string out;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        out += (row ? "," : "") + grid->GetCellValue(row, 0).utf8_string();
    return out;
}

ChunkBuilder OneValue() { return ChunkBuilder().Str("f", {"a"}); }
ChunkBuilder OneRow() {
    return ChunkBuilder().Sub("f", ChunkBuilder().Str("cmds", {"a"}).Str("targets", {}));
}

wxPoint ComboOnScreen(const TestFrame& frame) {
    const wxComboBox* combo = frame.Find<wxComboBox>();
    return combo->ClientToScreen(wxPoint(10, combo->GetSize().y / 2));
}

wxPoint ListLineOnScreen(const TestFrame& frame) {
    wxListCtrl* list = frame.Find<wxListCtrl>();
    wxRect r;
    list->GetItemRect(0, r);
    return list->ClientToScreen(r.GetPosition() + wxPoint(20, r.height / 2));
}

wxPoint GridCellOnScreen(const TestFrame& frame) {
    wxGrid* grid = frame.Find<wxGrid>();
    const wxRect r = grid->CellToRect(0, 0);
    return grid->GetGridWindow()->ClientToScreen(
        grid->CalcScrolledPosition(r.GetPosition() + wxPoint(6, r.height / 2)));
}

const ComponentCase kObj{"prop_obj", CandidateKeys, ComboShown, OneValue, ComboOnScreen};
const ComponentCase kObjArray{"prop_objarray", CandidateKeys, ListShown, OneValue,
                              ListLineOnScreen};
const ComponentCase kDispatch{"prop_dispatch", [](ChunkBuilder&) {}, GridShown, OneRow,
                              GridCellOnScreen};

class ComponentFrame : public ::testing::TestWithParam<ComponentCase> {
protected:
    void SetUp() override { frame = new TestFrame(); }

    void TearDown() override {
        // The controls' code lives in the module: windows and component go
        // before the module is unloaded.
        delete frame;
        frame = nullptr;
        prop.Reset();
    }

    qvl_CUtilPtr<qvl_CUtilSnkChunk> Desc() const {
        ChunkBuilder desc;
        desc.Info("desc.qvl:1:1")
            .Str("help", {"Help"})
            .Str("label", {"Label"})
            .Str("field_path", {"f"});
        GetParam().ownKeys(desc);
        return desc.Build();
    }

    void Init() {
        prop = lib.Make(GetParam().ident, &env.handler);
        ASSERT_TRUE(prop);
        prop->PropInit(&env, Desc().Get());
    }

    void CreateWindow() {
        prop->PropCreateWindow(frame->Panel(), frame->Sizer());
        frame->Settle();
    }

    // The editor's order: component, windows, owner, chunk.
    void Open(const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk) {
        Init();
        CreateWindow();
        prop->DepSetOwn(&owner);
        data = chunk;
        prop->DepSetChunk(data.Get());
        Pump();
    }

    AllocCounter hooks;  // before the module, so that it sees all it makes
    ModuleLib lib;
    RecordingEnv env;
    RecordingOwner owner;
    TestFrame* frame = nullptr;
    qvl_CUtilPtr<qvl_CGuiInterfProp> prop;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> data;
};

// An empty info is where no file put the field (one made by an edit): no
// jump goes there, whichever editor holds the field.
TEST_P(ComponentFrame, AnEmptyInfoJumpsNowhere) {
    Open(ChunkBuilder().Str("f", {}, "").Build());
    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr("")));

    data = ChunkBuilder().Str("f", {}, "data.qvl:3:1").Build();
    prop->DepSetChunk(data.Get());
    Pump();
    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr(""))) << "nothing carries an empty info";
    EXPECT_TRUE(prop->DepJumpToInfo(qvl_CUtilStr("data.qvl:3:1"))) << "the field's own info";
}

INSTANTIATE_TEST_SUITE_P(AllThree, ComponentFrame, ::testing::Values(kObj, kObjArray, kDispatch),
                         [](const auto& info) { return std::string(info.param.ident); });

// The two components that keep the chunk themselves (the dispatch one hands
// it to its grid, which does not exist yet) show a chunk that arrived
// before their control, once the control is built.
using KeptChunk = ComponentFrame;

TEST_P(KeptChunk, AChunkSetBeforeTheWindowsIsShownOnceTheyExist) {
    Init();
    prop->DepSetOwn(&owner);
    data = ChunkBuilder().Str("f", {"x"}).Build();
    prop->DepSetChunk(data.Get());
    CreateWindow();
    Pump();
    EXPECT_EQ(GetParam().shown(*frame), "x");
    EXPECT_TRUE(owner.events.empty()) << "showing the data is no change";
}

INSTANTIATE_TEST_SUITE_P(Owning, KeptChunk, ::testing::Values(kObj, kObjArray),
                         [](const auto& info) { return std::string(info.param.ident); });

// The controls with a context menu make it through the host's hooks, like
// every object of the module: a real right press on an entry opens it.
using ContextMenu = ComponentFrame;

int g_menus = 0;
int g_hookedMenus = 0;

// Dismisses every menu, noting whether the hooks made it.
int DismissNotingHooks(qvl_CGuiUtilCtxMenu& menu, wxWindow*, const wxPoint&) {
    ++g_menus;
    if (AllocCounter::IsLiveObject(&menu)) ++g_hookedMenus;
    return qvl_CGuiUtilCtxMenu::kDismissed;
}

TEST_P(ContextMenu, IsMadeThroughTheHostsHooks) {
    Open(GetParam().oneEntry().Build());
    g_menus = g_hookedMenus = 0;
    qvl_CGuiUtilCtxMenu::s_popupSeam = &DismissNotingHooks;
    wxUIActionSimulator sim;
    sim.MouseMove(GetParam().entryOnScreen(*frame));
    Pump(30);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    const bool opened = WaitFor([] { return g_menus > 0; });
    qvl_CGuiUtilCtxMenu::s_popupSeam = nullptr;
    ASSERT_TRUE(opened) << "no menu opened";
    EXPECT_EQ(g_hookedMenus, g_menus);
}

INSTANTIATE_TEST_SUITE_P(WithMenus, ContextMenu, ::testing::Values(kObjArray, kDispatch),
                         [](const auto& info) { return std::string(info.param.ident); });

}  // namespace
