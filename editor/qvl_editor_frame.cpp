#include "qvl_editor_frame.h"

#include <cstdio>
#include <cstdlib>

#include <wx/control.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "qvl_editor_file.h"
#include "qvl_editor_layout.h"
#include "qvl_editor_progress.h"

namespace {

wxString Wx(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }
std::string Std(const qvl_CUtilStr& s) { return std::string(s.GetText(), std::size_t(s.GetLen())); }

enum { kIdObjects = wxID_HIGHEST + 10, kIdFilter = wxID_HIGHEST + 11 };

// The object list's filter box. Ctrl+F and the mouse reach it, Tab does not:
// the keyboard's walk from the object list through the panel and the
// messages back to the list stays as it is. Tab in the box goes on to the
// list below it (OnFilterKey).
class FilterBox : public wxTextCtrl {
public:
    FilterBox(wxWindow* parent, wxWindowID id)
        : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                     wxDefaultValidator, "qvl_filter") {}
    bool AcceptsFocusFromKeyboard() const override { return false; }
};

}  // namespace

qvl_CEditorObjectList::qvl_CEditorObjectList(wxWindow* parent, wxWindowID id,
                                             const qvl_CEditorProject& project)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VIRTUAL, wxDefaultValidator, "qvl_objects"),
      m_project(project) {
    AppendColumn("Name", wxLIST_FORMAT_LEFT, 130);
    AppendColumn("Class", wxLIST_FORMAT_LEFT, 90);
    AppendColumn("State", wxLIST_FORMAT_LEFT, 260);
    m_damagedAttr.SetTextColour(*wxRED);
}

void qvl_CEditorObjectList::Fill() {
    // The objects may be others now: the text chooses among them anew.
    m_filter.Refresh(m_project);
    ShowRows();
}

void qvl_CEditorObjectList::SetFilter(const std::string& text) {
    m_filter.Apply(m_project, text);
    ShowRows();
}

void qvl_CEditorObjectList::ShowRows() {
    // Emptied first, so that no selection of the rows before is kept.
    DeleteAllItems();
    SetItemCount(long(m_filter.RowCount(m_project)));
    Refresh();
}

wxString qvl_CEditorObjectList::OnGetItemText(long item, long column) const {
    if (item < 0 || std::size_t(item) >= m_filter.RowCount(m_project)) return wxString();
    const qvl_CEditorObject& object = m_project.ObjectAt(ObjectAtRow(item));
    if (column == 0) return Wx(object.name);
    if (column != kStateColumn) return Wx(object.className);
    // Its edits cannot be saved: the mark says so before the user edits.
    const qvl_CEditorObjectFile& file = m_project.FileAt(object.file);
    return file.damaged ? "damaged file: " + Wx(file.damagePlace) : wxString();
}

wxItemAttr* qvl_CEditorObjectList::OnGetItemAttr(long item) const {
    if (item < 0 || std::size_t(item) >= m_filter.RowCount(m_project)) return nullptr;
    const qvl_CEditorObject& object = m_project.ObjectAt(ObjectAtRow(item));
    return m_project.FileAt(object.file).damaged ? &m_damagedAttr : nullptr;
}

qvl_CEditorFrame::qvl_CEditorFrame(qvl_CCompSuppl* suppl, const qvl_CUtilStr& componentTag)
    : wxFrame(nullptr, wxID_ANY, "qvl_editor", wxDefaultPosition, wxSize(1100, 720),
              wxDEFAULT_FRAME_STYLE, "qvl_editor"),
      m_owner(m_project) {
    if (const char* layout = std::getenv("QVL_EDITOR_LAYOUT")) m_layoutFile = layout;
    if (const char* exit = std::getenv("QVL_EDITOR_EXIT_WHEN_SHOWN")) {
        m_exitWhenShown = true;
        m_exitAfterPanel = std::string(exit) == "panel";
    }
    BuildMenu();
    CreateStatusBar();

    auto* outer =
        new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
    auto* top =
        new wxSplitterWindow(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);

    // The filter box above the list; the list is still the first window
    // to take the focus.
    auto* left = new wxPanel(top);
    m_objects = new qvl_CEditorObjectList(left, kIdObjects, m_project);
    m_filterBox = new FilterBox(left, kIdFilter);
    m_filterBox->SetHint("Find an object by name or class (Ctrl+F)");
    m_filterBox->Bind(wxEVT_KEY_DOWN, &qvl_CEditorFrame::OnFilterKey, this);
    auto* leftSizer = new wxBoxSizer(wxVERTICAL);
    leftSizer->Add(m_filterBox, 0, wxALL | wxEXPAND, 2);
    leftSizer->Add(m_objects, 1, wxEXPAND);
    left->SetSizer(leftSizer);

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
    top->SplitVertically(left, right, 340);
    outer->SetMinimumPaneSize(60);
    outer->SetSashGravity(1.0);
    outer->SplitHorizontally(top, m_messages, -170);

    m_showFirstTimer.SetOwner(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { ShowFirstIfOnScreen(); }, m_showFirstTimer.GetId());
    m_env.SetSink(this);
    m_owner.SetOnModified([this] {
        UpdateState();
        // What the status bar said (a save, a reload) is about the data
        // before this edit.
        SetStatusText(wxString());
    });
    m_owner.SetDescribeChange([this](qvl_CGuiInterfDep* dep) { return DescribeChange(dep); });
    UpdateState();
}

wxBEGIN_EVENT_TABLE(qvl_CEditorFrame, wxFrame)
    EVT_MENU(wxID_SAVE, qvl_CEditorFrame::OnSave)
    EVT_MENU(qvl_CEditorFrame::kIdReload, qvl_CEditorFrame::OnReload)
    EVT_MENU(wxID_EXIT, qvl_CEditorFrame::OnQuit)
    EVT_MENU(wxID_UNDO, qvl_CEditorFrame::OnUndo)
    EVT_MENU(wxID_REDO, qvl_CEditorFrame::OnRedo)
    EVT_CHILD_FOCUS(qvl_CEditorFrame::OnChildFocus)
    EVT_CHAR_HOOK(qvl_CEditorFrame::OnCharHook)
    EVT_MENU(wxID_FIND, qvl_CEditorFrame::OnFind)
    EVT_TEXT(kIdFilter, qvl_CEditorFrame::OnFilterText)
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
    file->Append(kIdReload, "&Reload\tCtrl+R",
                 "Read the project's files again, dropping unsaved changes");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "&Quit\tCtrl+Q", "Close the editor");
    auto* edit = new wxMenu;
    edit->Append(wxID_UNDO, "&Undo\tCtrl+Z", "Undo the last change");
    wxMenuItem* redo =
        edit->Append(wxID_REDO, "&Redo\tCtrl+Shift+Z", "Redo the change undone last");
    // Ctrl+Y as well, as many editors have it.
    redo->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL, 'Y', wxID_REDO));
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    AddFindItem(bar);
    SetMenuBar(bar);
}

void qvl_CEditorFrame::AddFindItem(wxMenuBar* bar) {
    const int at = bar->FindMenu("Edit");
    wxMenu* edit = at != wxNOT_FOUND ? bar->GetMenu(std::size_t(at)) : new wxMenu;
    if (edit->GetMenuItemCount() > 0) edit->AppendSeparator();
    edit->Append(wxID_FIND, "&Find...\tCtrl+F",
                 "Narrow the object list to the objects whose name or class holds a text");
    if (at == wxNOT_FOUND) bar->Append(edit, "&Edit");
}

void qvl_CEditorFrame::OnFind(wxCommandEvent&) {
    if (m_working) return;
    m_filterBox->SetFocus();
    m_filterBox->SelectAll();
}

void qvl_CEditorFrame::OnFilterText(wxCommandEvent&) {
    m_filling = true;
    m_objects->SetFilter(m_filterBox->GetValue().utf8_string());
    m_filling = false;
    // The shown object stays shown whether or not the list shows it.
    SelectShownRow();
}

void qvl_CEditorFrame::OnFilterKey(wxKeyEvent& event) {
    if (event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
    }
    // Tab goes on to the list below, whose rows the box chose.
    if (event.GetKeyCode() == WXK_TAB) {
        m_objects->SetFocus();
        return;
    }
    // Escape empties the box (which shows every object again).
    if (event.GetKeyCode() == WXK_ESCAPE && !m_filterBox->IsEmpty()) {
        m_filterBox->Clear();
        return;
    }
    event.Skip();
}

void qvl_CEditorFrame::SelectShownRow() {
    const long row = m_objects->RowOfObject(m_owner.GetShown());
    m_filling = true;
    if (row >= 0) {
        m_objects->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_objects->EnsureVisible(row);
    } else {
        // An object the filter leaves out: no row stands for it.
        m_objects->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    }
    m_filling = false;
}

struct qvl_CEditorFrame::WorkScope {
    WorkScope(qvl_CEditorFrame& frame, const wxString& message)
        : m_frame(frame), m_progress(&frame, "qvl_editor", message) {
        m_frame.m_working = true;
        m_frame.m_project.SetProgress(
            [this](std::size_t done, std::size_t total) { m_progress.Step(done, total); });
    }
    ~WorkScope() {
        m_frame.m_project.SetProgress(nullptr);
        m_frame.m_working = false;
    }
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

    qvl_CEditorFrame& m_frame;
    qvl_CEditorProgress m_progress;
};

bool qvl_CEditorFrame::OpenProject(const std::string& dir, std::string& error, bool showFirst) {
    m_props->Clear();
    m_owner.SetShown(-1);
    m_reading = true;
    bool loaded = false;
    {
        WorkScope work(*this, "Reading the project's files...");
        loaded = m_project.Load(dir, m_env.EnvGetMsgHandler(), error);
    }
    m_reading = false;
    if (!loaded) return false;
    m_owner.ClearHistory();
    m_env.SetProject(m_project.GetDir(), m_project.GetResourceExt());
    FillObjectList();
    ShowObject(showFirst && m_project.ObjectCount() > 0 ? 0 : -1);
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
    if (!cls)
        header += "  - this class is not described in " + wxString(qvl_CEditorProject::kClassFile);
    const qvl_CEditorObjectFile& file = m_project.FileAt(object.file);
    if (file.damaged)
        header += "\nIts file did not read whole (" + Wx(file.damageText) +
                  "); edits cannot be saved until the file is mended.";
    m_header->SetLabel(header);
    m_props->ShowObject(cls, object.chunk.Get());
    // After the components took the data: what they show is the "before" of
    // the first edit.
    m_owner.RememberShownData();
    SelectShownRow();
    UpdateState();
}

void qvl_CEditorFrame::OnObjectSelected(wxListEvent& event) {
    if (m_filling || m_working) return;
    const int object = int(m_objects->ObjectAtRow(event.GetIndex()));
    if (object == m_owner.GetShown()) return;
    ShowObject(object);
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
    UpdateHistoryMenu();
}

void qvl_CEditorFrame::UpdateHistoryMenu() {
    wxMenuBar* bar = GetMenuBar();
    if (!bar) return;
    const qvl_CEditorHistory& history = m_owner.GetHistory();
    const qvl_CEditorHistory::Step* undo = history.NextUndo();
    const qvl_CEditorHistory::Step* redo = history.NextRedo();
    // The labels name what the command takes back or does again.
    const auto label = [](const char* verb, const qvl_CEditorHistory::Step* step,
                          const char* accel) {
        wxString text = verb;
        if (step && !step->what.empty()) text += " " + wxControl::EscapeMnemonics(Wx(step->what));
        return text + "\t" + accel;
    };
    const wxString undoLabel = label("&Undo", undo, "Ctrl+Z");
    const wxString redoLabel = label("&Redo", redo, "Ctrl+Shift+Z");
    if (bar->GetLabel(wxID_UNDO) != undoLabel) bar->SetLabel(wxID_UNDO, undoLabel);
    if (bar->GetLabel(wxID_REDO) != redoLabel) bar->SetLabel(wxID_REDO, redoLabel);
    bar->Enable(wxID_UNDO, undo != nullptr);
    bar->Enable(wxID_REDO, redo != nullptr);
}

qvl_CEditorOwner::ChangeKind qvl_CEditorFrame::DescribeChange(qvl_CGuiInterfDep* dep) const {
    qvl_CEditorOwner::ChangeKind kind;
    const int shown = m_owner.GetShown();
    if (shown < 0) return kind;
    const std::string& object = m_project.ObjectAt(std::size_t(shown)).name;
    kind.what = "edit of " + object;
    wxWindow* focus = wxWindow::FindFocus();
    // A dialog's field (a list's new entry) is no typing into the panel.
    const bool inPanel = focus && m_props->IsDescendant(focus);
    // A keystroke in a text field; a grid writes once a cell edit ends, so
    // each of its cell edits is a step of its own.
    bool inGrid = false;
    for (wxWindow* w = focus; inPanel && w && !inGrid; w = w->GetParent())
        inGrid = dynamic_cast<wxGrid*>(w) != nullptr;
    kind.typing = inPanel && !inGrid && dynamic_cast<wxTextEntry*>(focus) != nullptr;
    // The property: the component that reports with its own Dep (the combo
    // box's and the list's), else the one whose control has the focus (the
    // grid reports with the grid's).
    const std::vector<qvl_CEditorPropPanel::Shown>& props = m_props->GetShown();
    const auto holdsFocus = [&](const qvl_CEditorPropPanel::Shown& prop) {
        for (const wxWeakRef<wxWindow>& window : prop.windows)
            if (window && inPanel && (window.get() == focus || window->IsDescendant(focus)))
                return true;
        return false;
    };
    for (std::size_t i = 0; i < props.size(); ++i) {
        const qvl_CGuiInterfDep* own = props[i].prop.Get();
        if (own != dep && !holdsFocus(props[i])) continue;
        const std::string label = Std(
            qvl_CUtilSnkAccess::GetStr(nullptr, props[i].desc->FindField("label"), qvl_CUtilStr()));
        if (!label.empty()) kind.what = label + " of " + object;
        kind.control = int(i);
        return kind;
    }
    return kind;
}

void qvl_CEditorFrame::OnChildFocus(wxChildFocusEvent& event) {
    event.Skip();
    // Typing after the focus came back to a field is a step of its own.
    m_owner.GetHistory().EndBurst();
}

bool qvl_CEditorFrame::UndoStep() { return MoveInHistory(false); }
bool qvl_CEditorFrame::RedoStep() { return MoveInHistory(true); }

bool qvl_CEditorFrame::MoveInHistory(bool redo) {
    const qvl_CEditorHistory& history = m_owner.GetHistory();
    // An edit still open in a control (a grid cell being typed in) is the
    // newest step: it is what an undo takes back first.
    m_props->Flush();
    const auto can = [&] { return redo ? history.CanRedo() : history.CanUndo(); };
    if (!can()) {
        UpdateState();
        return false;
    }
    // The components let go of the data before it is replaced; what they
    // commit on the way is a change like any other.
    const int shown = m_owner.GetShown();
    m_props->Clear();
    if (!can()) {
        ShowObject(shown);
        return false;
    }
    const qvl_CEditorHistory::Step& step = redo ? *history.NextRedo() : *history.NextUndo();
    const wxString what = Wx(step.what);
    const int control = step.control;
    m_owner.SetShown(-1);
    const std::size_t object = redo ? m_owner.Redo() : m_owner.Undo();
    // The components get the restored chunk as on any selection.
    ShowObject(int(object));
    // The focus goes back to the property changed, to go on editing it.
    const std::vector<qvl_CEditorPropPanel::Shown>& props = m_props->GetShown();
    if (control >= 0 && std::size_t(control) < props.size() && !props[control].windows.empty())
        if (wxWindow* window = props[control].windows.back().get()) window->SetFocus();
    SetStatusText((redo ? "Redone: " : "Undone: ") + what + ".");
    return true;
}

void qvl_CEditorFrame::OnCharHook(wxKeyEvent& event) {
    // The keys of undo and redo are the editor's wherever the focus is in
    // the window: a text field of the toolkit has no undo of its own to lose,
    // and a cell editor keeps them from the menu otherwise (it is committed
    // first, then undone).
    const int modifiers = event.GetModifiers();
    const int key = event.GetKeyCode();
    const bool undo = modifiers == wxMOD_CONTROL && key == 'Z';
    const bool redo = (modifiers == (wxMOD_CONTROL | wxMOD_SHIFT) && key == 'Z') ||
                      (modifiers == wxMOD_CONTROL && key == 'Y');
    if (!undo && !redo) {
        event.Skip();
        return;
    }
    if (m_working) return;
    MoveInHistory(redo);
}

void qvl_CEditorFrame::OnUndo(wxCommandEvent&) {
    if (m_working) return;
    UndoStep();
}

void qvl_CEditorFrame::OnRedo(wxCommandEvent&) {
    if (m_working) return;
    RedoStep();
}

std::function<int(const qvl_CEditorQuestion&)> qvl_CEditorFrame::s_askSeam;

int qvl_CEditorFrame::Ask(const qvl_CEditorQuestion& question) {
    if (s_askSeam) return s_askSeam(question);
    const std::vector<wxString>& answers = question.answers;
    const bool three = answers.size() >= 3;
    long style = wxYES_NO | wxICON_QUESTION | (three ? wxCANCEL : 0);
    if (question.defaultAnswer == 0) style |= wxYES_DEFAULT;
    if (question.defaultAnswer == 1) style |= wxNO_DEFAULT;
    if (question.defaultAnswer == 2 && three) style |= wxCANCEL_DEFAULT;
    wxMessageDialog ask(this, question.text, question.title, style);
    if (three)
        ask.SetYesNoCancelLabels(answers[0], answers[1], answers[2]);
    else if (answers.size() == 2)
        ask.SetYesNoLabels(answers[0], answers[1]);
    switch (ask.ShowModal()) {
        case wxID_YES: return 0;
        case wxID_NO: return 1;
        case wxID_CANCEL: return three ? 2 : -1;
        default: return -1;
    }
}

std::string qvl_CEditorFrame::PutAwayShown() {
    const int shown = m_owner.GetShown();
    const std::string name =
        shown >= 0 ? m_project.ObjectAt(std::size_t(shown)).name : std::string();
    // The components hold chunks of the trees a reload replaces.
    m_props->Clear();
    m_owner.SetShown(-1);
    return name;
}

void qvl_CEditorFrame::ReloadOneFile(std::size_t fileIndex) {
    const std::string name = PutAwayShown();
    std::string error;
    if (!m_project.ReloadFile(fileIndex, m_env.EnvGetMsgHandler(), error)) {
        const qvl_CUtilStr args[] = {qvl_CUtilStr(error.c_str())};
        qvl_UtilMsgReport(m_env.EnvGetMsgHandler(), "editor/frame.reload_file_failed",
                          "The file cannot be read again: [1]. Your edits to it are kept.",
                          qvl_CUtilStr(m_project.FileAt(fileIndex).relName.c_str()), args, 1);
    }
    // The file's objects were read anew (and may stand elsewhere in the
    // list): no step can be put back into them.
    m_owner.ClearHistory();
    FillObjectList();
    const int again = name.empty() ? -1 : m_project.FindObject(name);
    ShowObject(again >= 0 ? again : (m_project.ObjectCount() > 0 ? 0 : -1));
}

bool qvl_CEditorFrame::ResolveDiskChanges() {
    for (const qvl_CEditorProject::DiskChange& change : m_project.FindChangedOnDisk()) {
        const wxString file = Wx(m_project.FileAt(change.file).relName);
        qvl_CEditorQuestion question;
        question.title = "qvl_editor: file changed on disk";
        question.text =
            "The file " + file + " cannot be saved as it stands: " + Wx(change.why) +
            ".\n\nRead it again and lose your edits to its objects, overwrite it with your "
            "edits, or cancel the save?";
        question.answers = {"&Reload the file", "&Overwrite", "&Cancel"};
        question.defaultAnswer = 2;
        switch (Ask(question)) {
            case 0: ReloadOneFile(change.file); break;
            case 1: m_project.AcceptDiskVersion(change); break;
            default: return false;
        }
    }
    return true;
}

qvl_CEditorProject::SaveResult qvl_CEditorFrame::SaveAll(bool& cancelled) {
    m_props->Flush();
    cancelled = !ResolveDiskChanges();
    if (cancelled) {
        UpdateState();
        SetStatusText("The save was cancelled; nothing was written.");
        return {};
    }
    std::vector<std::size_t> toWrite;
    for (std::size_t i = 0; i < m_project.FileCount(); ++i)
        if (m_project.FileAt(i).changed) toWrite.push_back(i);
    qvl_CEditorProject::SaveResult result;
    {
        WorkScope work(*this, "Saving the changed files...");
        result = m_project.Save(m_env.EnvGetMsgHandler());
    }
    // The history stays: undo after a save leads away from the saved data
    // again, and back to it by redo.
    std::vector<std::size_t> written;
    for (std::size_t file : toWrite)
        if (!m_project.FileAt(file).changed) written.push_back(file);
    m_owner.NoteSaved(written);
    // The saved data is the "before" of the next edit.
    m_owner.RememberShownData();
    UpdateState();
    if (result.failed > 0) {
        SetStatusText(wxString::Format("%d file(s) could not be saved; the messages below say why.",
                                       result.failed));
        return result;
    }
    SetStatusText(result.written > 0 ? wxString::Format("Saved %d file(s).", result.written)
                                     : wxString("Nothing to save."));
    return result;
}

bool qvl_CEditorFrame::SaveProject() {
    bool cancelled = false;
    const qvl_CEditorProject::SaveResult result = SaveAll(cancelled);
    return !cancelled && result.failed == 0;
}

void qvl_CEditorFrame::ReloadProject() {
    const std::string name = PutAwayShown();
    std::string error;
    m_reading = true;
    bool loaded = false;
    {
        WorkScope work(*this, "Reading the project's files again...");
        loaded = m_project.Reload(m_env.EnvGetMsgHandler(), error);
    }
    m_reading = false;
    if (!loaded) {
        const qvl_CUtilStr args[] = {qvl_CUtilStr(error.c_str())};
        qvl_UtilMsgReport(m_env.EnvGetMsgHandler(), "editor/frame.reload_failed",
                          "The project cannot be read again: [1]. The data read before is kept.",
                          qvl_CUtilStr(), args, 1);
    } else {
        m_owner.ClearHistory();
    }
    m_env.SetProject(m_project.GetDir(), m_project.GetResourceExt());
    FillObjectList();
    ShowObject(name.empty() ? (m_project.ObjectCount() > 0 ? 0 : -1) : m_project.FindObject(name));
    SetStatusText("The project was read again.");
}

void qvl_CEditorFrame::OnSave(wxCommandEvent&) {
    if (m_working) return;
    SaveProject();
}

void qvl_CEditorFrame::OnReload(wxCommandEvent&) {
    if (m_working) return;
    m_props->Flush();
    if (m_project.IsChanged()) {
        qvl_CEditorQuestion question;
        question.title = "qvl_editor: reload";
        question.text = "Drop the unsaved changes and read the project's files again?";
        question.answers = {"&Yes", "&No"};
        question.defaultAnswer = 1;
        if (Ask(question) != 0) return;
    }
    ReloadProject();
}

void qvl_CEditorFrame::OnQuit(wxCommandEvent&) {
    if (m_working) return;
    Close();
}

bool qvl_CEditorFrame::AskToSave() {
    int files = 0;
    wxString damaged;
    int damagedFiles = 0;
    for (std::size_t i = 0; i < m_project.FileCount(); ++i) {
        const qvl_CEditorObjectFile& file = m_project.FileAt(i);
        if (!file.changed) continue;
        if (!file.damaged) {
            ++files;
            continue;
        }
        ++damagedFiles;
        damaged += "\n  " + Wx(file.relName) + " (" + Wx(file.damageText) + ")";
    }
    qvl_CEditorQuestion question;
    question.title = "qvl_editor: unsaved changes";
    if (files > 0)
        question.text = wxString::Format("Save the changes to %d file(s) before closing?", files);
    if (damagedFiles > 0) {
        if (files > 0) question.text += "\n\n";
        question.text +=
            "The edits to the objects of these files cannot be saved until the file is mended: "
            "they did not read whole, and a save never writes them." +
            damaged + "\nClosing loses these edits.";
    }
    if (files == 0) {
        // Nothing can be saved: close and lose the edits, or stay.
        question.answers = {"C&lose and lose them", "&Cancel"};
        question.defaultAnswer = 1;
        return Ask(question) == 0;
    }
    question.answers = {"&Save", "&Don't save", "&Cancel"};
    question.defaultAnswer = 0;
    switch (Ask(question)) {
        case 0: {
            bool cancelled = false;
            const qvl_CEditorProject::SaveResult result = SaveAll(cancelled);
            // The damaged files' edits were said to be lost; any other failure keeps the editor
            // open.
            return !cancelled && result.failed == result.damaged;
        }
        case 1: return true;
        default: return false;
    }
}

void qvl_CEditorFrame::OnClose(wxCloseEvent& event) {
    // The work under way holds the document; the window stays until it is over.
    if (m_working && event.CanVeto()) {
        event.Veto();
        return;
    }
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
    for (int32_t i = 0; i < msg.m_infos.GetCount(); ++i)
        report.infos.push_back(Std(msg.m_infos.RefAt(i)));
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
    if (report.object.empty() && shown >= 0)
        report.object = m_project.ObjectAt(std::size_t(shown)).name;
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
    if (m_exitWhenShown && !ExitWhenShown(event)) return;
    if (m_showFirstPending) ShowFirstIfOnScreen();
    if (m_layoutFile.empty()) return;
    const std::string layout = qvl_EditorDescribeLayout(*this);
    if (layout == m_layoutWritten) return;
    std::string error;
    if (qvl_EditorWriteFileAtomic(m_layoutFile, layout, error)) m_layoutWritten = layout;
}

bool qvl_CEditorFrame::ExitWhenShown(wxIdleEvent& event) {
    // Mapping the window comes from the X server, with no event of ours
    // after it: the idle time is asked for again until it is on screen.
    if (!IsShownOnScreen()) {
        event.RequestMore();
        return false;
    }
    if (m_exitAfterPanel && m_showFirstPending) {
        ShowFirstIfOnScreen();
        if (m_showFirstPending) return true;
    }
    // The start-up benchmark times the editor to this line.
    m_exitWhenShown = false;
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    Close(true);
    // The window goes at the next idle time; nothing else would bring one.
    event.RequestMore();
    return false;
}

void qvl_CEditorFrame::ShowFirstIfOnScreen() {
    if (!IsShownOnScreen()) {
        // Nothing may bring an idle event once the window is mapped: a timer
        // looks again, without spinning while the window stays off screen.
        if (!m_showFirstTimer.IsRunning()) m_showFirstTimer.Start(20);
        return;
    }
    m_showFirstTimer.Stop();
    m_showFirstPending = false;
    if (m_owner.GetShown() < 0 && m_project.ObjectCount() > 0) ShowObject(0);
}
