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

#include "chunk_util.h"
#include "e2e_driver.h"
#include "quorvel/util_snk.h"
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

}  // namespace
