// The editor's main window: the project's objects on the left, the shown
// object's property panel on the right, the message pane below.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "qvl_editor_env.h"
#include "qvl_editor_filter.h"
#include "qvl_editor_msgpane.h"
#include "qvl_editor_owner.h"
#include "qvl_editor_project.h"
#include "qvl_editor_props.h"
#include "quorvel/comp.h"

// The object list: a virtual report list that asks the project for the rows
// it draws, so that filling it takes the same time for any number of objects
// (a plain list measures the text of every row as it is inserted). Its rows
// are the objects the filter lets through, in the project's order.
class qvl_CEditorObjectList : public wxListCtrl {
public:
    // The column that marks the objects of a damaged file.
    static constexpr int kStateColumn = 2;

    qvl_CEditorObjectList(wxWindow* parent, wxWindowID id, const qvl_CEditorProject& project);
    // Shows the project's objects that the filter lets through, none selected.
    void Fill();
    // Filters by text (see qvl_CEditorObjectFilter) and shows the rows, none selected.
    void SetFilter(const std::string& text);
    const qvl_CEditorObjectFilter& GetFilter() const noexcept { return m_filter; }
    // The object a row shows, and the row of an object (-1: filtered out).
    std::size_t ObjectAtRow(long row) const { return m_filter.ObjectAtRow(std::size_t(row)); }
    long RowOfObject(int object) const {
        return object < 0 ? -1 : m_filter.RowOfObject(std::size_t(object));
    }

protected:
    wxString OnGetItemText(long item, long column) const override;
    // Objects of a damaged file are drawn in red.
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    // Shows the filter's rows afresh.
    void ShowRows();

    const qvl_CEditorProject& m_project;
    qvl_CEditorObjectFilter m_filter;
    mutable wxItemAttr m_damagedAttr;
};

// A question the editor asks before it drops or overwrites anything: the
// answers are the dialog's buttons in order (two or three).
struct qvl_CEditorQuestion {
    wxString title;
    wxString text;
    std::vector<wxString> answers;
    std::size_t defaultAnswer = 0;
};

class qvl_CEditorFrame : public wxFrame, public qvl_CEditorMsgSink {
public:
    // suppl makes the components, asked with componentTag.
    qvl_CEditorFrame(qvl_CCompSuppl* suppl, const qvl_CUtilStr& componentTag);
    ~qvl_CEditorFrame() override;

    // Reads the project folder and lists its objects; false with a sentence
    // in error when the folder cannot be used (the frame then shows nothing).
    // The first object is shown at once, or with showFirst false once the
    // window is on screen (see ShowFirstWhenOnScreen).
    bool OpenProject(const std::string& dir, std::string& error, bool showFirst = true);
    // The first object's property panel is built at the first idle time with
    // the window on screen, unless an object was shown before: the editor's
    // start puts the window up first.
    void ShowFirstWhenOnScreen() { m_showFirstPending = true; }
    // Shows the object at index in the property panel (-1: none).
    void ShowObject(int index);
    // Commits open edits and writes every changed file. False when a file
    // could not be written (it is reported).
    bool SaveProject();
    // Reads the files again, dropping unsaved changes, and shows the same
    // object again when it is still there.
    void ReloadProject();
    // Edit > Undo and Redo: puts the data of the changed object back as it
    // was before the last step (after the next one), shows that object with
    // its restored data and sets the title's mark by what is now unsaved.
    // False when there was nothing to undo or redo.
    bool UndoStep();
    bool RedoStep();

    void MsgShow(const qvl_CUtilMsg& msg) override;
    // Shows the place a report points at: its object, then its control.
    bool JumpToReport(const qvl_CEditorReport& report);

    qvl_CEditorProject& GetProject() noexcept { return m_project; }
    qvl_CEditorEnv& GetEnv() noexcept { return m_env; }
    qvl_CEditorOwner& GetOwner() noexcept { return m_owner; }
    qvl_CEditorPropPanel* GetProps() const noexcept { return m_props; }
    qvl_CEditorMsgPane* GetMessages() const noexcept { return m_messages; }
    qvl_CEditorObjectList* GetObjectList() const noexcept { return m_objects; }
    // The box above the object list that narrows it (Edit > Find, Ctrl+F).
    wxTextCtrl* GetFilterBox() const noexcept { return m_filterBox; }
    // The window title for the project's state: "qvl_editor: NAME", and " *"
    // after it while there are unsaved changes.
    wxString MakeTitle() const;

    static constexpr int kIdReload = wxID_HIGHEST + 1;
    // The column of the object list that says an object comes from a damaged file.
    static constexpr int kStateColumn = qvl_CEditorObjectList::kStateColumn;

    // Asks the user; answers the index of the answer chosen, or -1 when the
    // dialog was closed without one. A message box unless a seam is set:
    // tests answer the questions through it.
    int Ask(const qvl_CEditorQuestion& question);
    static std::function<int(const qvl_CEditorQuestion&)> s_askSeam;

private:
    void BuildMenu();
    // Edit > Find: an item of its own, so that the Edit menu can grow apart.
    void AddFindItem(wxMenuBar* bar);
    void FillObjectList();
    // Selects the shown object's row, when the filter shows it; else none.
    void SelectShownRow();
    void OnFind(wxCommandEvent& event);
    void OnFilterText(wxCommandEvent& event);
    void OnFilterKey(wxKeyEvent& event);
    void UpdateState();
    bool AskToSave();
    // Asks about each file to be saved that changed on disk since it was
    // read; false when the user cancelled the save.
    bool ResolveDiskChanges();
    // Takes the shown object off the panel before its tree is replaced;
    // answers its name, to show it again, or "" when none was shown.
    std::string PutAwayShown();
    void ReloadOneFile(std::size_t fileIndex);
    qvl_CEditorProject::SaveResult SaveAll(bool& cancelled);

    // While one lives, the project's load or save shows its progress (after
    // half a second) and the frame's commands do nothing.
    struct WorkScope;

    bool MoveInHistory(bool redo);
    // What a change the owner is told of (by dep) came from: the shown
    // component, and whether it is typed into a text field.
    qvl_CEditorOwner::ChangeKind DescribeChange(qvl_CGuiInterfDep* dep) const;
    void UpdateHistoryMenu();

    void OnSave(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnReload(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnObjectSelected(wxListEvent& event);
    void OnIdle(wxIdleEvent& event);
    // Says "shown" and closes when the window is on screen (the first
    // object's panel built too, when asked); false when the idle time
    // should go no further.
    bool ExitWhenShown(wxIdleEvent& event);
    void ShowFirstIfOnScreen();

    // Declared first: the components of the panel use them until the frame
    // releases them in its destructor.
    qvl_CEditorProject m_project;
    qvl_CEditorEnv m_env;
    qvl_CEditorOwner m_owner;

    qvl_CEditorObjectList* m_objects = nullptr;
    wxTextCtrl* m_filterBox = nullptr;
    wxStaticText* m_header = nullptr;
    qvl_CEditorPropPanel* m_props = nullptr;
    qvl_CEditorMsgPane* m_messages = nullptr;
    bool m_filling = false;  // the object list is being filled: selections are not the user's
    // The project is being read: its reports are about the files coming in,
    // not about the data they replace, so they are not looked up in it.
    bool m_reading = false;
    // A load or a save is under way: the progress dialog's steps let the
    // toolkit run events, and no command may start in the middle of it.
    bool m_working = false;
    std::string
        m_layoutFile;  // QVL_EDITOR_LAYOUT: where the layout is written for scripted driving
    std::string m_layoutWritten;
    // QVL_EDITOR_EXIT_WHEN_SHOWN: say "shown" on standard output at the first
    // idle time with the window on screen, and close (the start-up benchmark);
    // with the value "panel", once the first object's panel is built as well.
    bool m_exitWhenShown = false;
    bool m_exitAfterPanel = false;
    bool m_showFirstPending = false;
    wxTimer m_showFirstTimer;

    wxDECLARE_EVENT_TABLE();
};
