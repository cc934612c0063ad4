// The start-up benchmark's anchor: the least a wxWidgets program does to put
// one window on screen. It starts the toolkit as the editor does (wxEntry
// through the application object), shows one frame of the editor's size,
// and at the first idle time with the frame on screen says "shown" on
// standard output and closes, as the editor does under
// QVL_EDITOR_EXIT_WHEN_SHOWN.
#include <cstdio>

#include <wx/app.h>
#include <wx/frame.h>

namespace {

class AnchorFrame : public wxFrame {
public:
    AnchorFrame()
        : wxFrame(nullptr, wxID_ANY, "first frame", wxDefaultPosition, wxSize(1100, 720)) {
        Bind(wxEVT_IDLE, &AnchorFrame::OnIdle, this);
    }

private:
    void OnIdle(wxIdleEvent& event) {
        event.Skip();
        if (m_said) return;
        if (!IsShownOnScreen()) {
            event.RequestMore();
            return;
        }
        m_said = true;
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        Close(true);
        // The window goes at the next idle time; nothing else would bring one.
        event.RequestMore();
    }
    bool m_said = false;
};

class AnchorApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new AnchorFrame;
        SetTopWindow(frame);
        frame->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(AnchorApp);
