// The editor's application object as the running toolkit's application: an
// exception that leaves a component's event handler is shown in the message
// pane and the editor goes on. The components here throw on purpose from a
// static event table (caught next to the handler) and from a bound function
// (caught by the main loop); the clicks are real input events.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "gui_test.h"
#include "gui_test_run.h"
#include "qvl_editor_app.h"
#include "temp_tree.h"

namespace {

// Throws a host message record from its static event table.
class ThrowingButton : public wxButton {
public:
    explicit ThrowingButton(wxWindow* parent) : wxButton(parent, wxID_ANY, "from the table") {}

private:
    void OnPress(wxCommandEvent&) {
        qvl_CUtilMsg msg("test/thrown", "Thrown from [1].");
        msg.AddInfo("components.qvl:1:1");
        msg.AddInfo("an event table");
        throw msg;
    }
    wxDECLARE_EVENT_TABLE();
};

wxBEGIN_EVENT_TABLE(ThrowingButton, wxButton)
    EVT_BUTTON(wxID_ANY, ThrowingButton::OnPress)
wxEND_EVENT_TABLE()

// A component with two buttons that throw and a label.
class ThrowingProp : public qvl_CGuiInterfProp {
public:
    void PropInit(qvl_CGuiInterfEnv*, qvl_CUtilSnkChunk*) override {}
    void PropCreateWindow(wxWindow* parent, wxSizer* sizer) override {
        sizer->Add(new ThrowingButton(parent));
        sizer->Add(new wxStaticText(parent, wxID_ANY, "throws"));
        auto* bound = new wxButton(parent, wxID_ANY, "from a function");
        bound->Bind(wxEVT_BUTTON,
                    [](wxCommandEvent&) { throw std::runtime_error("a bound function gave up"); });
        sizer->Add(bound);
    }
};

class ThrowingSuppl : public qvl_CCompSuppl {
public:
    qvl_CUtilPtr<qvl_CGuiInterfProp> SupplCreate(qvl_CUtilMsgHandler*, const qvl_CUtilStr&,
                                                 const qvl_CUtilStr&,
                                                 const qvl_CUtilStr&) override {
        return qvl_CUtilPtr<qvl_CGuiInterfProp>(new ThrowingProp);
    }
};

qvl_CEditorFrame* Frame() { return static_cast<qvl_CEditorApp*>(wxTheApp)->GetFrame(); }

int ReportsWith(const std::string& part) {
    int n = 0;
    for (std::size_t i = 0; i < Frame()->GetMessages()->ReportCount(); ++i)
        n += Frame()->GetMessages()->ReportAt(i).text.find(part) != std::string::npos;
    return n;
}

void ClickOn(wxWindow* window) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->GetScreenRect().GetPosition() +
                  wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
    qvl_test::Pump(30);
    sim.MouseClick();
    qvl_test::Pump(30);
}

TEST(EditorApp, AnExceptionFromAnEventHandlerIsShownAndTheEditorGoesOn) {
    ASSERT_NE(Frame(), nullptr);
    // The first object's panel is built once the window is on screen.
    ASSERT_TRUE(qvl_test::WaitFor([] { return !Frame()->GetProps()->GetShown().empty(); }));
    const auto& shown = Frame()->GetProps()->GetShown();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].windows.size(), 3u);
    wxWindow* tableButton = shown[0].windows[0].get();
    wxWindow* boundButton = shown[0].windows[2].get();

    ClickOn(tableButton);
    EXPECT_TRUE(qvl_test::WaitFor([] { return ReportsWith("Thrown from an event table.") == 1; }));
    ClickOn(boundButton);
    EXPECT_TRUE(qvl_test::WaitFor([] { return ReportsWith("a bound function gave up") == 1; }));

    // Still running, and still handling the next event the same way.
    ASSERT_NE(Frame(), nullptr);
    ClickOn(tableButton);
    EXPECT_TRUE(qvl_test::WaitFor([] { return ReportsWith("Thrown from an event table.") == 2; }));
    const qvl_CEditorReport& report = Frame()->GetMessages()->ReportAt(0);
    EXPECT_EQ(report.infos.front(), "components.qvl:1:1") << "the record's own infos are kept";
}

}  // namespace

int main(int argc, char** argv) {
    // Made only when tests run, and kept until the toolkit is gone.
    std::unique_ptr<qvl_test::TempTree> project;
    qvl_CUtilPtr<qvl_CCompSuppl> suppl(new ThrowingSuppl);
    qvl_test::GuiTestRun run;
    run.makeApp = [&]() -> wxApp* {
        project = std::make_unique<qvl_test::TempTree>("qvl_editor_app");
        project->Write("classes.qvl", "thrower { throwing { help h; label l; }; };\n");
        project->Write("objects/a.qvl", "object t thrower;\n");
        return new qvl_CEditorApp(suppl.Get(), "quorvel_c164x12u", project->Path());
    };
    run.beforeExit = [] {
        if (qvl_CEditorFrame* frame = Frame()) frame->Destroy();
    };
    return qvl_test::RunGuiTests(argc, argv, run);
}
