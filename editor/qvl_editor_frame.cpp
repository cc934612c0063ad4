#include "qvl_editor_frame.h"

#include <cstdlib>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "qvl_editor_file.h"
#include "qvl_editor_layout.h"

namespace {

wxString Wx(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }
std::string Std(const qvl_CUtilStr& s) { return std::string(s.GetText(), std::size_t(s.GetLen())); }

enum { kIdObjects = wxID_HIGHEST + 10 };

}  // namespace

qvl_CEditorObjectList::qvl_CEditorObjectList(wxWindow* parent, wxWindowID id, const qvl_CEditorProject& project)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL,
                 wxDefaultValidator, "qvl_objects"),
      m_project(project) {
    AppendColumn("Name", wxLIST_FORMAT_LEFT, 150);
    AppendColumn("Class", wxLIST_FORMAT_LEFT, 110);
}

void qvl_CEditorObjectList::Fill() {
    // Emptied first, so that no selection of the rows before is kept.
    DeleteAllItems();
    SetItemCount(long(m_project.ObjectCount()));
    Refresh();
}

wxString qvl_CEditorObjectList::OnGetItemText(long item, long column) const {
    if (item < 0 || std::size_t(item) >= m_project.ObjectCount()) return wxString();
    const qvl_CEditorObject& object = m_project.ObjectAt(std::size_t(item));
    return Wx(column == 0 ? object.name : object.className);
}

qvl_CEditorFrame::qvl_CEditorFrame(qvl_CCompSuppl* suppl, const qvl_CUtilStr& componentTag)
    : wxFrame(nullptr, wxID_ANY, "qvl_editor", wxDefaultPosition, wxSize(1100, 720), wxDEFAULT_FRAME_STYLE,
              "qvl_editor"),
      m_owner(m_project) {
    if (const char* layout = std::getenv("QVL_EDITOR_LAYOUT")) m_layoutFile = layout;
    BuildMenu();
    CreateStatusBar();

    auto* outer = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
    auto* top = new wxSplitterWindow(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);

    m_objects = new qvl_CEditorObjectList(top, kIdObjects, m_project);

    auto* right = new wxPanel(top);
    m_header = new wxStaticText(right, wxID_ANY, "No object is shown.");
    m_props = new qvl_CEditorPropPanel(right, m_env, m_owner);
    m_props->SetSupplier(suppl, componentTag);
    auto* rightSizer = new wxBoxSizer(wxVERTICAL);
    rightSizer->Add(m_header, 0, wxALL | wxEXPAND, 6);
    rightSizer->Add(m_props, 1, wxEXPAND);
    right->SetSizer(rightSizer);

    m_messages = new qvl_CEditorMsgPane(outer);
    m_messages->SetOnActivate([this](const qvl_CEditorReport& report) { JumpToReport(report); });

    top->SetMinimumPaneSize(80);
    top->SplitVertically(m_objects, right, 270);
    outer->SetMinimumPaneSize(60);
    outer->SetSashGravity(1.0);
    outer->SplitHorizontally(top, m_messages, -170);

    m_env.SetSink(this);
    m_owner.SetOnModified([this] { UpdateState(); });
    UpdateState();
}

wxBEGIN_EVENT_TABLE(qvl_CEditorFrame, wxFrame)
    EVT_MENU(wxID_SAVE, qvl_CEditorFrame::OnSave)
    EVT_MENU(qvl_CEditorFrame::kIdReload, qvl_CEditorFrame::OnReload)
    EVT_MENU(wxID_EXIT, qvl_CEditorFrame::OnQuit)
    EVT_CLOSE(qvl_CEditorFrame::OnClose)
    EVT_LIST_ITEM_SELECTED(kIdObjects, qvl_CEditorFrame::OnObjectSelected)
    EVT_IDLE(qvl_CEditorFrame::OnIdle)
wxEND_EVENT_TABLE()

qvl_CEditorFrame::~qvl_CEditorFrame() {
    // The components go while the project, environment and owner they use
    // are still there; the windows follow with the frame.
    m_props->Clear();
    m_env.SetSink(nullptr);
}

void qvl_CEditorFrame::BuildMenu() {
    auto* file = new wxMenu;
    file->Append(wxID_SAVE, "&Save\tCtrl+S", "Write every changed object file");
    file->Append(kIdReload, "&Reload\tCtrl+R", "Read the project's files again, dropping unsaved changes");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "&Quit\tCtrl+Q", "Close the editor");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    SetMenuBar(bar);
}

bool qvl_CEditorFrame::OpenProject(const std::string& dir, std::string& error) {
    m_props->Clear();
    m_owner.SetShown(-1);
    m_reading = true;
    const bool loaded = m_project.Load(dir, m_env.EnvGetMsgHandler(), error);
    m_reading = false;
    if (!loaded) return false;
    m_env.SetProject(m_project.GetDir(), m_project.GetResourceExt());
    FillObjectList();
    ShowObject(m_project.ObjectCount() > 0 ? 0 : -1);
    return true;
}

void qvl_CEditorFrame::FillObjectList() {
    m_filling = true;
    m_objects->Fill();
    m_filling = false;
}

void qvl_CEditorFrame::ShowObject(int index) {
    if (index >= int(m_project.ObjectCount())) index = -1;
    // Open edits belong to the object shown until now.
    m_props->Clear();
    m_owner.SetShown(index);
    if (index < 0) {
        m_header->SetLabel("No object is shown.");
        m_props->ShowObject(nullptr, nullptr);
        UpdateState();
        return;
    }
    const qvl_CEditorObject& object = m_project.ObjectAt(std::size_t(index));
    const qvl_CEditorClass* cls = m_project.FindClass(object.className);
    wxString header = Wx(object.name) + "  (" + Wx(object.className) + ")";
    if (!cls) header += "  - this class is not described in " + wxString(qvl_CEditorProject::kClassFile);
    m_header->SetLabel(header);
    m_props->ShowObject(cls, object.chunk.Get());

    m_filling = true;
    m_objects->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_objects->EnsureVisible(index);
    m_filling = false;
    UpdateState();
}

void qvl_CEditorFrame::OnObjectSelected(wxListEvent& event) {
    if (m_filling) return;
    if (event.GetIndex() == m_owner.GetShown()) return;
    ShowObject(int(event.GetIndex()));
}

wxString qvl_CEditorFrame::MakeTitle() const {
    wxString title = "qvl_editor: " + Wx(m_project.GetName());
    if (m_project.IsChanged()) title += " *";
    return title;
}

void qvl_CEditorFrame::UpdateState() {
    const wxString title = MakeTitle();
    if (GetTitle() != title) SetTitle(title);
    if (wxMenuBar* bar = GetMenuBar()) bar->Enable(wxID_SAVE, m_project.IsChanged());
}

bool qvl_CEditorFrame::SaveProject() {
    m_props->Flush();
    const qvl_CEditorProject::SaveResult result = m_project.Save(m_env.EnvGetMsgHandler());
    UpdateState();
    if (result.failed > 0) {
        SetStatusText(wxString::Format("%d file(s) could not be saved; the messages below say why.", result.failed));
        return false;
    }
    SetStatusText(result.written > 0 ? wxString::Format("Saved %d file(s).", result.written)
                                     : wxString("Nothing to save."));
    return true;
}

void qvl_CEditorFrame::ReloadProject() {
    const int shown = m_owner.GetShown();
    const std::string name = shown >= 0 ? m_project.ObjectAt(std::size_t(shown)).name : std::string();
    m_props->Clear();
    m_owner.SetShown(-1);
    std::string error;
    m_reading = true;
    const bool loaded = m_project.Reload(m_env.EnvGetMsgHandler(), error);
    m_reading = false;
    if (!loaded) {
        const qvl_CUtilStr args[] = {qvl_CUtilStr(error.c_str())};
        qvl_UtilMsgReport(m_env.EnvGetMsgHandler(), "editor/frame.reload_failed",
                          "The project cannot be read again: [1]. The data read before is kept.",
                          qvl_CUtilStr(), args, 1);
    }
    m_env.SetProject(m_project.GetDir(), m_project.GetResourceExt());
    FillObjectList();
    ShowObject(name.empty() ? (m_project.ObjectCount() > 0 ? 0 : -1) : m_project.FindObject(name));
    SetStatusText("The project was read again.");
}

void qvl_CEditorFrame::OnSave(wxCommandEvent&) { SaveProject(); }

void qvl_CEditorFrame::OnReload(wxCommandEvent&) {
    m_props->Flush();
    if (m_project.IsChanged()) {
        wxMessageDialog ask(this, "Drop the unsaved changes and read the project's files again?",
                            "qvl_editor: reload", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
        if (ask.ShowModal() != wxID_YES) return;
    }
    ReloadProject();
}

void qvl_CEditorFrame::OnQuit(wxCommandEvent&) { Close(); }

bool qvl_CEditorFrame::AskToSave() {
    int files = 0;
    for (std::size_t i = 0; i < m_project.FileCount(); ++i) files += m_project.FileAt(i).changed ? 1 : 0;
    wxMessageDialog ask(this, wxString::Format("Save the changes to %d file(s) before closing?", files),
                        "qvl_editor: unsaved changes", wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
    ask.SetYesNoCancelLabels("&Save", "&Don't save", "&Cancel");
    switch (ask.ShowModal()) {
        case wxID_YES: return SaveProject();
        case wxID_NO: return true;
        default: return false;
    }
}

void qvl_CEditorFrame::OnClose(wxCloseEvent& event) {
    m_props->Flush();
    if (m_project.IsChanged() && event.CanVeto() && !AskToSave()) {
        event.Veto();
        return;
    }
    m_props->Clear();
    Destroy();
}

void qvl_CEditorFrame::MsgShow(const qvl_CUtilMsg& msg) {
    qvl_CEditorReport report;
    report.text = Std(qvl_UtilMsgRender(msg));
    for (int32_t i = 0; i < msg.m_infos.GetCount(); ++i) report.infos.push_back(Std(msg.m_infos.RefAt(i)));
    // Where the report points is looked up now: the data it names may be
    // rewritten (and its infos gone) by the time the report is opened.
    for (const std::string& info : report.infos) {
        if (info.empty()) continue;
        report.jump.push_back(info);
        if (m_reading) continue;
        const qvl_CEditorProject::InfoPlace place = m_project.LocateInfo(info);
        if (place.object >= 0 && report.object.empty())
            report.object = m_project.ObjectAt(std::size_t(place.object)).name;
        report.jump.insert(report.jump.end(), place.enclosing.begin(), place.enclosing.end());
    }
    const int shown = m_owner.GetShown();
    if (report.object.empty() && shown >= 0) report.object = m_project.ObjectAt(std::size_t(shown)).name;
    m_messages->Append(std::move(report));
}

bool qvl_CEditorFrame::JumpToReport(const qvl_CEditorReport& report) {
    const int target = report.object.empty() ? -1 : m_project.FindObject(report.object);
    if (target >= 0 && target != m_owner.GetShown()) ShowObject(target);
    const bool found = m_props->JumpToInfo(report.jump);
    SetStatusText(found ? wxString("The control the report is about has the focus.")
                        : wxString("Nothing shown comes from the place this report names."));
    return found;
}

void qvl_CEditorFrame::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (m_layoutFile.empty()) return;
    const std::string layout = qvl_EditorDescribeLayout(*this);
    if (layout == m_layoutWritten) return;
    std::string error;
    if (qvl_EditorWriteFileAtomic(m_layoutFile, layout, error)) m_layoutWritten = layout;
}
