#include "qvl_editor_app.h"

#include <iostream>

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "qvl_editor_exception.h"

qvl_CEditorApp::qvl_CEditorApp(qvl_CCompSuppl* suppl, const qvl_CUtilStr& componentTag,
                               const std::string& projectDir)
    : m_suppl(suppl), m_componentTag(componentTag), m_projectDir(projectDir) {}

qvl_CEditorApp::~qvl_CEditorApp() = default;

bool qvl_CEditorApp::OnInit() {
    // The toolkit is up: its messages may be shown in windows from now on.
    delete wxLog::SetActiveTarget(nullptr);
    // The fonts' configuration is read beside the main window's building:
    // its first text (the status bar's) would otherwise wait for it.
    m_fonts = std::make_unique<qvl_CEditorFontWarmUp>();
    // The command line was read before the toolkit started; the base
    // class would read it again.
    auto* frame = new qvl_CEditorFrame(m_suppl.Get(), m_componentTag);
    m_frame = frame;
    std::string error;
    // The window goes up before the first object's panel is built: its
    // components' windows are most of what the editor adds to the toolkit's
    // own start.
    if (!frame->OpenProject(m_projectDir, error, false)) {
        std::cerr << "qvl_editor: " << error << "\n";
        wxMessageBox(wxString::FromUTF8(error), "qvl_editor", wxOK | wxICON_ERROR);
        frame->Destroy();
        return false;
    }
    SetTopWindow(frame);
    frame->Show();
    frame->GetObjectList()->SetFocus();
    frame->ShowFirstWhenOnScreen();
    return true;
}

void qvl_CEditorApp::ReportCurrentException() const {
    qvl_CEditorFrame* frame = m_frame.get();
    if (frame) {
        qvl_EditorReportException(frame->GetEnv().EnvGetMsgHandler(), std::current_exception());
        return;
    }
    std::cerr << "qvl_editor: an event handler failed after the main window was closed\n";
}

bool qvl_CEditorApp::OnExceptionInMainLoop() {
    ReportCurrentException();
    return true;
}

void qvl_CEditorApp::HandleEvent(wxEvtHandler* handler, wxEventFunction func,
                                 wxEvent& event) const {
    // Caught here, next to the handler, the rest of the event's dispatch
    // goes on as if the handler had returned.
    try {
        wxApp::HandleEvent(handler, func, event);
    } catch (...) {
        ReportCurrentException();
    }
}

void qvl_CEditorApp::OnUnhandledException() {
    std::cerr << "qvl_editor: an exception left the main loop\n";
}
