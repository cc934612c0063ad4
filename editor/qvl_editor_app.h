// The editor's application: opens the main window on a project and keeps the
// editor running when an exception escapes a component's event handler.
#pragma once
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/weakref.h>

#include "qvl_editor_fonts.h"
#include "qvl_editor_frame.h"
#include "quorvel/comp.h"

class qvl_CEditorApp : public wxApp {
public:
    // The supplier must outlive the application (the module stays loaded).
    qvl_CEditorApp(qvl_CCompSuppl* suppl, const qvl_CUtilStr& componentTag,
                   const std::string& projectDir);
    ~qvl_CEditorApp() override;

    bool OnInit() override;
    // An exception that left an event handler: shown, and the editor goes on.
    bool OnExceptionInMainLoop() override;
    void HandleEvent(wxEvtHandler* handler, wxEventFunction func, wxEvent& event) const override;
    void OnUnhandledException() override;

    qvl_CEditorFrame* GetFrame() const { return m_frame.get(); }

private:
    void ReportCurrentException() const;

    qvl_CUtilPtr<qvl_CCompSuppl> m_suppl;
    qvl_CUtilStr m_componentTag;
    std::string m_projectDir;
    wxWeakRef<qvl_CEditorFrame> m_frame;
    // Started as the toolkit is up, joined when the application goes.
    std::unique_ptr<qvl_CEditorFontWarmUp> m_fonts;
};
