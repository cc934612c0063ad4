// What the three components do alike, checked once for each of them: they
// share one frame, so a rule decided for one holds for all.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "alloc_counter.h"
#include "chunk_util.h"
#include "gui_test.h"
#include "module_lib.h"
#include "quorvel/gui_util.h"
#include "recording_env.h"
#include "screen_points.h"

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
    // For an editor that edits in a child window of its own: opens it by
    // keyboard and answers whether it has the focus (the grid's cell editor).
    std::function<bool(TestFrame&)> openChildEditor;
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
    return LineOnScreen(*frame.Find<wxListCtrl>(), 0);
}

wxPoint GridCellOnScreen(const TestFrame& frame) {
    return CellOnScreen(*frame.Find<wxGrid>(), 0, 0);
}

const ComponentCase kObj{"prop_obj", CandidateKeys, ComboShown, OneValue, ComboOnScreen, {}};
const ComponentCase kObjArray{"prop_objarray", CandidateKeys,    ListShown,
                              OneValue,        ListLineOnScreen, {}};

bool OpenCellEditorByKey(TestFrame& frame) {
    wxGrid* grid = frame.Find<wxGrid>();
    wxUIActionSimulator().Char(WXK_F2);
    return WaitFor([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return grid->IsCellEditControlShown() && focus && focus != grid &&
               focus != grid->GetGridWindow() && grid->IsDescendant(focus);
    });
}

const ComponentCase kDispatch{"prop_dispatch", [](ChunkBuilder&) {}, GridShown,
                              OneRow,          GridCellOnScreen,     OpenCellEditorByKey};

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

// ---- help ------------------------------------------------------------------

// F1 wherever the focus is inside the editor shows what the `?` button
// shows, once per press; the focus stays where it was.
TEST_P(ComponentFrame, F1ShowsWhatItsHelpButtonShows) {
    Open(GetParam().oneEntry().Build());
    wxButton* button = frame->Find<wxButton>();
    ASSERT_TRUE(button);
    ClickAt(MiddleOnScreen(*button));
    ASSERT_TRUE(WaitFor([&] { return env.helpShown.size() == 1; })) << "the button shows help";
    const std::string shownByButton = env.helpShown[0];
    EXPECT_EQ(shownByButton, "Help");

    ClickAt(GetParam().entryOnScreen(*frame));
    wxWindow* control = frame->Panel()->GetChildren().back();
    ASSERT_TRUE(WaitFor([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == control || control->IsDescendant(focus));
    })) << "the click puts the focus into the editor";
    wxWindow* focused = wxWindow::FindFocus();
    wxUIActionSimulator().Char(WXK_F1);
    ASSERT_TRUE(WaitFor([&] { return env.helpShown.size() == 2; })) << "F1 shows help";
    Pump(50);
    EXPECT_EQ(env.CountCalls("EnvShowHelp"), 2) << "once per press";
    EXPECT_EQ(env.helpShown[1], shownByButton);
    EXPECT_EQ(wxWindow::FindFocus(), focused);
    EXPECT_TRUE(owner.events.empty()) << "help changes nothing";

    if (!GetParam().openChildEditor) return;
    ASSERT_TRUE(GetParam().openChildEditor(*frame));
    wxUIActionSimulator().Char(WXK_F1);
    ASSERT_TRUE(WaitFor([&] { return env.helpShown.size() == 3; })) << "F1 in the child editor";
    EXPECT_EQ(env.helpShown[2], shownByButton);
}

TEST_P(ComponentFrame, TheLabelCarriesTheHelpAsItsTooltip) {
    Open(GetParam().oneEntry().Build());
    const wxStaticText* label = frame->Find<wxStaticText>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetLabel(), "Label");
    ASSERT_TRUE(label->GetToolTip()) << "the label has a tooltip";
    EXPECT_EQ(label->GetToolTipText(), frame->Find<wxButton>()->GetToolTipText());
    EXPECT_EQ(label->GetToolTipText(), "Help");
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

// The real menu, shown by the toolkit with every item's key, then closed
// with Escape: each standard item names the very key that the standard
// accelerators bind to its command, and that key, pressed afterwards,
// runs its command once.
struct ShownItem {
    int id;
    wxString label;
    bool hasAccel;
    int flags;
    int keyCode;
};
std::vector<ShownItem> g_shownItems;

class EscapeLater : public wxTimer {
public:
    void Notify() override { wxUIActionSimulator().Char(WXK_ESCAPE); }
};

int ShowForRealNotingItems(qvl_CGuiUtilCtxMenu& menu, wxWindow* window, const wxPoint& point) {
    ++g_menus;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        g_shownItems.push_back({item->GetId(), item->GetItemLabel(), bool(accel),
                                accel ? accel->GetFlags() : 0, accel ? accel->GetKeyCode() : 0});
    }
    EscapeLater escape;
    escape.StartOnce(300);
    const int id = window->GetPopupMenuSelectionFromUser(menu, point);
    return id == wxID_NONE ? qvl_CGuiUtilCtxMenu::kDismissed : id;
}

// Where a left click selects the one entry again: its line in the list; in
// the grid another cell of its row (a click on the cursor cell would open
// the cell editor, which takes the keys).
wxPoint EntryAgainOnScreen(const TestFrame& frame) {
    wxGrid* grid = frame.Find<wxGrid>();
    return grid ? CellOnScreen(*grid, 0, 1) : ListLineOnScreen(frame);
}

TEST_P(ContextMenu, ItemsShowTheirStandardKeysWhichStillRunOnce) {
    Open(GetParam().oneEntry().Build());
    g_menus = 0;
    g_shownItems.clear();
    qvl_CGuiUtilCtxMenu::s_popupSeam = &ShowForRealNotingItems;
    wxUIActionSimulator sim;
    sim.MouseMove(GetParam().entryOnScreen(*frame));
    Pump(30);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    const bool opened = WaitFor([] { return g_menus > 0; });
    Pump(400);
    qvl_CGuiUtilCtxMenu::s_popupSeam = nullptr;
    ASSERT_TRUE(opened) << "no menu opened";

    qvl_CUtilArray<wxAcceleratorEntry> entries;
    qvl_CGuiUtilAccel::AppendStdAccel(entries);
    int withKeys = 0;
    for (const ShownItem& item : g_shownItems) {
        SCOPED_TRACE(item.label.utf8_string());
        const wxAcceleratorEntry* bound = nullptr;
        for (int32_t i = 0; i < entries.GetCount(); ++i)
            if (entries.RefAt(i).GetCommand() == item.id) bound = &entries.RefAt(i);
        EXPECT_EQ(item.hasAccel, bound != nullptr) << "a key shown exactly when one is bound";
        if (!bound) continue;
        ++withKeys;
        EXPECT_EQ(item.flags, bound->GetFlags());
        EXPECT_EQ(item.keyCode, bound->GetKeyCode());
        EXPECT_TRUE(item.label.EndsWith("\t" + bound->ToString()));
    }
    EXPECT_EQ(withKeys, 8) << "every standard item but clear clipboard";
    const auto copy = std::find_if(g_shownItems.begin(), g_shownItems.end(),
                                   [](const ShownItem& item) { return item.id == CtxCmdCopy; });
    ASSERT_NE(copy, g_shownItems.end());
    EXPECT_EQ(copy->label, "&Copy\tCtrl+C");

    // The menu is gone; a click on the entry selects it again and gives the
    // editor back the keyboard (without a window manager the closed menu's
    // grab leaves the X focus nowhere).
    ClickAt(EntryAgainOnScreen(*frame));
    Pump(100);
    env.calls.clear();
    sim.Char('C', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return env.CountCalls("EnvClipAppend") > 0; })) << "Ctrl+C copies";
    Pump(100);
    EXPECT_EQ(env.CountCalls("EnvClipClear"), 1) << "copied once";
    EXPECT_EQ(env.CountCalls("EnvClipAppend"), 1) << "one entry, copied once";
}

INSTANTIATE_TEST_SUITE_P(WithMenus, ContextMenu, ::testing::Values(kObjArray, kDispatch),
                         [](const auto& info) { return std::string(info.param.ident); });

}  // namespace
