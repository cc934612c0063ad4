#include "qvl_validate_gui.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "quorvel/gui_util.h"
#include "qvl_kinds.h"

namespace qvl_validate {
namespace {

CheckLog* g_log = nullptr;

// An assertion inside the toolkit means it was misused, by the module or by
// the way the validator drives it: either way the check must not pass.
void OnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
              const wxString& msg) {
    if (!g_log) return;
    // The toolkit's longer explanations follow the first line.
    const wxString first = msg.BeforeFirst('\n');
    const std::string during = CheckLog::Activity();
    g_log->Fail(
        "toolkit assertion %s in %s (%s:%d): %s%s%s", static_cast<const char*>(cond.utf8_str()),
        static_cast<const char*>(func.utf8_str()), static_cast<const char*>(file.utf8_str()), line,
        static_cast<const char*>(first.utf8_str()),
        during.empty() ? "" : ", during: ", during.c_str());
}

}  // namespace

Toolkit::Toolkit(CheckLog& log) {
    g_log = &log;
    wxSetAssertHandler(OnAssert);
    wxApp::SetInstance(new wxApp());
    int argc = 1;
    char name[] = "qvl_validate";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        log.Fail("cannot start the toolkit (is there an X display? run under xvfb-run)");
        return;
    }
    m_started = true;
    m_loop = std::make_unique<wxGUIEventLoop>();
    m_activate = std::make_unique<wxEventLoopActivator>(m_loop.get());
}

Toolkit::~Toolkit() {
    if (m_started) {
        Pump();
        m_activate.reset();
        m_loop.reset();
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    g_log = nullptr;
}

void Pump() {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
    if (wxTheApp) wxTheApp->ProcessPendingEvents();
}

// A row, as an editor lays out one property: help button, label, control.
// (prop_obj centres its controls vertically, which only a row allows.)
Stage::Stage() {
    m_frame = new wxFrame(nullptr, wxID_ANY, "qvl_validate", wxDefaultPosition, wxSize(640, 480));
    m_panel = new wxPanel(m_frame);
    m_sizer = new wxBoxSizer(wxHORIZONTAL);
    m_panel->SetSizer(m_sizer);
}

Stage::~Stage() { Destroy(); }

std::vector<wxWindow*> Stage::Children() const {
    std::vector<wxWindow*> out;
    if (!m_panel) return out;
    for (wxWindow* w : m_panel->GetChildren()) out.push_back(w);
    return out;
}

// A direct delete (rather than Destroy, which waits for idle time) makes the
// frame's end, and that of the module's windows in it, part of this round.
void Stage::Destroy() {
    if (!m_frame) return;
    delete m_frame;
    m_frame = nullptr;
    m_panel = nullptr;
    m_sizer = nullptr;
}

namespace {

// The editing control follows from the shape of the data a kind edits: a
// combo box for one string, a list for a string list, a grid for dispatch
// entries.
bool IsControl(wxWindow* w, const std::string& ident) {
    const qvl_kinds::Kind* kind = qvl_kinds::FindKind(ident.c_str());
    if (!kind) return false;
    switch (kind->shape) {
        case qvl_kinds::DataShape::String: return dynamic_cast<wxComboBox*>(w) != nullptr;
        case qvl_kinds::DataShape::StringList: return dynamic_cast<wxListCtrl*>(w) != nullptr;
        case qvl_kinds::DataShape::DispatchTable: return dynamic_cast<wxGrid*>(w) != nullptr;
    }
    return false;
}

}  // namespace

wxWindow* FindControl(const Stage& stage, const std::string& ident) {
    for (wxWindow* w : stage.Children())
        if (IsControl(w, ident)) return w;
    return nullptr;
}

std::string DescribeWrongWindows(const Stage& stage, const std::string& ident) {
    const std::vector<wxWindow*> kids = stage.Children();
    if (kids.size() != 3) return "built " + std::to_string(kids.size()) + " windows, expected 3";
    if (!dynamic_cast<qvl_CGuiUtilHelpButton*>(kids[0]))
        return "the first window is not the help button";
    if (!dynamic_cast<wxStaticText*>(kids[1]))
        return "the second window is not a wxStaticText label";
    if (!IsControl(kids[2], ident)) return "the third window is not the editing control";
    wxSizer* sizer = stage.Sizer();
    if (sizer->GetItemCount() != 3)
        return "the sizer holds " + std::to_string(sizer->GetItemCount()) + " items";
    for (std::size_t i = 0; i < 3; ++i)
        if (sizer->GetItem(i)->GetWindow() != kids[i])
            return "sizer item " + std::to_string(i) + " is out of order";
    return std::string();
}

}  // namespace qvl_validate
