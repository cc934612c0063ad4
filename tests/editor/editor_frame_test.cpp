// The editor's main window on a copy of the sample project, with the real
// module: panels built per class, what switching objects gives back, edits
// reaching the owner and the files, reports and the places they point at,
// and exceptions that escape a component while a panel is built.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/progdlg.h>

#include "alloc_counter.h"
#include "gui_test.h"
#include "modal_driver.h"
#include "qvl_editor_frame.h"
#include "qvl_editor_progress.h"
#include "qvl_module.h"
#include "screen_points.h"
#include "temp_tree.h"

namespace {

using qvl_test::CellOnScreen;
using qvl_test::ClickAt;
using qvl_test::LineOnScreen;
using qvl_test::Pump;
using qvl_test::TempTree;
using qvl_test::WaitFor;

std::string Std(const qvl_CUtilStr& s) { return std::string(s.GetText(), std::size_t(s.GetLen())); }

class EditorFrame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(module.Load(QVL_MODULE_PATH, error)) << error;
        tree.CopyFrom(QVL_SOURCE_DIR "/examples/demo");
        suppl = module.GetCover()->CoverCreateSuppl(nullptr, "test", nullptr);
        ASSERT_TRUE(suppl);
        Open(suppl.Get());
    }
    void TearDown() override {
        qvl_CEditorFrame::s_askSeam = nullptr;
        // The windows of the module's classes go before the module does.
        delete frame;
        frame = nullptr;
        suppl.Reset();
    }
    void Open(qvl_CCompSuppl* from) {
        delete frame;
        frame = new qvl_CEditorFrame(from, qvl_CUtilStr(module.GetComponentTag().c_str()));
        std::string error;
        ASSERT_TRUE(frame->OpenProject(tree.Path(), error)) << error;
        frame->Show();
        Pump(50);
    }
    int Show(const char* name) {
        const int index = frame->GetProject().FindObject(name);
        EXPECT_GE(index, 0) << name;
        frame->ShowObject(index);
        Pump(30);
        return index;
    }
    // The control of the shown property prop, as a toolkit class.
    template <class Ctrl>
    Ctrl* Control(std::size_t prop) {
        const auto& shown = frame->GetProps()->GetShown();
        if (prop >= shown.size() || shown[prop].windows.size() != 3) return nullptr;
        return dynamic_cast<Ctrl*>(shown[prop].windows[2].get());
    }
    wxComboBox* Combo(std::size_t prop) { return Control<wxComboBox>(prop); }
    int ReportsWith(const std::string& part) {
        int n = 0;
        for (std::size_t i = 0; i < frame->GetMessages()->ReportCount(); ++i)
            n += frame->GetMessages()->ReportAt(i).text.find(part) != std::string::npos;
        return n;
    }

    // Types text into the combo box with real keys, over what it holds.
    void TypeInto(wxComboBox* combo, const std::string& text) {
        ASSERT_NE(combo, nullptr);
        combo->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == combo || combo->HasFocus(); }));
        combo->SelectAll();
        wxUIActionSimulator().Text(text.c_str());
        ASSERT_TRUE(WaitFor([&] { return combo->GetValue() == wxString(text); }))
            << combo->GetValue();
        Pump(20);
    }
    // Ctrl+S, as the user saves.
    void PressSave() {
        wxUIActionSimulator().Char('S', wxMOD_CONTROL);
        Pump(60);
    }
    // Answers the editor's questions in turn (-1: closed without an answer)
    // and keeps them.
    void AnswerQuestions(std::vector<int> answers) {
        pendingAnswers = std::move(answers);
        qvl_CEditorFrame::s_askSeam = [this](const qvl_CEditorQuestion& q) {
            questions.push_back(q);
            if (pendingAnswers.empty()) return -1;
            const int answer = pendingAnswers.front();
            pendingAnswers.erase(pendingAnswers.begin());
            return answer;
        };
    }

    std::vector<int> pendingAnswers;
    std::vector<qvl_CEditorQuestion> questions;
    qvl_test::TempTree tree{"qvl_editor_frame"};
    qvl_CEditorModule module;
    qvl_CUtilPtr<qvl_CCompSuppl> suppl;
    qvl_CEditorFrame* frame = nullptr;
};

TEST_F(EditorFrame, EachObjectShowsOneComponentPerDescription) {
    qvl_CEditorProject& project = frame->GetProject();
    EXPECT_EQ(std::size_t(frame->GetObjectList()->GetItemCount()), project.ObjectCount());
    for (std::size_t i = 0; i < project.ObjectCount(); ++i) {
        const qvl_CEditorObject& object = project.ObjectAt(i);
        SCOPED_TRACE(object.name);
        EXPECT_EQ(frame->GetObjectList()->GetItemText(long(i), 0).utf8_string(), object.name);
        EXPECT_EQ(frame->GetObjectList()->GetItemText(long(i), 1).utf8_string(), object.className);
        frame->ShowObject(int(i));
        EXPECT_EQ(frame->GetObjectList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED),
                  long(i))
            << "the shown object is selected";
        const qvl_CEditorClass* cls = project.FindClass(object.className);
        ASSERT_NE(cls, nullptr);
        const auto& shown = frame->GetProps()->GetShown();
        ASSERT_EQ(shown.size(), cls->descs.size());
        for (std::size_t d = 0; d < shown.size(); ++d) {
            EXPECT_EQ(shown[d].ident, cls->descs[d].ident);
            EXPECT_EQ(shown[d].windows.size(), 3u) << "help button, label, control";
        }
        EXPECT_EQ(frame->GetProps()->GetSizer()->GetItemCount(), 3 * shown.size())
            << "one row each";
        EXPECT_EQ(frame->GetOwner().GetShown(), int(i));
    }
    EXPECT_FALSE(project.IsChanged()) << "showing is no edit";
    EXPECT_EQ(frame->GetTitle(), "qvl_editor: " + project.GetName());
}

// The components, their controls and whatever they made for the shown data
// go through the host's allocation hooks; after one round over every object
// (the first showing may rewrite a table in its own form) a second round
// ends with exactly what was live before it.
TEST_F(EditorFrame, SwitchingObjectsGivesBackWhatTheComponentsTook) {
    const std::size_t objects = frame->GetProject().ObjectCount();
    for (std::size_t i = 0; i < objects; ++i) frame->ShowObject(int(i));
    frame->ShowObject(-1);
    Pump(30);

    qvl_test::AllocCounter counter;
    for (std::size_t i = 0; i < objects; ++i) {
        frame->ShowObject(int(i));
        Pump(10);
    }
    EXPECT_GT(counter.Counts().objNew, 0) << "the components were made through the hooks";
    frame->ShowObject(-1);
    Pump(30);
    EXPECT_EQ(counter.Counts().LiveObjects(), 0);
    EXPECT_EQ(counter.Counts().LiveArrays(), 0);
    EXPECT_TRUE(frame->GetProps()->GetShown().empty());
    EXPECT_TRUE(frame->GetProps()->GetChildren().empty()) << "the controls are destroyed";
}

TEST_F(EditorFrame, AnEditMarksTheProjectAndSaveWritesIt) {
    Show("main_gate");
    wxComboBox* combo = Combo(0);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetValue(), "gate_lever");
    const std::string guards = tree.Read("objects/guards.qvl");

    combo->SetValue("postern_lever");
    Pump(20);
    EXPECT_TRUE(frame->GetProject().IsChanged());
    EXPECT_EQ(frame->GetTitle(), "qvl_editor: " + frame->GetProject().GetName() + " *");
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_SAVE));

    EXPECT_TRUE(frame->SaveProject());
    EXPECT_FALSE(frame->GetProject().IsChanged());
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_SAVE));
    EXPECT_EQ(frame->GetTitle(), "qvl_editor: " + frame->GetProject().GetName());
    EXPECT_NE(tree.Read("objects/gates.qvl").find("opened_by postern_lever;"), std::string::npos)
        << tree.Read("objects/gates.qvl");
    EXPECT_EQ(tree.Read("objects/guards.qvl"), guards) << "unchanged files are not written";
}

TEST_F(EditorFrame, ReloadDropsTheEditAndShowsTheSameObject) {
    Show("main_gate");
    Combo(0)->SetValue("nobody");
    Pump(20);
    ASSERT_TRUE(frame->GetProject().IsChanged());
    frame->ReloadProject();
    Pump(20);
    EXPECT_FALSE(frame->GetProject().IsChanged());
    EXPECT_EQ(frame->GetOwner().GetShown(), frame->GetProject().FindObject("main_gate"));
    ASSERT_NE(Combo(0), nullptr);
    EXPECT_EQ(Combo(0)->GetValue(), "gate_lever");
}

TEST_F(EditorFrame, ADescriptionsReportLeadsToItsControl) {
    Show("main_gate");
    ASSERT_EQ(ReportsWith("\"tooltip\""), 1) << "the sample's deliberate unknown key";
    const qvl_CEditorReport report = frame->GetMessages()->ReportAt(0);
    ASSERT_FALSE(report.infos.empty());
    EXPECT_EQ(report.infos[0].rfind("classes.qvl:", 0), 0u) << report.infos[0];
    EXPECT_EQ(report.object, "main_gate");

    Show("castle_gate");
    EXPECT_TRUE(frame->JumpToReport(report));
    EXPECT_EQ(frame->GetOwner().GetShown(), frame->GetProject().FindObject("main_gate"));
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == Combo(0); }))
        << "the \"Opened by\" box";
}

// A data field the component cannot read is reported with the field's own
// info; opening the report asks the components (DepJumpToInfo) for it.
TEST_F(EditorFrame, ADataReportLeadsToTheControlThatEditsTheField) {
    tree.Write("objects/gates.qvl", "object main_gate gate { opened_by gate_lever old_lever; };\n");
    frame->ReloadProject();
    Show("main_gate");
    std::size_t at = frame->GetMessages()->ReportCount();
    for (std::size_t i = 0; i < frame->GetMessages()->ReportCount(); ++i)
        for (const std::string& info : frame->GetMessages()->ReportAt(i).infos)
            if (info.rfind("objects/gates.qvl:", 0) == 0) at = i;
    ASSERT_LT(at, frame->GetMessages()->ReportCount()) << "a report about the data field";
    const qvl_CEditorReport report = frame->GetMessages()->ReportAt(at);

    frame->GetObjectList()->SetFocus();
    Pump(20);
    EXPECT_TRUE(frame->JumpToReport(report));
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == Combo(0); }));

    const qvl_CEditorReport nowhere{"text", {"elsewhere.qvl:1:1"}, "", {"elsewhere.qvl:1:1"}};
    EXPECT_FALSE(frame->JumpToReport(nowhere));
}

// The objects of a file that did not read whole are marked in the list with
// the place of the report; an edit of one of them is not saved (the file
// stays byte for byte) while the other files' edits are.
TEST_F(EditorFrame, ObjectsOfADamagedFileAreMarkedAndTheirFileIsNeverWritten) {
    const std::string gates = tree.Read("objects/gates.qvl");
    const std::size_t cut = gates.find("object postern_gate");
    ASSERT_NE(cut, std::string::npos);
    const std::string fault = "object broken gate { level \"\xC3\x28\"; };\n";
    const std::string damaged = gates.substr(0, cut) + fault + gates.substr(cut);
    tree.Write("objects/gates.qvl", damaged);
    frame->ReloadProject();
    Pump(30);

    qvl_CEditorProject& project = frame->GetProject();
    wxListCtrl* list = frame->GetObjectList();
    ASSERT_EQ(list->GetItemCount(), int(project.ObjectCount()));
    int marked = 0;
    for (std::size_t i = 0; i < project.ObjectCount(); ++i) {
        const qvl_CEditorObject& object = project.ObjectAt(i);
        SCOPED_TRACE(object.name);
        const std::string state =
            list->GetItemText(long(i), qvl_CEditorFrame::kStateColumn).ToStdString();
        const bool fromGates = project.FileAt(object.file).relName == "objects/gates.qvl";
        if (!fromGates) {
            EXPECT_EQ(state, "");
            EXPECT_NE(list->GetItemTextColour(long(i)), *wxRED);
            continue;
        }
        ++marked;
        EXPECT_EQ(state.rfind("damaged file: objects/gates.qvl:", 0), 0u) << state;
        EXPECT_EQ(state, "damaged file: " + project.FileAt(object.file).damagePlace);
        EXPECT_EQ(list->GetItemTextColour(long(i)), *wxRED);
    }
    EXPECT_EQ(marked, 2) << "main_gate, and the object that holds the fault, as far as it was read";
    EXPECT_EQ(project.FindObject("gate_lever"), -1) << "nothing after the fault";

    // The user edits the damaged file's object and another file's, and saves.
    Show("main_gate");
    TypeInto(Combo(0), "postern_lever");
    Show("barracks");
    TypeInto(Combo(0), "guard_archer");
    ASSERT_TRUE(frame->GetProject().IsChanged());
    PressSave();
    EXPECT_EQ(tree.Read("objects/gates.qvl"), damaged) << "byte for byte";
    EXPECT_NE(tree.Read("objects/castle_gate.qvl").find("captain guard_archer;"),
              std::string::npos);
    EXPECT_EQ(ReportsWith("could not be read whole"), 1);
    EXPECT_TRUE(project.IsChanged()) << "the damaged file's edit is still unsaved";
    EXPECT_NE(frame->GetStatusBar()->GetStatusText().Find("could not be saved"), wxNOT_FOUND);

    // Closing says that those edits cannot be saved; the user stays.
    AnswerQuestions({1});
    EXPECT_FALSE(frame->Close());
    Pump(20);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].text.Find("cannot be saved until the file is mended"), wxNOT_FOUND)
        << questions[0].text;
    EXPECT_NE(questions[0].text.Find("objects/gates.qvl"), wxNOT_FOUND) << questions[0].text;
    EXPECT_EQ(questions[0].answers.size(), 2u) << "nothing else is left to save";
    EXPECT_EQ(questions[0].defaultAnswer, 1u) << "staying is the default";
    EXPECT_TRUE(frame->IsShown()) << "the close was cancelled";
}

// A file changed on disk since it was read is never overwritten without a
// question; each answer does what it says.
TEST_F(EditorFrame, ASaveOverAFileChangedOnDiskAsksFirst) {
    struct Case {
        const char* name;
        int answer;
        bool gatesOurs;     // gates.qvl holds the edit afterwards
        bool castleSaved;   // the other file's edit was saved
        const char* shown;  // what main_gate's box shows afterwards
    };
    const Case cases[] = {
        {"reload the file", 0, false, true, "hand_lever"},
        {"overwrite", 1, true, true, "postern_lever"},
        {"cancel", 2, false, false, "postern_lever"},
        {"closed without an answer", -1, false, false, "postern_lever"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.CopyFrom(QVL_SOURCE_DIR "/examples/demo");
        Open(suppl.Get());
        questions.clear();
        const std::string castle = tree.Read("objects/castle_gate.qvl");
        Show("main_gate");
        TypeInto(Combo(0), "postern_lever");
        Show("barracks");
        TypeInto(Combo(0), "guard_archer");
        Show("main_gate");
        std::string hand = tree.Read("objects/gates.qvl");
        hand.replace(hand.find("opened_by gate_lever;"), 21, "opened_by hand_lever;");
        tree.Write("objects/gates.qvl", hand);

        AnswerQuestions({c.answer});
        PressSave();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].text.Find("objects/gates.qvl"), wxNOT_FOUND) << questions[0].text;
        EXPECT_EQ(questions[0].answers.size(), 3u);
        EXPECT_EQ(questions[0].defaultAnswer, 2u) << "cancel is the default";
        const std::string gates = tree.Read("objects/gates.qvl");
        EXPECT_EQ(gates.find("opened_by postern_lever;") != std::string::npos, c.gatesOurs)
            << gates;
        if (!c.gatesOurs) {
            EXPECT_EQ(gates, hand) << "the hand edit is kept";
        }
        EXPECT_EQ(tree.Read("objects/castle_gate.qvl") != castle, c.castleSaved);
        ASSERT_NE(Combo(0), nullptr);
        EXPECT_EQ(Combo(0)->GetValue(), c.shown);
        EXPECT_EQ(frame->GetProject().IsChanged(), !c.castleSaved);
        qvl_CEditorFrame::s_askSeam = nullptr;
    }
}

// A supplier whose components fail while they are made.
class ThrowingSuppl : public qvl_CCompSuppl {
public:
    qvl_CUtilPtr<qvl_CGuiInterfProp> SupplCreate(qvl_CUtilMsgHandler*, const qvl_CUtilStr&,
                                                 const qvl_CUtilStr& ident,
                                                 const qvl_CUtilStr&) override {
        ++calls;
        if (ident == "prop_obj") qvl_UtilArrayRaiseOutOfRange("GetAt", 2, 5);
        throw std::runtime_error("no " + Std(ident) + " today");
    }
    int calls = 0;
};

TEST_F(EditorFrame, AComponentThatFailsIsReportedAndTheRestGoesOn) {
    qvl_CUtilPtr<ThrowingSuppl> failing(new ThrowingSuppl);
    Open(failing.Get());
    const std::size_t before = frame->GetMessages()->ReportCount();
    const int callsBefore = failing->calls;
    const int dispatchBefore = ReportsWith("no prop_dispatch today");
    Show("gate_lever");  // prop_obj, prop_obj, prop_dispatch
    EXPECT_EQ(failing->calls - callsBefore, 3) << "every description is tried";
    EXPECT_EQ(frame->GetMessages()->ReportCount() - before, 3u);
    EXPECT_EQ(ReportsWith("Index 5 is out of range"), 2);
    EXPECT_EQ(ReportsWith("no prop_dispatch today") - dispatchBefore, 1);
    EXPECT_TRUE(frame->GetProps()->GetShown().empty());
    Show("main_gate");  // prop_obj, prop_objarray
    EXPECT_EQ(failing->calls - callsBefore, 5) << "and the editor goes on";
    delete frame;
    frame = nullptr;
}

// ---- the changed mark and the status bar --------------------------------------

bool HasFocusIn(wxWindow* control) {
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == control || control->IsDescendant(focus));
}

// The keys of a command that changes nothing, in the editor's own window:
// the module still rewrites the field and tells the owner, and the editor
// sees the data is what it was.
TEST_F(EditorFrame, ACommandThatChangesNothingLeavesTheTitleUnmarked) {
    Show("main_gate");
    const wxString clean = "qvl_editor: " + frame->GetProject().GetName();
    wxListCtrl* alerts = Control<wxListCtrl>(1);
    ASSERT_NE(alerts, nullptr);
    alerts->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return HasFocusIn(alerts); }));
    ASSERT_EQ(alerts->GetSelectedItemCount(), 0);
    wxUIActionSimulator sim;

    sim.Char(WXK_DELETE);
    Pump(200);
    EXPECT_FALSE(frame->GetProject().IsChanged()) << "Delete with nothing selected";
    EXPECT_EQ(frame->GetTitle(), clean);
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_SAVE));

    ClickAt(LineOnScreen(*alerts, 0));
    ASSERT_EQ(alerts->GetSelectedItemCount(), 1);
    qvl_test::ModalDriver confirm([](wxDialog&) { wxUIActionSimulator().Char(WXK_RETURN); });
    sim.Char(WXK_F2);
    ASSERT_TRUE(WaitFor([&] { return confirm.Acted(); })) << "F2 opens the edit dialog";
    Pump(200);
    EXPECT_FALSE(confirm.GaveUp()) << "Enter confirmed it";
    EXPECT_FALSE(frame->GetProject().IsChanged()) << "an edit confirmed unchanged";
    EXPECT_EQ(frame->GetTitle(), clean);

    // The same keys that change something do mark it.
    ASSERT_TRUE(WaitFor([&] { return HasFocusIn(alerts); }));
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(WaitFor([&] { return frame->GetProject().IsChanged(); }))
        << "Delete of the selected entry";
    EXPECT_EQ(frame->GetTitle(), clean + " *");
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_SAVE));
}

TEST_F(EditorFrame, APasteOfNothingLeavesTheTitleUnmarked) {
    Show("castle_gate");
    const wxString clean = "qvl_editor: " + frame->GetProject().GetName();
    wxGrid* onStart = Control<wxGrid>(0);
    ASSERT_NE(onStart, nullptr);
    // A click on a cell that is not the cursor's selects its row.
    ClickAt(CellOnScreen(*onStart, 0, 1));
    ASSERT_TRUE(WaitFor([&] { return HasFocusIn(onStart); }));
    ASSERT_FALSE(onStart->IsCellEditControlShown());
    wxUIActionSimulator sim;

    sim.Char('V', wxMOD_CONTROL);
    Pump(200);
    EXPECT_FALSE(frame->GetProject().IsChanged()) << "Ctrl+V with an empty clipboard";
    EXPECT_EQ(frame->GetTitle(), clean);

    const int rows = onStart->GetNumberRows();
    sim.Char('C', wxMOD_CONTROL);
    Pump(60);
    sim.Char('V', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return onStart->GetNumberRows() == rows + 1; })) << "pasted a row";
    EXPECT_TRUE(frame->GetProject().IsChanged());
    EXPECT_EQ(frame->GetTitle(), clean + " *");
}

// Edit > Undo and Redo are disabled with nothing to take back or do again,
// and name what they would: the property's label and the object.
TEST_F(EditorFrame, TheEditMenuNamesWhatItUndoesAndRedoes) {
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_FALSE(bar->IsEnabled(wxID_UNDO));
    EXPECT_FALSE(bar->IsEnabled(wxID_REDO));
    EXPECT_EQ(bar->GetLabel(wxID_UNDO), "&Undo\tCtrl+Z");
    Show("main_gate");
    TypeInto(Combo(0), "postern_lever");
    EXPECT_TRUE(bar->IsEnabled(wxID_UNDO));
    EXPECT_EQ(bar->GetLabel(wxID_UNDO), "&Undo Opened by of main_gate\tCtrl+Z");
    EXPECT_FALSE(bar->IsEnabled(wxID_REDO));

    ASSERT_TRUE(frame->UndoStep());
    Pump(20);
    EXPECT_EQ(Combo(0)->GetValue(), "gate_lever");
    EXPECT_FALSE(bar->IsEnabled(wxID_UNDO));
    EXPECT_TRUE(bar->IsEnabled(wxID_REDO));
    EXPECT_EQ(bar->GetLabel(wxID_REDO), "&Redo Opened by of main_gate\tCtrl+Shift+Z");
    EXPECT_FALSE(frame->UndoStep()) << "nothing left to undo";
}

// Typing into one field is one step until the focus leaves it: typed
// again after a visit to the list, it is a step of its own. The clock
// stands still, so that only the focus can end the burst.
TEST_F(EditorFrame, TypingIsOneStepUntilTheFocusLeavesTheField) {
    frame->GetOwner().SetClock([] { return std::int64_t(0); });
    Show("main_gate");
    TypeInto(Combo(0), "postern_lever");
    TypeInto(Combo(0), "nobody");
    EXPECT_EQ(frame->GetOwner().GetHistory().StepCount(), 1u) << "one burst";
    wxListCtrl* alerts = Control<wxListCtrl>(1);
    ASSERT_NE(alerts, nullptr);
    alerts->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return HasFocusIn(alerts); }));
    TypeInto(Combo(0), "gate_lever_2");
    EXPECT_EQ(frame->GetOwner().GetHistory().StepCount(), 2u);

    ASSERT_TRUE(frame->UndoStep());
    Pump(20);
    EXPECT_EQ(Combo(0)->GetValue(), "nobody");
    ASSERT_TRUE(frame->UndoStep());
    Pump(20);
    EXPECT_EQ(Combo(0)->GetValue(), "gate_lever");
    EXPECT_FALSE(frame->GetProject().IsChanged());
}

// Ctrl+Z with a cell editor open commits the cell first and takes it back:
// the cell is as it was, and redo brings the typed text.
TEST_F(EditorFrame, CtrlZInAnOpenCellEditorTakesTheCellBack) {
    Show("castle_gate");
    wxGrid* onStart = Control<wxGrid>(0);
    ASSERT_NE(onStart, nullptr);
    ClickAt(CellOnScreen(*onStart, 2, 0));
    ASSERT_TRUE(WaitFor([&] { return HasFocusIn(onStart); }));
    wxUIActionSimulator sim;
    sim.Text("halt");
    ASSERT_TRUE(WaitFor([&] { return onStart->IsCellEditControlShown(); }));
    Pump(30);
    sim.Char('Z', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return frame->GetMenuBar()->IsEnabled(wxID_REDO); }))
        << "the cell edit was committed and undone";
    Pump(30);
    EXPECT_FALSE(frame->GetProject().IsChanged());
    onStart = Control<wxGrid>(0);
    ASSERT_NE(onStart, nullptr);
    EXPECT_EQ(onStart->GetCellValue(2, 0), "close");
    ASSERT_TRUE(frame->RedoStep());
    Pump(20);
    EXPECT_EQ(Control<wxGrid>(0)->GetCellValue(2, 0), "halt");
    EXPECT_TRUE(frame->GetProject().IsChanged());
}

// Reloading the project clears the history; saving keeps it.
TEST_F(EditorFrame, ReloadClearsTheHistoryAndSaveKeepsIt) {
    Show("main_gate");
    TypeInto(Combo(0), "postern_lever");
    ASSERT_TRUE(frame->SaveProject());
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_UNDO)) << "a save keeps the history";
    frame->ReloadProject();
    Pump(20);
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
    EXPECT_FALSE(frame->UndoStep());
    EXPECT_EQ(Combo(0)->GetValue(), "postern_lever");
}

// The sample's grids have "fit": rows pasted with the keys make the grid
// taller, the list below it moves down and the panel's scrolled extent
// grows; deleting them gives all of it back.
TEST_F(EditorFrame, APastedRowGrowsTheGridAndThePanelLaysOutAgain) {
    // A low window: the panel scrolls its controls.
    frame->SetSize(wxSize(1100, 420));
    Pump(50);
    Show("castle_gate");
    wxGrid* onStart = Control<wxGrid>(0);
    wxListCtrl* units = Control<wxListCtrl>(1);
    ASSERT_NE(onStart, nullptr);
    ASSERT_NE(units, nullptr);
    qvl_CEditorPropPanel* panel = frame->GetProps();
    const int rows = onStart->GetNumberRows();
    const int height = onStart->GetSize().y;
    const int unitsTop = units->GetPosition().y;
    const int extent = panel->GetVirtualSize().y;
    ASSERT_GE(unitsTop, onStart->GetRect().GetBottom()) << "the list stands below the grid";
    ASSERT_GT(extent, panel->GetClientSize().y) << "the panel scrolls";

    ClickAt(CellOnScreen(*onStart, 0, 1));
    ASSERT_TRUE(WaitFor([&] { return HasFocusIn(onStart); }));
    wxUIActionSimulator sim;
    sim.Char('C', wxMOD_CONTROL);
    Pump(60);
    const int pastes = 6;
    for (int i = 1; i <= pastes; ++i) {
        sim.Char('V', wxMOD_CONTROL);
        ASSERT_TRUE(WaitFor([&] { return onStart->GetNumberRows() == rows + i; })) << i;
    }
    Pump(60);
    const int grown = onStart->GetSize().y - height;
    EXPECT_GT(grown, 0) << "the grid grew";
    EXPECT_EQ(units->GetPosition().y - unitsTop, grown) << "the list below moved down as much";
    EXPECT_GE(units->GetPosition().y, onStart->GetRect().GetBottom());
    EXPECT_EQ(panel->GetVirtualSize().y - extent, grown) << "the panel's extent grew as much";

    // The pasted rows deleted: back to the size and place of before.
    onStart->ClearSelection();
    for (int row = rows; row < onStart->GetNumberRows(); ++row) onStart->SelectRow(row, true);
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(WaitFor([&] { return onStart->GetNumberRows() == rows; }));
    Pump(60);
    EXPECT_EQ(onStart->GetSize().y, height);
    EXPECT_EQ(units->GetPosition().y, unitsTop);
    EXPECT_EQ(panel->GetVirtualSize().y, extent);
}

// ---- the object list's filter ---------------------------------------------------

// The names of the objects whose name or class holds text in any case,
// found as the list does not: through the toolkit's own lower case.
std::vector<std::string> Holding(const qvl_CEditorProject& project, const wxString& text) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < project.ObjectCount(); ++i) {
        const qvl_CEditorObject& o = project.ObjectAt(i);
        const wxString name = wxString::FromUTF8(o.name), cls = wxString::FromUTF8(o.className);
        if (name.Lower().Contains(text.Lower()) || cls.Lower().Contains(text.Lower()))
            names.push_back(o.name);
    }
    return names;
}

class EditorFilter : public EditorFrame {
protected:
    // The names the object list shows, top to bottom.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        wxListCtrl* list = frame->GetObjectList();
        for (long row = 0; row < list->GetItemCount(); ++row)
            names.push_back(list->GetItemText(row, 0).utf8_string());
        return names;
    }
    std::vector<long> SelectedRows() const {
        std::vector<long> rows;
        wxListCtrl* list = frame->GetObjectList();
        for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
             i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back(i);
        return rows;
    }
    // Ctrl+F from the object list, as a user asks for the box.
    void PressFind() {
        frame->GetObjectList()->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == frame->GetObjectList(); }));
        sim.Char('F', wxMOD_CONTROL);
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == frame->GetFilterBox(); }))
            << "Ctrl+F focuses the filter box";
    }
    // Types with real keys and waits for the box to hold text.
    void Type(const char* keys, const wxString& text) {
        sim.Text(keys);
        ASSERT_TRUE(WaitFor([&] { return frame->GetFilterBox()->GetValue() == text; }))
            << frame->GetFilterBox()->GetValue();
        Pump(20);
    }

    wxUIActionSimulator sim;
};

TEST_F(EditorFilter, CtrlFFocusesTheBoxAndTypingNarrowsTheListByNameAndClass) {
    const std::size_t total = frame->GetProject().ObjectCount();
    ASSERT_TRUE(frame->GetMenuBar()->FindItem(wxID_FIND)) << "Edit > Find";
    PressFind();
    if (HasFatalFailure()) return;
    const qvl_CEditorProject& project = frame->GetProject();

    // Each keystroke narrows at once, in either case; "level" is a class
    // only, "lever" a class and a name.
    struct Step {
        const char* keys;
        const char* text;
    };
    for (const Step& step : {Step{"Lev", "Lev"}, Step{"e", "Leve"}, Step{"r", "Lever"}}) {
        SCOPED_TRACE(step.text);
        Type(step.keys, step.text);
        EXPECT_EQ(Listed(), Holding(project, step.text));
        EXPECT_LT(Listed().size(), total);
        EXPECT_FALSE(Listed().empty());
    }
    // Backspace widens again.
    sim.Char(WXK_BACK);
    ASSERT_TRUE(WaitFor([&] { return frame->GetFilterBox()->GetValue() == "Leve"; }));
    EXPECT_EQ(Listed(), Holding(project, "Leve"));
    EXPECT_GT(Listed().size(), Holding(project, "Lever").size()) << "castle_gate is of class level";

    // Escape empties the box: every object again, the shown one selected.
    const int shown = frame->GetOwner().GetShown();
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return frame->GetFilterBox()->IsEmpty(); })) << "Escape";
    EXPECT_EQ(std::size_t(frame->GetObjectList()->GetItemCount()), total);
    EXPECT_EQ(SelectedRows(), std::vector<long>{shown});
    EXPECT_EQ(frame->GetOwner().GetShown(), shown);
}

TEST_F(EditorFilter, TheShownObjectStaysShownWhenFilteredOutAndARowShowsItsObject) {
    const int barracks = Show("barracks");
    PressFind();
    if (HasFatalFailure()) return;
    Type("GATE", "GATE");
    const std::vector<std::string> gates = Holding(frame->GetProject(), "gate");
    ASSERT_EQ(Listed(), gates);
    ASSERT_GE(gates.size(), 2u);
    // Filtered out, the barracks stay on the panel; no row stands for them.
    EXPECT_EQ(frame->GetOwner().GetShown(), barracks);
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_EQ(frame->GetProps()->GetShown().size(), 1u) << "the barracks' one component";

    // A click on the second row shows the object that row names.
    ClickAt(LineOnScreen(*frame->GetObjectList(), 1));
    ASSERT_TRUE(WaitFor([&] { return frame->GetOwner().GetShown() != barracks; }));
    const int chosen = frame->GetOwner().GetShown();
    EXPECT_EQ(frame->GetProject().ObjectAt(std::size_t(chosen)).name, gates[1]);
    EXPECT_EQ(SelectedRows(), std::vector<long>{1});

    // Emptied, the list holds every object with the chosen one selected.
    PressFind();
    if (HasFatalFailure()) return;
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return frame->GetFilterBox()->IsEmpty(); }));
    EXPECT_EQ(std::size_t(frame->GetObjectList()->GetItemCount()),
              frame->GetProject().ObjectCount());
    EXPECT_EQ(SelectedRows(), std::vector<long>{chosen});
    EXPECT_EQ(frame->GetOwner().GetShown(), chosen);
}

TEST_F(EditorFilter, AReloadKeepsTheFilterAndAnEmptyResultListsNothing) {
    PressFind();
    if (HasFatalFailure()) return;
    Type("guard", "guard");
    const std::vector<std::string> guards = Holding(frame->GetProject(), "guard");
    ASSERT_EQ(Listed(), guards);
    frame->ReloadProject();
    Pump(30);
    EXPECT_EQ(Listed(), guards) << "the same text chooses among the objects read again";
    Type("zz", "guardzz");
    EXPECT_TRUE(Listed().empty());
}

// "Saved N file(s)." is about the data before the next edit: the edit clears
// it; a command that changes nothing leaves it.
TEST_F(EditorFrame, TheNextEditClearsTheSavedMessage) {
    Show("main_gate");
    TypeInto(Combo(0), "postern_lever");
    PressSave();
    ASSERT_FALSE(frame->GetProject().IsChanged());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Saved 1 file(s).");

    wxListCtrl* alerts = Control<wxListCtrl>(1);
    ASSERT_NE(alerts, nullptr);
    alerts->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return HasFocusIn(alerts); }));
    ASSERT_EQ(alerts->GetSelectedItemCount(), 0);
    wxUIActionSimulator().Char(WXK_DELETE);
    Pump(200);
    EXPECT_FALSE(frame->GetProject().IsChanged()) << "the data is what was saved";
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Saved 1 file(s).");

    TypeInto(Combo(0), "gate_lever");
    EXPECT_TRUE(frame->GetProject().IsChanged());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "");
}

// Long loads and saves show the toolkit's progress dialog. Whether the
// dialog shows is decided on a clock of the test's own (each reading ten
// milliseconds after the one before), never on the machine's speed.
class EditorProgress : public ::testing::Test {
protected:
    static constexpr int kFiles = 200;
    static constexpr int kPerFile = 1000;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(module.Load(QVL_MODULE_PATH, error)) << error;
        suppl = module.GetCover()->CoverCreateSuppl(nullptr, "test", nullptr);
        ASSERT_TRUE(suppl);
        qvl_CEditorProgress::s_clockSeam = [this] { return clock += 10; };
        qvl_CEditorProgress::s_stepSeam = [this](wxProgressDialog& dialog) {
            ++steps;
            shownSteps += dialog.IsShown();
            frameEnabledSteps += frame->IsEnabled();
        };
    }
    void TearDown() override {
        qvl_CEditorProgress::s_clockSeam = nullptr;
        qvl_CEditorProgress::s_stepSeam = nullptr;
        delete frame;
        frame = nullptr;
        suppl.Reset();
    }
    // 200,000 objects in 200 files, each naming the next one.
    static void WriteLarge(const TempTree& tree) {
        tree.Write("classes.qvl",
                   "lamp { prop_dispatch { help \"h\"; label L; field_path on; }; };\n");
        for (int f = 0; f < kFiles; ++f) {
            std::string text;
            for (int i = f * kPerFile; i < (f + 1) * kPerFile; ++i)
                text += "object o_" + std::to_string(i) + " lamp {\n    on {\n        cmds on;\n" +
                        "        targets o_" + std::to_string((i + 1) % (kFiles * kPerFile)) +
                        ";\n    };\n};\n";
            char name[32];
            std::snprintf(name, sizeof name, "objects/f%03d.qvl", f);
            tree.Write(name, text);
        }
    }
    void Open(const TempTree& tree) {
        frame = new qvl_CEditorFrame(suppl.Get(), qvl_CUtilStr(module.GetComponentTag().c_str()));
        std::string error;
        ASSERT_TRUE(frame->OpenProject(tree.Path(), error)) << error;
        frame->Show();
        frame->Raise();
        frame->GetObjectList()->SetFocus();
        Pump(50);
    }
    // The keys of a menu command, pressed on the frame.
    void Press(int key) {
        wxUIActionSimulator sim;
        sim.Char(key, wxMOD_CONTROL);
        Pump(50);
    }
    static std::vector<std::string> Listing(const qvl_CEditorProject& project) {
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < project.ObjectCount(); ++i) {
            const qvl_CEditorObject& o = project.ObjectAt(i);
            rows.push_back(o.name + " " + o.className + " " + project.FileAt(o.file).relName + " " +
                           Std(o.info));
        }
        return rows;
    }
    bool AnyProgressWindowLeft() const {
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<wxProgressDialog*>(w) && w->IsShown()) return true;
        return false;
    }

    qvl_CEditorModule module;
    qvl_CUtilPtr<qvl_CCompSuppl> suppl;
    qvl_CEditorFrame* frame = nullptr;
    long long clock = 0;
    int steps = 0, shownSteps = 0, frameEnabledSteps = 0;
};

TEST_F(EditorProgress, ALongReloadShowsProgressWithTheFrameDisabledAndReadsTheSame) {
    TempTree tree;
    WriteLarge(tree);
    Open(tree);
    // The first read showed the dialog already, before the window was up.
    EXPECT_GT(steps, 0);
    steps = shownSteps = frameEnabledSteps = 0;
    Press('R');
    ASSERT_TRUE(WaitFor([&] { return steps > 0 && !AnyProgressWindowLeft(); }));
    // Half a second on the test's clock is 50 files: steps 50 to 199 show it.
    EXPECT_EQ(steps, kFiles - 50);
    EXPECT_EQ(shownSteps, steps);
    // No command can start while the files come in.
    EXPECT_EQ(frameEnabledSteps, 0);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "The project was read again.");

    qvl_CEditorProject plain;
    std::string error;
    ASSERT_TRUE(plain.Load(tree.Path(), nullptr, error)) << error;
    ASSERT_EQ(plain.ObjectCount(), std::size_t(kFiles * kPerFile));
    EXPECT_EQ(Listing(frame->GetProject()), Listing(plain));
    EXPECT_EQ(frame->GetMessages()->ReportCount(), 0u);
}

TEST_F(EditorProgress, ALongSaveShowsProgressAndWritesWhatAPlainSaveWrites) {
    TempTree tree, twin;
    WriteLarge(tree);
    WriteLarge(twin);
    Open(tree);
    qvl_CEditorProject plain;
    std::string error;
    ASSERT_TRUE(plain.Load(twin.Path(), nullptr, error)) << error;
    for (int f = 0; f < kFiles; ++f) {
        frame->GetProject().MarkChanged(std::size_t(f * kPerFile));
        plain.MarkChanged(std::size_t(f * kPerFile));
    }
    // As a component says after an edit of the shown object: Save is enabled.
    frame->GetOwner().OwnDepModified(nullptr);
    frame->GetObjectList()->SetFocus();
    steps = shownSteps = frameEnabledSteps = 0;
    Press('S');
    ASSERT_TRUE(WaitFor([&] { return steps > 0 && !AnyProgressWindowLeft(); }));
    EXPECT_EQ(steps, kFiles - 50);
    EXPECT_EQ(shownSteps, steps);
    EXPECT_EQ(frameEnabledSteps, 0);
    EXPECT_FALSE(frame->GetProject().IsChanged());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(),
              wxString::Format("Saved %d file(s).", kFiles));

    const qvl_CEditorProject::SaveResult result = plain.Save(nullptr);
    ASSERT_EQ(result.written, kFiles);
    for (const char* name : {"objects/f000.qvl", "objects/f123.qvl", "objects/f199.qvl"})
        EXPECT_EQ(tree.Read(name), twin.Read(name)) << name;
}

TEST_F(EditorProgress, TheSampleShowsNoProgressOnOpenReloadOrSave) {
    TempTree tree;
    tree.CopyFrom(QVL_SOURCE_DIR "/examples/demo");
    Open(tree);
    std::vector<std::string> asked;
    qvl_CEditorFrame::s_askSeam = [&](const qvl_CEditorQuestion& q) {
        asked.push_back(q.text.utf8_string());
        return -1;
    };
    frame->GetProject().MarkChanged(0);
    frame->GetOwner().OwnDepModified(nullptr);
    frame->GetObjectList()->SetFocus();
    Press('S');
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Saved 1 file(s).");
    Press('R');
    qvl_CEditorFrame::s_askSeam = nullptr;
    EXPECT_EQ(asked, std::vector<std::string>());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "The project was read again.");
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(AnyProgressWindowLeft());
}

}  // namespace
