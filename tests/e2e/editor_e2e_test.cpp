// The real qvl_editor on a copy of the sample project, driven under the X
// server with real input events: each kind of edit, saved, must give the
// files it stands for. A screenshot of every step is kept in
// BUILD/e2e-artifacts/TEST/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>

#include "chunk_util.h"
#include "e2e_driver.h"
#include "quorvel/util_snk.h"
#include "run_process.h"
#include "temp_tree.h"

namespace {

using qvl_e2e::EditorSession;
using qvl_e2e::Layout;
using qvl_e2e::Rect;

// The data of one object in a saved file, read with the host's reader.
qvl_CUtilPtr<qvl_CUtilSnkChunk> ObjectData(const std::string& text, const std::string& name) {
    qvl_CUtilMsgHandlerNull none;
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> root =
        qvl_CUtilSnkText::ReadText(&none, "saved", text.data(), text.size());
    for (int32_t i = 0; i < root->FieldCount(); ++i) {
        qvl_CUtilSnkField* f = root->FieldAt(i);
        if (f->m_name == "object" && f->m_strs.GetCount() > 0 && f->m_strs.RefAt(0) == name.c_str())
            return f->ChunkAt(0);
    }
    return {};
}

std::string FieldDump(const std::string& text, const std::string& object, const char* field) {
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = ObjectData(text, object);
    if (!data) return "<no object " + object + ">";
    const qvl_CUtilSnkField* f = data->FindField(field);
    return f ? qvl_test::DumpField(f) : std::string("<no field>");
}

class EditorE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "these tests need an X server (scripts/test starts Xvfb)";
        tree.CopyFrom(QVL_SOURCE_DIR "/examples/demo", "demo");
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        session = std::make_unique<EditorSession>(tree.At("demo"), QVL_E2E_ARTIFACTS "/" + test);
        ASSERT_TRUE(session->Start());
        window = session->WaitForWindow("^qvl_editor: demo$");
        ASSERT_FALSE(window.empty()) << "the editor's window did not come up:\n"
                                     << session->LogText();
        ASSERT_TRUE(Settled("castle_gate")) << "the first object is shown at start";
        session->Focus(window);
        session->Shot("started");
    }
    void TearDown() override {
        if (session && session->IsRunning()) session->Shot("at-the-end");
        session.reset();
    }

    // The layout once obj is shown and its controls have their places.
    bool Settled(const std::string& obj) {
        return session->WaitForLayout(
            [&](const Layout& l) {
                if (l.shown != obj || l.props.empty()) return false;
                for (const Layout::Prop& p : l.props)
                    if (p.parts.count("control") == 0 || p.parts.at("control").IsEmpty())
                        return false;
                return true;
            },
            layout);
    }
    // The names of the object list's rows in view, top to bottom.
    static std::vector<std::string> Names(const Layout& l) {
        std::vector<std::string> names;
        for (const auto& [name, rect] : l.objects) names.push_back(name);
        return names;
    }
    // Waits for the filter box to hold text and the list to show names.
    bool ListedAre(const std::string& text, const std::vector<std::string>& names) {
        return session->WaitForLayout(
            [&](const Layout& l) { return l.filter == text && Names(l) == names; }, layout);
    }
    bool Select(const std::string& obj) {
        const Layout now = session->ReadLayout();
        const Rect* row = now.Object(obj);
        if (!row) return false;
        session->Click(*row);
        const bool shown = Settled(obj);
        session->Shot("shown-" + obj);
        return shown;
    }
    bool WaitChanged(bool changed) {
        return !session->WaitForWindow(changed ? "^qvl_editor: demo \\*$" : "^qvl_editor: demo$")
                    .empty();
    }
    // Clicks into the text of a combo box, replaces it with text.
    void TypeInto(const Rect& combo, const std::string& text) {
        session->ClickAt(combo.x + 30, combo.CenterY());
        session->Key("ctrl+a");
        session->Type(text);
    }

    // Where the keyboard focus is: what the layout's focusin line names
    // ("prop 2 control", "objects", ...) or, empty, a window the toolkit
    // has no object for (a combo box's drop-down button); in a grid also
    // its cursor cell.
    struct Stop {
        std::string in;
        int row = -1, col = -1;
    };
    static std::string Describe(const Layout& l) {
        std::string s = l.hasFocus ? "focus in \"" + l.focusIn + "\"" : "no toolkit focus";
        for (const auto& [prop, g] : l.grids)
            s += ", grid " + std::to_string(prop) + " cursor (" + std::to_string(g.row) + "," +
                 std::to_string(g.col) + ")" + (g.editing ? " editing" : "");
        return s;
    }
    static bool IsAt(const Layout& l, const Stop& stop) {
        if (stop.in.empty()) return !l.hasFocus;
        if (!l.hasFocus || l.focusIn != stop.in) return false;
        if (stop.row < 0) return true;
        const int prop = std::atoi(stop.in.c_str() + 5);
        const auto g = l.grids.find(prop);
        return g != l.grids.end() && !g->second.editing && g->second.row == stop.row &&
               g->second.col == stop.col;
    }
    bool WaitAt(const Stop& stop) {
        return session->WaitForLayout([&](const Layout& l) { return IsAt(l, stop); }, layout);
    }
    static std::string PropPart(std::size_t prop, const char* part) {
        return "prop " + std::to_string(prop) + " " + part;
    }
    // Every place Tab stops at in the shown object's panel, in order, after
    // the object list: each property's help button and control (a combo
    // box's drop-down button after its text, each cell of a grid), then
    // the message pane.
    static std::vector<Stop> TabStops(const Layout& l) {
        std::vector<Stop> stops;
        for (std::size_t i = 0; i < l.props.size(); ++i) {
            stops.push_back({PropPart(i, "help")});
            const std::string control = PropPart(i, "control");
            const std::string& ident = l.props[i].ident;
            const auto g = l.grids.find(int(i));
            if (ident == "prop_dispatch" && g != l.grids.end() && g->second.rows > 0) {
                for (int row = 0; row < g->second.rows; ++row)
                    for (int col = 0; col < 3; ++col) stops.push_back({control, row, col});
                continue;
            }
            stops.push_back({control});
            if (ident == "prop_obj") stops.push_back({""});
        }
        stops.push_back({"messages"});
        return stops;
    }
    bool GridEditing(int prop, int row, int col) {
        return session->WaitForLayout(
            [&](const Layout& l) {
                const auto g = l.grids.find(prop);
                return g != l.grids.end() && g->second.editing && g->second.row == row &&
                       g->second.col == col;
            },
            layout);
    }
    // Opens the context menu of the focused control with keys, checks that
    // a menu came up, and closes it again with Escape; the menu's place.
    Rect MenuByKey(const std::string& keys, const std::string& shot) {
        const std::vector<std::string> before = session->Popups();
        session->Key(keys);
        const std::string menu = session->WaitForPopup(before);
        if (menu.empty()) return Rect();
        const Rect where = session->Geometry(menu);
        session->Shot(shot);
        session->Key("Escape");
        session->WaitForPopupGone(menu);
        return where;
    }
    // F1 shows the focused property's help, as its button does; Enter
    // closes it and the focus is back where it was.
    bool HelpByKey(const Stop& at, const std::string& shot) {
        session->Key("F1");
        const std::string help = session->WaitForWindow("^Help$");
        if (help.empty()) return false;
        session->Shot(shot);
        session->Key("Return");
        return session->WaitForNoWindow("^Help$") && WaitAt(at);
    }

    qvl_test::TempTree tree{"qvl_e2e"};
    std::unique_ptr<EditorSession> session;
    std::string window;
    Layout layout;
};

TEST_F(EditorE2E, EachKindOfEditIsSavedAsMade) {
    const std::string untouched = tree.Read("demo/objects/castle_gate.qvl");

    // "prop_obj": type another gate's name into the lever's "Opens" box.
    ASSERT_TRUE(Select("gate_lever"));
    const Layout::Prop* opens = layout.PropOf("prop_obj", 0);
    ASSERT_NE(opens, nullptr);
    TypeInto(opens->parts.at("control"), "postern_gate");
    ASSERT_TRUE(WaitChanged(true)) << "typing is an edit";
    session->Shot("typed-into-opens");

    // "prop_dispatch": the grid's context menu, "New before", a command.
    const int grid = layout.PropIndex("prop_dispatch");
    ASSERT_GE(grid, 0);
    ASSERT_TRUE(layout.cells[grid].count({0, 0})) << "the table has its row";
    const std::vector<std::string> before = session->Popups();
    session->Click(layout.cells[grid][{0, 0}], 3);
    const std::string menu = session->WaitForPopup(before);
    ASSERT_FALSE(menu.empty()) << "the grid's context menu opens";
    session->Shot("grid-menu");
    session->Key("n");  // "&New before"
    const Rect gridRect = layout.props[std::size_t(grid)].parts.at("control");
    ASSERT_TRUE(session->WaitForLayout(
        [&](const Layout& l) {
            return l.hasFocus && gridRect.Contains(l.focus) && !(l.focus == gridRect);
        },
        layout))
        << "a cell editor opens on the new row";
    const Rect cellEditor = layout.focus;
    session->Type("reset");
    session->Shot("typing-a-command");
    session->Key("Return");
    ASSERT_TRUE(session->WaitForLayout(
        [&](const Layout& l) { return l.hasFocus && !(l.focus == cellEditor); }, layout))
        << "the cell editor closes";
    session->Shot("new-row");

    // "prop_objarray": a new entry after the selected one, through the dialog.
    ASSERT_TRUE(Select("guard_captain"));
    const int list = layout.PropIndex("prop_objarray");
    ASSERT_GE(list, 0);
    ASSERT_EQ(layout.items[list].size(), 1u) << "guard_captain alerts one guard";
    session->Click(layout.items[list][0]);
    session->Key("Insert");
    const std::string dialog = session->WaitForWindow("^New entry$");
    ASSERT_FALSE(dialog.empty()) << "the new-entry dialog opens";
    session->Focus(dialog);
    session->Key("ctrl+a");
    session->Type("main_gate");
    session->Shot("new-entry-dialog");
    session->Key("Return");
    ASSERT_TRUE(session->WaitForNoWindow("^New entry$"));
    ASSERT_TRUE(session->WaitForLayout(
        [&](const Layout& l) { return l.items.count(list) && l.items.at(list).size() == 2; },
        layout));
    session->Shot("entry-added");

    session->Focus(window);
    session->Key("ctrl+s");
    ASSERT_TRUE(WaitChanged(false)) << "saving leaves nothing unsaved";
    session->Shot("saved");

    const std::string gates = tree.Read("demo/objects/gates.qvl");
    EXPECT_EQ(FieldDump(gates, "gate_lever", "opens"), "opens=[postern_gate]");
    EXPECT_EQ(FieldDump(gates, "gate_lever", "gate_anim"), "gate_anim=[open_fast]")
        << "other fields stay";
    EXPECT_EQ(
        FieldDump(gates, "gate_lever", "on_pull"),
        "on_pull=[]{cmds=[reset]; targets=[]}{cmds=[pull]; targets=[main_gate]; newcmd=[open]}");
    EXPECT_EQ(FieldDump(gates, "main_gate", "opened_by"), "opened_by=[gate_lever]");
    const std::string guards = tree.Read("demo/objects/guards.qvl");
    EXPECT_EQ(FieldDump(guards, "guard_captain", "alerts"), "alerts=[guard_archer,main_gate]");
    EXPECT_EQ(tree.Read("demo/objects/castle_gate.qvl"), untouched)
        << "a file without edits is not written";

    session->Key("ctrl+q");
    EXPECT_EQ(session->WaitForExit(), 0) << session->LogText();
}

TEST_F(EditorE2E, ATargetTypedIntoTheGridIsSavedWhole) {
    // castle_gate, shown at start: "On start" has the rows (wake,
    // guard_captain), (wake, guard_archer), (close, postern_gate, shut).
    const int grid = layout.PropIndex("prop_dispatch");
    ASSERT_GE(grid, 0);
    ASSERT_TRUE(layout.cells[grid].count({2, 1})) << "the table has its third row";
    const Rect target = layout.cells[grid][{2, 1}];
    const Rect gridRect = layout.props[std::size_t(grid)].parts.at("control");
    // A click makes the cell current; its first key opens the cell editor.
    session->Click(target);
    session->Type("main_gate");
    ASSERT_TRUE(session->WaitForLayout(
        [&](const Layout& l) {
            return l.hasFocus && gridRect.Contains(l.focus) && !(l.focus == gridRect);
        },
        layout))
        << "typing opened a cell editor";
    const Rect cellEditor = layout.focus;
    session->Shot("typed-a-target");
    session->Key("Return");
    ASSERT_TRUE(session->WaitForLayout(
        [&](const Layout& l) { return l.hasFocus && !(l.focus == cellEditor); }, layout))
        << "the cell editor closes";
    ASSERT_TRUE(WaitChanged(true)) << "the typed target is an edit";

    session->Focus(window);
    session->Key("ctrl+s");
    ASSERT_TRUE(WaitChanged(false));
    EXPECT_EQ(FieldDump(tree.Read("demo/objects/castle_gate.qvl"), "castle_gate", "on_start"),
              "on_start=[]{cmds=[wake]; targets=[guard_captain,guard_archer]}"
              "{cmds=[close]; targets=[main_gate]; newcmd=[shut]}");
    session->Key("ctrl+q");
    EXPECT_EQ(session->WaitForExit(), 0) << session->LogText();
}

// The sample's captain names a post the level's index lacks, on purpose:
// with "mark_unknown" the Post box draws it red, says why when the pointer
// rests on it, and leaves the data as it is. The editor's picture in the
// README is this one's (copied into $QVL_SCREENSHOT_DIR when that is set).
TEST_F(EditorE2E, TheSampleMarksTheCaptainsMistypedPost) {
    // A gate first, for the report its class's unknown key makes.
    ASSERT_TRUE(Select("main_gate"));
    ASSERT_TRUE(Select("guard_captain"));
    const int post = layout.PropIndex("prop_obj");
    ASSERT_GE(post, 0);
    EXPECT_EQ(layout.texts[post], "gate_centre");
    const Rect combo = layout.props[std::size_t(post)].parts.at("control");
    ASSERT_TRUE(session->Shot("marked-post"));

    wxInitializer wx;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    std::string shotPath;
    const std::string artifacts =
        QVL_E2E_ARTIFACTS "/" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (const auto& entry : std::filesystem::directory_iterator(artifacts))
        if (entry.path().filename().string().find("-marked-post.png") != std::string::npos)
            shotPath = entry.path().string();
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(wxString::FromUTF8(shotPath), wxBITMAP_TYPE_PNG)) << shotPath;
    // The name's letters in red: pixels of the text inside the box.
    int red = 0;
    for (int y = combo.y; y < combo.y + combo.h && y < shot.GetHeight(); ++y)
        for (int x = combo.x; x < combo.x + combo.w && x < shot.GetWidth(); ++x)
            if (shot.GetRed(x, y) > 180 && shot.GetGreen(x, y) < 90 && shot.GetBlue(x, y) < 90)
                ++red;
    EXPECT_GT(red, 20) << "the name is drawn in red";
    EXPECT_EQ(layout.title, "qvl_editor: demo") << "a mark is no change";
    if (const char* keep = std::getenv("QVL_SCREENSHOT_DIR")) {
        const Rect w = session->Geometry(window);
        const wxImage editor = shot.GetSubImage(wxRect(w.x, w.y, w.w, w.h));
        EXPECT_TRUE(editor.SaveFile(wxString::FromUTF8(std::string(keep) + "/editor.png"),
                                    wxBITMAP_TYPE_PNG));
    }

    // The pointer resting on the name: a tooltip says why it is marked.
    const std::vector<std::string> before = session->Popups();
    session->MoveTo(combo.x + 30, combo.CenterY());
    session->MoveTo(combo.x + 34, combo.CenterY() + 1);
    EXPECT_FALSE(session->WaitForPopup(before).empty()) << "the marked name has a tooltip";
    session->Shot("marked-post-tooltip");
}

TEST_F(EditorE2E, AReportLeadsToTheControlItIsAbout) {
    ASSERT_TRUE(Select("main_gate"));
    ASSERT_TRUE(session->WaitForLayout([](const Layout& l) { return !l.messages.empty(); }, layout))
        << "the deliberate unknown key of the gate's description is reported";
    const Rect report = layout.messages.front();
    const Rect openedBy = layout.PropOf("prop_obj")->parts.at("control");
    ASSERT_TRUE(Select("castle_gate"));

    session->DoubleClick(report);
    ASSERT_TRUE(session->WaitForLayout(
        [&](const Layout& l) {
            return l.shown == "main_gate" && l.hasFocus && openedBy.Contains(l.focus);
        },
        layout))
        << "the gate is shown again and its \"Opened by\" box has the focus";
    session->Shot("jumped-to-opened-by");
    session->Key("ctrl+q");
    EXPECT_EQ(session->WaitForExit(), 0) << session->LogText();
}

TEST_F(EditorE2E, ClosingWithChangesAsksAndSaves) {
    ASSERT_TRUE(Select("barracks"));
    const Layout::Prop* captain = layout.PropOf("prop_obj");
    ASSERT_NE(captain, nullptr);
    TypeInto(captain->parts.at("control"), "guard_archer");
    ASSERT_TRUE(WaitChanged(true));

    session->Focus(window);
    session->Key("ctrl+q");
    const std::string ask = session->WaitForWindow("^qvl_editor: unsaved changes$");
    ASSERT_FALSE(ask.empty()) << "closing with changes asks first";
    session->Focus(ask);
    session->Shot("asked-to-save");
    session->Key("Return");  // "Save" is the default answer
    EXPECT_EQ(session->WaitForExit(), 0) << session->LogText();
    EXPECT_EQ(FieldDump(tree.Read("demo/objects/castle_gate.qvl"), "barracks", "captain"),
              "captain=[guard_archer]");
}

// Under a file size limit (ulimit -f) a save whose file would pass it fails
// with a report, as on a full disk; the editor goes on, the files after it
// in the save order are saved, and no temporary file is left.
TEST_F(EditorE2E, AFileSizeLimitFailsOneFileAndTheEditorGoesOn) {
    session.reset();
    std::string gates = tree.Read("demo/objects/gates.qvl");
    gates.replace(gates.find("model \"actors/postern\";"), 0,
                  "notes \"" + std::string(40000, 'n') + "\";\n    ");
    tree.Write("demo/objects/gates.qvl", gates);
    session = std::make_unique<EditorSession>(tree.At("demo"),
                                              QVL_E2E_ARTIFACTS "/AFileSizeLimitFailsOneFile");
    session->SetFileSizeLimit(16384);
    ASSERT_TRUE(session->Start());
    window = session->WaitForWindow("^qvl_editor: demo$");
    ASSERT_FALSE(window.empty()) << "the editor's window did not come up:\n" << session->LogText();
    ASSERT_TRUE(Settled("castle_gate"));
    session->Focus(window);

    // An edit in gates.qvl, which the limit stops, and one in guards.qvl after it.
    ASSERT_TRUE(Select("main_gate"));
    TypeInto(layout.PropOf("prop_obj")->parts.at("control"), "postern_lever");
    ASSERT_TRUE(WaitChanged(true));
    ASSERT_TRUE(Select("guard_captain"));
    TypeInto(layout.PropOf("prop_obj")->parts.at("control"), "tower_north");
    session->Focus(window);
    const std::size_t reportsBefore = session->ReadLayout().messages.size();
    session->Key("ctrl+s");
    ASSERT_TRUE(session->WaitForLayout(
        [&](const Layout& l) { return l.messages.size() > reportsBefore; }, layout))
        << "the failed write is reported\n"
        << session->LogText();
    session->Shot("saved-under-the-limit");

    EXPECT_TRUE(session->IsRunning()) << "the editor goes on";
    EXPECT_EQ(tree.Read("demo/objects/gates.qvl"), gates) << "the old file is whole";
    EXPECT_EQ(FieldDump(tree.Read("demo/objects/guards.qvl"), "guard_captain", "post"),
              "post=[tower_north]")
        << "the file after it is saved";
    for (const auto& entry : std::filesystem::directory_iterator(tree.At("demo/objects")))
        EXPECT_EQ(entry.path().filename().string().find(".saving."), std::string::npos)
            << entry.path();
    EXPECT_TRUE(WaitChanged(true)) << "the edit of gates.qvl is still unsaved";
}

// A hand edit of a file while the editor has unsaved edits to it: the save
// asks first, and the default answer (Cancel) writes nothing.
TEST_F(EditorE2E, ASaveOverAHandEditAsksAndCancelWritesNothing) {
    ASSERT_TRUE(Select("main_gate"));
    TypeInto(layout.PropOf("prop_obj")->parts.at("control"), "postern_lever");
    ASSERT_TRUE(WaitChanged(true));
    std::string hand = tree.Read("demo/objects/gates.qvl");
    hand.replace(hand.find("opened_by gate_lever;"), 21, "opened_by hand_lever;");
    tree.Write("demo/objects/gates.qvl", hand);

    session->Focus(window);
    session->Key("ctrl+s");
    const std::string ask = session->WaitForWindow("^qvl_editor: file changed on disk$");
    ASSERT_FALSE(ask.empty()) << "the save asks first\n" << session->LogText();
    session->Focus(ask);
    session->Shot("asked-about-the-hand-edit");
    session->Key("Return");
    ASSERT_TRUE(session->WaitForNoWindow("^qvl_editor: file changed on disk$"));
    EXPECT_EQ(tree.Read("demo/objects/gates.qvl"), hand) << "the hand edit is kept";
    EXPECT_TRUE(WaitChanged(true)) << "the edit stays unsaved";
}

// Each control by real keys and clicks: typing into each of the grid's
// columns (the Targets choice by keyboard), Tab through a whole panel and
// back, each control's context menu by keyboard, and a candidate picked
// from the combo box's drop-down with the mouse on its first click.
TEST_F(EditorE2E, EachControlTakesRealKeysAndClicks) {
    // castle_gate's "On start", reached by Tab from the object list.
    ASSERT_TRUE(WaitAt({"objects"})) << Describe(layout);
    session->Key("Tab");
    ASSERT_TRUE(WaitAt({"prop 0 help"})) << Describe(layout);
    session->Key("Tab");
    ASSERT_TRUE(WaitAt({"prop 0 control", 0, 0})) << Describe(layout);
    session->Shot("grid-reached");

    // Commands: typing opens the cell editor with what is typed; Enter
    // commits and goes down.
    session->Type("ring");
    ASSERT_TRUE(GridEditing(0, 0, 0)) << Describe(layout);
    session->Shot("typing-a-command");
    session->Key("Return");
    ASSERT_TRUE(WaitAt({"prop 0 control", 1, 0})) << Describe(layout);

    // Targets: F2 opens the choice fitted to its row and on the cell's
    // value (guard_captain); Alt+Down drops its names, Down goes to the next
    // one (main_gate), Enter picks it and closes the editor.
    session->Key("Up");
    ASSERT_TRUE(WaitAt({"prop 0 control", 0, 0})) << Describe(layout);
    session->Key("Right");
    ASSERT_TRUE(WaitAt({"prop 0 control", 0, 1})) << Describe(layout);
    const Rect target = layout.cells[0][{0, 1}];
    session->Key("F2");
    ASSERT_TRUE(GridEditing(0, 0, 1)) << Describe(layout);
    session->Shot("target-choice-open");
    EXPECT_TRUE(layout.focus.y >= target.y - 1 &&
                layout.focus.y + layout.focus.h <= target.y + target.h + 1)
        << "the choice stays inside its row: " << layout.focus.y << "+" << layout.focus.h << " in "
        << target.y << "+" << target.h;
    std::vector<std::string> before = session->Popups();
    session->Key("alt+Down");
    const std::string names = session->WaitForPopup(before);
    ASSERT_FALSE(names.empty()) << "Alt+Down drops the target names";
    session->Shot("target-names");
    session->Key("Down");
    session->Key("Return");
    ASSERT_TRUE(session->WaitForPopupGone(names));
    ASSERT_TRUE(WaitAt({"prop 0 control", 0, 1})) << Describe(layout);

    // New command.
    session->Key("Right");
    ASSERT_TRUE(WaitAt({"prop 0 control", 0, 2})) << Describe(layout);
    session->Type("rise");
    ASSERT_TRUE(GridEditing(0, 0, 2)) << Describe(layout);
    session->Key("Return");
    ASSERT_TRUE(WaitAt({"prop 0 control", 1, 2})) << Describe(layout);
    session->Shot("three-columns-typed");
    // Escape drops an edit: the second row keeps no new command.
    session->Type("zz");
    ASSERT_TRUE(GridEditing(0, 1, 2)) << Describe(layout);
    session->Key("Escape");
    ASSERT_TRUE(WaitAt({"prop 0 control", 1, 2})) << Describe(layout);

    // guard_captain: a combo box, a list and a grid. Tab stops at each
    // part in turn and leaves the grid past its last cell; Shift+Tab goes
    // back the same way.
    ASSERT_TRUE(Select("guard_captain"));
    ASSERT_TRUE(WaitAt({"objects"})) << Describe(layout);
    const std::vector<Stop> stops = TabStops(layout);
    ASSERT_EQ(stops.size(), 3u + 2u + 1u + 9u + 1u) << "three rows of orders";
    for (std::size_t k = 0; k < stops.size(); ++k) {
        session->Key("Tab");
        ASSERT_TRUE(WaitAt(stops[k])) << "Tab " << k + 1 << ": " << Describe(layout);
        session->Shot("tab-" + std::to_string(k + 1));
    }
    for (std::size_t k = stops.size() - 1; k-- > 0;) {
        session->Key("shift+Tab");
        ASSERT_TRUE(WaitAt(stops[k])) << "Shift+Tab to stop " << k + 1 << ": " << Describe(layout);
        session->Shot("shift-tab-" + std::to_string(k + 1));
    }
    session->Key("shift+Tab");
    ASSERT_TRUE(WaitAt({"objects"})) << Describe(layout);
    // Ctrl+Tab and Ctrl+Shift+Tab leave the grid at once, from any cell.
    const std::size_t firstCell = 6;
    ASSERT_EQ(stops[firstCell].row, 0);
    for (std::size_t k = 0; k <= firstCell; ++k) session->Key("Tab");
    ASSERT_TRUE(WaitAt(stops[firstCell])) << Describe(layout);
    session->Key("Right");
    ASSERT_TRUE(WaitAt({"prop 2 control", 0, 1})) << Describe(layout);
    session->Key("ctrl+Tab");
    ASSERT_TRUE(WaitAt({"messages"})) << "Ctrl+Tab leaves the grid: " << Describe(layout);
    session->Key("shift+Tab");
    ASSERT_TRUE(WaitAt({"prop 2 control"})) << Describe(layout);
    session->Key("ctrl+shift+Tab");
    ASSERT_TRUE(WaitAt({"prop 2 help"}))
        << "Ctrl+Shift+Tab leaves it backwards: " << Describe(layout);
    session->Shot("left-the-grid-with-ctrl");
    for (int k = 0; k < 6; ++k) session->Key("shift+Tab");
    ASSERT_TRUE(WaitAt({"objects"})) << Describe(layout);

    // Each control's context menu by keyboard: Shift+F10 and the Menu key.
    session->Key("Tab");
    session->Key("Tab");
    ASSERT_TRUE(WaitAt({"prop 0 control"})) << Describe(layout);
    for (const char* keys : {"shift+F10", "Menu"})
        EXPECT_FALSE(MenuByKey(keys, std::string("combo-menu-") + keys).IsEmpty())
            << keys << " opens the text's menu in the combo box";
    {
        const Rect text = layout.props[0].parts.at("control");
        const std::vector<std::string> shown = session->Popups();
        session->ClickAt(text.x + 30, text.CenterY(), 3);
        const std::string menu = session->WaitForPopup(shown);
        ASSERT_FALSE(menu.empty()) << "a right press in the text opens the same menu";
        session->Shot("combo-menu-right-press");
        session->Key("Escape");
        ASSERT_TRUE(session->WaitForPopupGone(menu));
        ASSERT_TRUE(WaitAt({"prop 0 control"})) << Describe(layout);
    }
    session->Key("Tab");
    session->Key("Tab");
    session->Key("Tab");
    ASSERT_TRUE(WaitAt({"prop 1 control"})) << Describe(layout);
    for (const char* keys : {"shift+F10", "Menu"})
        EXPECT_FALSE(MenuByKey(keys, std::string("list-menu-") + keys).IsEmpty())
            << keys << " opens the list's menu";
    // Enter and a double click on an entry edit it; Escape cancels. Space
    // selects the line the list's cursor is on.
    session->Key("space");
    session->Key("Return");
    ASSERT_FALSE(session->WaitForWindow("^Edit entry$").empty()) << "Enter edits the entry";
    session->Shot("list-enter-edits");
    session->Key("Escape");
    ASSERT_TRUE(session->WaitForNoWindow("^Edit entry$"));
    ASSERT_TRUE(WaitAt({"prop 1 control"})) << Describe(layout);
    session->DoubleClick(layout.items[1].at(0));
    ASSERT_FALSE(session->WaitForWindow("^Edit entry$").empty()) << "a double click edits it";
    session->Shot("list-double-click-edits");
    session->Key("Escape");
    ASSERT_TRUE(session->WaitForNoWindow("^Edit entry$"));
    ASSERT_TRUE(WaitAt({"prop 1 control"})) << Describe(layout);
    session->Key("Tab");
    session->Key("Tab");
    // The cursor is still where Ctrl+Tab left it.
    ASSERT_TRUE(WaitAt({"prop 2 control", 0, 1})) << Describe(layout);
    session->Key("Down");
    ASSERT_TRUE(WaitAt({"prop 2 control", 1, 1})) << Describe(layout);
    const Rect row1 = layout.cells[2][{1, 1}];
    for (const char* keys : {"shift+F10", "Menu"}) {
        const Rect menu = MenuByKey(keys, std::string("grid-menu-") + keys);
        ASSERT_FALSE(menu.IsEmpty()) << keys << " opens the grid's menu";
        EXPECT_TRUE(menu.y >= row1.y && menu.y <= row1.y + row1.h)
            << keys << ": the menu opens at the cursor's row, " << menu.y << " for " << row1.y;
    }
    // The menu acts on the cursor's row: "New before" puts a row above it.
    before = session->Popups();
    session->Key("Menu");
    ASSERT_FALSE(session->WaitForPopup(before).empty());
    session->Key("n");  // "&New before"
    ASSERT_TRUE(GridEditing(2, 1, 0)) << Describe(layout);
    session->Type("mark");
    session->Key("Return");
    ASSERT_TRUE(session->WaitForLayout(
        [](const Layout& l) { return l.grids.count(2) && l.grids.at(2).rows == 4; }, layout));
    session->Shot("new-row-by-menu-key");

    // The label carries the help as its tooltip.
    const Rect label = layout.props[0].parts.at("label");
    before = session->Popups();
    // Onto it and a little on, as a hand moves: the tooltip waits for a
    // move inside the window.
    session->MoveTo(label.CenterX() - 2, label.CenterY());
    session->MoveTo(label.CenterX() + 2, label.CenterY() + 1);
    EXPECT_FALSE(session->WaitForPopup(before).empty()) << "hovering the label shows its tooltip";
    session->Shot("label-tooltip");

    // barracks' "Captain", never focused: the first click on its button
    // drops the candidates, and a click on one picks it.
    ASSERT_TRUE(Select("barracks"));
    const Rect combo = layout.PropOf("prop_obj")->parts.at("control");
    before = session->Popups();
    session->ClickAt(combo.x + combo.w - 12, combo.CenterY());
    const std::string list = session->WaitForPopup(before);
    ASSERT_FALSE(list.empty()) << "the first click drops the list";
    session->Shot("candidates-dropped");
    // barracks, gate_lever, guard_archer, guard_captain, main_gate,
    // postern_gate: the level index's actors, sorted.
    const Rect drop = session->Geometry(list);
    session->ClickAt(drop.CenterX(), drop.y + drop.h * 5 / 12);
    ASSERT_TRUE(session->WaitForLayout(
        [](const Layout& l) { return l.texts.count(0) && l.texts.at(0) == "guard_archer"; },
        layout))
        << "the third candidate is picked";
    session->Shot("candidate-picked");

    session->Key("ctrl+s");
    ASSERT_TRUE(WaitChanged(false));
    ASSERT_TRUE(session->WaitForLayout(
        [](const Layout& l) { return l.status == "Saved 2 file(s)."; }, layout))
        << layout.status;
    const std::string level = tree.Read("demo/objects/castle_gate.qvl");
    EXPECT_EQ(FieldDump(level, "castle_gate", "on_start"),
              "on_start=[]{cmds=[ring]; targets=[main_gate]; newcmd=[rise]}"
              "{cmds=[wake]; targets=[guard_archer]}"
              "{cmds=[close]; targets=[postern_gate]; newcmd=[shut]}");
    EXPECT_EQ(FieldDump(level, "barracks", "captain"), "captain=[guard_archer]");
    EXPECT_EQ(FieldDump(tree.Read("demo/objects/guards.qvl"), "guard_captain", "orders"),
              "orders=[]{cmds=[alarm]; targets=[main_gate]; newcmd=[close]}"
              "{cmds=[mark]; targets=[]}"
              "{cmds=[alarm]; targets=[postern_gate]; newcmd=[close]}"
              "{cmds=[alarm]; targets=[guard_archer]}");

    // The next edit marks the title and clears "Saved".
    TypeInto(combo, "guard_captain");
    ASSERT_TRUE(WaitChanged(true));
    EXPECT_TRUE(session->WaitForLayout([](const Layout& l) { return l.status.empty(); }, layout))
        << layout.status;
    session->Key("ctrl+s");
    ASSERT_TRUE(WaitChanged(false));
    session->Key("ctrl+q");
    EXPECT_EQ(session->WaitForExit(), 0) << session->LogText();
}

// With the keyboard alone every property of every object of the sample is
// reached, edited (its help shown with F1 first) and left again; the save
// writes each edit.
TEST_F(EditorE2E, TheKeyboardAloneReachesEditsAndLeavesEveryProperty) {
    // Per object, per property: the text typed (a grid: its first row's
    // three cells; a list: a new entry), or a name picked from a combo
    // box's list and how many times Down goes to it.
    const std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> edits = {
        {"castle_gate", {{"sound", "main_gate", "rise"}, {"archer_recruit"}}},
        {"barracks", {{"guard_archer", "2"}}},  // picked from the list: Down twice
        {"main_gate", {{"postern_lever"}, {"guard_archer"}}},
        {"postern_gate", {{"gate_lever"}, {"guard_captain"}}},
        {"gate_lever", {{"postern_gate"}, {"open_wide"}, {"tug", "postern_gate", "lift"}}},
        {"guard_captain", {{"tower_north"}, {"main_gate"}, {"call", "barracks", "rally"}}},
        {"guard_archer", {{"gate_left"}, {"guard_captain"}, {"shoot", "main_gate", "warn"}}},
    };
    ASSERT_TRUE(WaitAt({"objects"})) << Describe(layout);
    for (std::size_t o = 0; o < edits.size(); ++o) {
        const std::string& object = edits[o].first;
        if (o > 0) {
            session->Key("Down");
            ASSERT_TRUE(Settled(object)) << "Down in the object list shows " << object;
        }
        ASSERT_EQ(layout.props.size(), edits[o].second.size()) << object;
        const std::vector<Stop> stops = TabStops(layout);
        for (std::size_t k = 0; k < stops.size(); ++k) {
            session->Key("Tab");
            ASSERT_TRUE(WaitAt(stops[k]))
                << object << ", Tab " << k + 1 << ": " << Describe(layout);
            session->Shot(object + "-tab-" + std::to_string(k + 1));
            const std::string& in = stops[k].in;
            if (in.size() < 8 || in.compare(in.size() - 8, 8, " control") != 0) continue;
            if (stops[k].row > 0 || stops[k].col > 0) continue;
            const int prop = std::atoi(in.c_str() + 5);
            const std::string ident = layout.props[std::size_t(prop)].ident;  // layout is read anew
            const std::vector<std::string>& texts = edits[o].second[std::size_t(prop)];
            const std::string step = object + "-" + std::to_string(prop);
            ASSERT_TRUE(HelpByKey(stops[k], step + "-help")) << object << ": F1 shows the help";
            if (ident == "prop_obj" && texts.size() == 2) {
                // Alt+Down drops the list, on its first name; Down goes on.
                const std::vector<std::string> before = session->Popups();
                session->Key("alt+Down");
                const std::string drop = session->WaitForPopup(before);
                ASSERT_FALSE(drop.empty()) << step << ": Alt+Down drops the list";
                for (int i = std::atoi(texts[1].c_str()); i > 0; --i) session->Key("Down");
                session->Shot(step + "-dropped");
                session->Key("Return");
                ASSERT_TRUE(session->WaitForPopupGone(drop));
                ASSERT_TRUE(session->WaitForLayout(
                    [&](const Layout& l) {
                        return IsAt(l, stops[k]) && l.texts.count(prop) &&
                               l.texts.at(prop) == texts[0];
                    },
                    layout))
                    << step << ": " << layout.texts[prop];
            } else if (ident == "prop_obj") {
                session->Key("ctrl+a");
                session->Type(texts[0]);
                ASSERT_TRUE(session->WaitForLayout(
                    [&](const Layout& l) {
                        return l.texts.count(prop) && l.texts.at(prop) == texts[0];
                    },
                    layout))
                    << step;
            } else if (ident == "prop_objarray") {
                const std::size_t entries = layout.items[prop].size();
                session->Key("Insert");
                const std::string dialog = session->WaitForWindow("^New entry$");
                ASSERT_FALSE(dialog.empty()) << step << ": Insert asks for the new entry";
                session->Key("ctrl+a");
                session->Type(texts[0]);
                session->Shot(step + "-new-entry");
                session->Key("Return");
                ASSERT_TRUE(session->WaitForNoWindow("^New entry$"));
                ASSERT_TRUE(session->WaitForLayout(
                    [&](const Layout& l) {
                        return IsAt(l, stops[k]) && l.items.count(prop) &&
                               l.items.at(prop).size() == entries + 1;
                    },
                    layout))
                    << step << ": the entry is added and the list keeps the focus; "
                    << Describe(layout);
            } else {
                // The first row's three cells, each typed over and left
                // with Tab, which commits it.
                for (int col = 0; col < 3; ++col) {
                    session->Type(texts[std::size_t(col)]);
                    ASSERT_TRUE(GridEditing(prop, 0, col)) << step << ": " << Describe(layout);
                    session->Key("Tab");
                    ASSERT_TRUE(WaitAt(stops[k + std::size_t(col) + 1]))
                        << step << ": Tab commits the cell; " << Describe(layout);
                    session->Shot(step + "-cell-" + std::to_string(col) + "-typed");
                }
                k += 3;
            }
            session->Shot(step + "-edited");
        }
        session->Key("Tab");
        ASSERT_TRUE(WaitAt({"objects"})) << "from the messages back to the objects";
    }

    session->Key("ctrl+s");
    ASSERT_TRUE(WaitChanged(false)) << "saving leaves nothing unsaved";
    session->Shot("saved");
    const std::string level = tree.Read("demo/objects/castle_gate.qvl");
    EXPECT_EQ(FieldDump(level, "castle_gate", "on_start"),
              "on_start=[]{cmds=[sound]; targets=[main_gate]; newcmd=[rise]}"
              "{cmds=[wake]; targets=[guard_archer]}"
              "{cmds=[close]; targets=[postern_gate]; newcmd=[shut]}");
    EXPECT_EQ(FieldDump(level, "castle_gate", "start_units"),
              "start_units=[archer_recruit,guard_captain,guard_archer]");
    EXPECT_EQ(FieldDump(level, "barracks", "captain"), "captain=[guard_archer]");
    const std::string gates = tree.Read("demo/objects/gates.qvl");
    EXPECT_EQ(FieldDump(gates, "main_gate", "opened_by"), "opened_by=[postern_lever]");
    EXPECT_EQ(FieldDump(gates, "main_gate", "alerts"), "alerts=[guard_archer,guard_captain]");
    EXPECT_EQ(FieldDump(gates, "postern_gate", "opened_by"), "opened_by=[gate_lever]");
    EXPECT_EQ(FieldDump(gates, "postern_gate", "alerts"), "alerts=[guard_captain]");
    EXPECT_EQ(FieldDump(gates, "gate_lever", "opens"), "opens=[postern_gate]");
    EXPECT_EQ(FieldDump(gates, "gate_lever", "gate_anim"), "gate_anim=[open_wide]");
    EXPECT_EQ(FieldDump(gates, "gate_lever", "on_pull"),
              "on_pull=[]{cmds=[tug]; targets=[postern_gate]; newcmd=[lift]}");
    const std::string guards = tree.Read("demo/objects/guards.qvl");
    EXPECT_EQ(FieldDump(guards, "guard_captain", "post"), "post=[tower_north]");
    EXPECT_EQ(FieldDump(guards, "guard_captain", "alerts"), "alerts=[main_gate,guard_archer]");
    EXPECT_EQ(FieldDump(guards, "guard_captain", "orders"),
              "orders=[]{cmds=[call]; targets=[barracks]; newcmd=[rally]}"
              "{cmds=[alarm]; targets=[postern_gate]; newcmd=[close]}"
              "{cmds=[alarm]; targets=[guard_archer]}");
    EXPECT_EQ(FieldDump(guards, "guard_archer", "post"), "post=[gate_left]");
    EXPECT_EQ(FieldDump(guards, "guard_archer", "alerts"), "alerts=[guard_captain]");
    EXPECT_EQ(FieldDump(guards, "guard_archer", "orders"),
              "orders=[]{cmds=[shoot]; targets=[main_gate]; newcmd=[warn]}");
    session->Key("ctrl+q");
    EXPECT_EQ(session->WaitForExit(), 0) << session->LogText();
}

// On an empty grid only the right button on the cell area opens the menu
// (Shift+F10 too); a left click there, either button on the column labels
// and F2 open nothing. A menu would take the keys, so Tab leaving the grid
// afterwards shows that none opened. In the list the right button opens
// the menu beside the lines too, and on an empty list asks for the new
// entry at once.
TEST_F(EditorE2E, TheButtonsOnEmptyGridsAndListsAndBesideTheLines) {
    ASSERT_TRUE(Select("gate_lever"));
    const int grid = layout.PropIndex("prop_dispatch");
    ASSERT_EQ(grid, 2);
    const Rect row = layout.cells[grid][{0, 0}];
    const Rect gridRect = layout.props[std::size_t(grid)].parts.at("control");
    // A click on a cell other than the cursor's selects its row (one on the
    // cursor's cell would open its editor).
    session->Click(layout.cells[grid][{0, 1}]);
    session->Key("Delete");
    ASSERT_TRUE(session->WaitForLayout(
        [&](const Layout& l) { return l.grids.count(grid) && l.grids.at(grid).rows == 0; }, layout))
        << "the one row of \"On pull\" is deleted";
    session->Shot("empty-grid");
    const std::vector<std::string> none = session->Popups();
    const Stop inGrid{PropPart(std::size_t(grid), "control")};
    const Rect labels{gridRect.x + 2, gridRect.y + 2, gridRect.w - 4, row.y - gridRect.y - 4};
    struct Gesture {
        const char* name;
        Rect at;
        int button;  // 0: F2
    };
    const Gesture nothing[] = {{"left-on-cells", row, 1},
                               {"left-on-labels", labels, 1},
                               {"right-on-labels", labels, 3},
                               {"f2", row, 0}};
    for (const Gesture& g : nothing) {
        session->Click(row);
        ASSERT_TRUE(WaitAt(inGrid)) << g.name << ": " << Describe(layout);
        if (g.button)
            session->Click(g.at, g.button);
        else
            session->Key("F2");
        session->Key("Tab");
        ASSERT_TRUE(WaitAt({"messages"})) << g.name << " opened something: " << Describe(layout);
        EXPECT_EQ(session->Popups(), none) << g.name;
        EXPECT_FALSE(layout.grids.at(grid).editing) << g.name;
        session->Shot(std::string("nothing-after-") + g.name);
    }

    std::vector<std::string> before = session->Popups();
    session->Click(row, 3);
    std::string menu = session->WaitForPopup(before);
    ASSERT_FALSE(menu.empty()) << "a right press on the empty cells opens the menu";
    session->Shot("menu-on-empty-cells");
    session->Key("Escape");
    ASSERT_TRUE(session->WaitForPopupGone(menu));
    session->Click(row);
    ASSERT_TRUE(WaitAt(inGrid)) << Describe(layout);
    EXPECT_FALSE(MenuByKey("shift+F10", "menu-by-key-on-empty-grid").IsEmpty())
        << "Shift+F10 on the empty grid opens the same menu";

    // The list's right button: beside the lines it opens the menu at the
    // press; on an empty list it asks for the new entry at once.
    ASSERT_TRUE(Select("main_gate"));
    const int list = layout.PropIndex("prop_objarray");
    ASSERT_GE(list, 0);
    ASSERT_EQ(layout.items[list].size(), 1u);
    const Rect below{layout.items[list][0].x, layout.items[list][0].y + 40, 60, 10};
    before = session->Popups();
    session->Click(below, 3);
    menu = session->WaitForPopup(before);
    ASSERT_FALSE(menu.empty()) << "a right press beside the lines opens the menu";
    const Rect at = session->Geometry(menu);
    EXPECT_EQ(at.x, below.CenterX());
    EXPECT_EQ(at.y, below.CenterY());
    session->Shot("menu-beside-the-lines");
    session->Key("Escape");
    ASSERT_TRUE(session->WaitForPopupGone(menu));

    ASSERT_TRUE(Select("postern_gate"));
    ASSERT_EQ(layout.items.count(list), 0u) << "postern_gate alerts nobody";
    session->Click(layout.props[std::size_t(list)].parts.at("control"), 3);
    ASSERT_FALSE(session->WaitForWindow("^New entry$").empty())
        << "a right press on the empty list asks for the new entry";
    session->Type("guard_archer");
    session->Shot("new-entry-from-the-right-button");
    session->Key("Return");
    ASSERT_TRUE(session->WaitForNoWindow("^New entry$"));
    ASSERT_TRUE(session->WaitForLayout(
        [&](const Layout& l) { return l.items.count(list) && l.items.at(list).size() == 1; },
        layout));
    session->Key("ctrl+s");
    ASSERT_TRUE(WaitChanged(false));
    EXPECT_EQ(FieldDump(tree.Read("demo/objects/gates.qvl"), "postern_gate", "alerts"),
              "alerts=[guard_archer]");
}

// Edit > Undo and Redo by their keys, over typing into a combo box (one
// burst, one step) and a cell typed into the grid: undo selects the object
// it changes and shows its data as it was, the title's " *" follows what is
// unsaved, and saving keeps the history.
TEST_F(EditorE2E, UndoAndRedoTakeBackTypingAndACellEditAndFollowTheSave) {
    const std::string gatesRead = tree.Read("demo/objects/gates.qvl");
    const int grid = layout.PropIndex("prop_dispatch");
    ASSERT_GE(grid, 0);
    ASSERT_TRUE(layout.cells[grid].count({2, 1}));
    const Rect gridRect = layout.props[std::size_t(grid)].parts.at("control");
    session->Click(layout.cells[grid][{2, 1}]);
    session->Type("main_gate");
    ASSERT_TRUE(session->WaitForLayout(
        [&](const Layout& l) {
            return l.hasFocus && gridRect.Contains(l.focus) && !(l.focus == gridRect);
        },
        layout))
        << "typing opened a cell editor";
    const Rect cellEditor = layout.focus;
    session->Key("Return");
    ASSERT_TRUE(session->WaitForLayout(
        [&](const Layout& l) { return l.hasFocus && !(l.focus == cellEditor); }, layout));
    ASSERT_TRUE(WaitChanged(true));

    ASSERT_TRUE(Select("gate_lever"));
    const int opens = layout.PropIndex("prop_obj");
    ASSERT_GE(opens, 0);
    TypeInto(layout.props[std::size_t(opens)].parts.at("control"), "postern_gate");
    const auto shows = [&](const char* object, const char* text) {
        return session->WaitForLayout(
            [&](const Layout& l) {
                return l.shown == object && l.texts.count(opens) && l.texts.at(opens) == text;
            },
            layout);
    };
    ASSERT_TRUE(shows("gate_lever", "postern_gate"));
    session->Shot("typed");

    // Ctrl+Z in the combo's text is the editor's: the whole name goes at once.
    session->Key("ctrl+z");
    ASSERT_TRUE(shows("gate_lever", "main_gate")) << "the typing is one step";
    session->Shot("typing-undone");
    EXPECT_EQ(layout.title, "qvl_editor: demo *") << "the cell edit is still unsaved";
    session->Key("ctrl+z");
    ASSERT_TRUE(
        session->WaitForLayout([](const Layout& l) { return l.shown == "castle_gate"; }, layout))
        << "undo shows the object it changes";
    ASSERT_TRUE(WaitChanged(false)) << "back to the data as read";
    session->Shot("cell-edit-undone");
    session->Key("ctrl+shift+z");
    ASSERT_TRUE(WaitChanged(true));
    session->Key("ctrl+y");
    ASSERT_TRUE(shows("gate_lever", "postern_gate")) << "Ctrl+Y redoes too";
    session->Shot("both-redone");

    session->Key("ctrl+s");
    ASSERT_TRUE(WaitChanged(false));
    session->Key("ctrl+z");
    ASSERT_TRUE(shows("gate_lever", "main_gate")) << "the history outlives the save";
    ASSERT_TRUE(WaitChanged(true)) << "undone past the save";
    session->Key("ctrl+s");
    ASSERT_TRUE(WaitChanged(false));
    EXPECT_EQ(tree.Read("demo/objects/gates.qvl"), gatesRead)
        << "the typing undone, the file is as it was read";
    EXPECT_EQ(FieldDump(tree.Read("demo/objects/castle_gate.qvl"), "castle_gate", "on_start"),
              "on_start=[]{cmds=[wake]; targets=[guard_captain,guard_archer]}"
              "{cmds=[close]; targets=[main_gate]; newcmd=[shut]}");
    session->Key("ctrl+shift+z");
    ASSERT_TRUE(shows("gate_lever", "postern_gate"));
    ASSERT_TRUE(WaitChanged(true));
    session->Key("ctrl+z");
    ASSERT_TRUE(WaitChanged(false)) << "undone back to the last save";
    session->Key("ctrl+q");
    EXPECT_EQ(session->WaitForExit(), 0) << session->LogText();
}

// The list's commands, each one step: a new entry through the dialog, a
// delete and a paste, undone and redone; a new change after an undo drops
// what could have been redone.
TEST_F(EditorE2E, UndoAndRedoTakeBackTheListsCommands) {
    ASSERT_TRUE(Select("guard_captain"));
    const int list = layout.PropIndex("prop_objarray");
    ASSERT_GE(list, 0);
    const auto lines = [&](std::size_t count) {
        return session->WaitForLayout(
            [&](const Layout& l) {
                return l.shown == "guard_captain" &&
                       (l.items.count(list) ? l.items.at(list).size() : 0u) == count;
            },
            layout);
    };
    ASSERT_TRUE(lines(1)) << "guard_captain alerts guard_archer";
    session->Click(layout.items[list][0]);
    session->Key("Insert");
    const std::string dialog = session->WaitForWindow("^New entry$");
    ASSERT_FALSE(dialog.empty());
    session->Focus(dialog);
    session->Key("ctrl+a");
    session->Type("main_gate");
    session->Key("Return");
    ASSERT_TRUE(session->WaitForNoWindow("^New entry$"));
    ASSERT_TRUE(lines(2)) << "guard_archer, main_gate";
    ASSERT_TRUE(WaitChanged(true));
    // Each click on another line than the last, so that none is a double click.
    session->Click(layout.items[list][1]);
    session->Key("Delete");
    ASSERT_TRUE(lines(1)) << "guard_archer";
    session->Click(layout.items[list][0]);
    session->Key("ctrl+c");
    session->Key("ctrl+v");
    ASSERT_TRUE(lines(2)) << "guard_archer, guard_archer";
    session->Shot("three-commands");

    session->Key("ctrl+z");
    ASSERT_TRUE(lines(1)) << "the paste undone";
    session->Key("ctrl+z");
    ASSERT_TRUE(lines(2)) << "the delete undone";
    session->Key("ctrl+z");
    ASSERT_TRUE(lines(1)) << "the new entry undone";
    ASSERT_TRUE(WaitChanged(false)) << "back to the data as read";
    session->Key("ctrl+shift+z");
    ASSERT_TRUE(lines(2)) << "the new entry again";
    ASSERT_TRUE(WaitChanged(true));
    session->Shot("undone-and-redone");

    // Deleting main_gate again drops the delete and the paste undone: the
    // second redo would paste a second guard_archer.
    session->Click(layout.items[list][1]);
    session->Key("Delete");
    ASSERT_TRUE(lines(1));
    session->Key("ctrl+shift+z");
    session->Key("ctrl+shift+z");
    session->Key("ctrl+s");
    ASSERT_TRUE(WaitChanged(false));
    EXPECT_EQ(FieldDump(tree.Read("demo/objects/guards.qvl"), "guard_captain", "alerts"),
              "alerts=[guard_archer]")
        << "nothing was left to redo";
    session->Key("ctrl+z");
    ASSERT_TRUE(lines(2)) << "the last delete undone";
    session->Key("ctrl+s");
    ASSERT_TRUE(WaitChanged(false));
    EXPECT_EQ(FieldDump(tree.Read("demo/objects/guards.qvl"), "guard_captain", "alerts"),
              "alerts=[guard_archer,main_gate]");
}

// The object list's filter box by real keys: Ctrl+F reaches it, each key
// typed narrows the list by name or class in any case, a click on a row it
// left shows that object, Tab goes on to the list, and Escape empties the
// box, which brings every object back with the shown one kept.
TEST_F(EditorE2E, CtrlFFiltersTheObjectListAsOneTypesAndEscapeEmptiesIt) {
    // Each object's name and class, read from the sample's files.
    std::vector<std::pair<std::string, std::string>> objects;
    for (const auto& entry : std::filesystem::directory_iterator(tree.At("demo/objects"))) {
        qvl_CUtilMsgHandlerNull none;
        const std::string text = tree.Read("demo/objects/" + entry.path().filename().string());
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> root =
            qvl_CUtilSnkText::ReadText(&none, "read", text.data(), text.size());
        for (int32_t i = 0; i < root->FieldCount(); ++i) {
            const qvl_CUtilSnkField* f = root->FieldAt(i);
            if (f->m_name == "object" && f->m_strs.GetCount() == 2)
                objects.emplace_back(f->m_strs.RefAt(0).GetText(), f->m_strs.RefAt(1).GetText());
        }
    }
    const std::vector<std::string> all = Names(layout);
    ASSERT_EQ(all.size(), objects.size()) << "every object is listed";
    // The listed objects, in the list's order, whose name or class holds part.
    const auto holding = [&](const std::string& part) {
        std::vector<std::string> names;
        for (const std::string& name : all)
            for (const auto& [n, cls] : objects)
                if (n == name &&
                    (n.find(part) != std::string::npos || cls.find(part) != std::string::npos))
                    names.push_back(name);
        return names;
    };

    session->Key("ctrl+f");
    ASSERT_TRUE(WaitAt({"filter"})) << Describe(layout);
    session->Type("GA");
    ASSERT_TRUE(ListedAre("GA", holding("ga"))) << Describe(layout);
    session->Type("TE");
    ASSERT_TRUE(ListedAre("GATE", holding("gate"))) << Describe(layout);
    session->Shot("filtered-by-gate");
    session->Type("_l");
    // gate_lever by its name; castle_gate, of class level, is not in it.
    ASSERT_TRUE(ListedAre("GATE_l", holding("gate_l"))) << Describe(layout);
    // Backspace widens the list again.
    session->Key("BackSpace");
    session->Key("BackSpace");
    ASSERT_TRUE(ListedAre("GATE", holding("gate"))) << Describe(layout);
    session->Key("ctrl+a");
    session->Type("lev");
    const std::vector<std::string> lev = holding("lev");
    ASSERT_TRUE(ListedAre("lev", lev)) << "a class matches as a name does; " << Describe(layout);
    ASSERT_GE(lev.size(), 2u);

    // A click on a row of the narrowed list shows that object.
    const Rect* row = layout.Object(lev.back());
    ASSERT_NE(row, nullptr);
    session->Click(*row);
    ASSERT_TRUE(Settled(lev.back()));
    session->Shot("chosen-in-the-narrowed-list");

    // Tab from the box goes on to the list.
    session->Key("ctrl+f");
    ASSERT_TRUE(WaitAt({"filter"})) << Describe(layout);
    session->Key("Tab");
    ASSERT_TRUE(WaitAt({"objects"})) << Describe(layout);

    // Escape empties the box: every object again, the chosen one still shown.
    session->Key("ctrl+f");
    ASSERT_TRUE(WaitAt({"filter"})) << Describe(layout);
    session->Key("Escape");
    ASSERT_TRUE(ListedAre("", all)) << Describe(layout);
    EXPECT_EQ(layout.shown, lev.back());
    session->Shot("filter-emptied");
}

// The font configuration is read on a thread of its own while the window is
// being built: one that cannot be read, or one without fonts, is reported as
// fontconfig reports it and the window comes up as before.
TEST(EditorStart, ABrokenFontConfigurationIsReportedAndTheWindowComesUp) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "this test needs an X server (scripts/test starts Xvfb)";
    qvl_test::TempTree tree("qvl_fonts");
    tree.CopyFrom(QVL_SOURCE_DIR "/examples/demo", "demo");
    struct Case {
        const char* name;
        const char* config;  // nullptr: no such file
        const char* said;    // what fontconfig says on standard error, if anything
    };
    const Case cases[] = {
        {"not XML", "garbage <fontconfig\n\x01\x02", "syntax error"},
        {"a file that is not there", nullptr, "Cannot load"},
        {"no fonts at all", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string config =
            c.config ? tree.Write("fonts.conf", c.config) : tree.At("no_such_fonts.conf");
        const qvl_test::ProcessResult run = qvl_test::RunProcess(
            "/usr/bin/env", {"FONTCONFIG_FILE=" + config, "QVL_EDITOR_EXIT_WHEN_SHOWN=1",
                             QVL_EDITOR_PATH, tree.At("demo")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("shown\n"), std::string::npos) << run.out << run.err;
        if (c.said) EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

}  // namespace
