// quorvel_gui_util: the editor's standard pieces for property components:
// help button, context menu, combo-box dialog, owner suspension, accelerators.
// Modal pieces keep a seam (a replaceable function) so that tests can answer
// them without a person.
#pragma once
#include <wx/accel.h>
#include <wx/button.h>
#include <wx/menu.h>
#include "quorvel/gui_interf.h"
#include "quorvel/util_array.h"
#include "quorvel/util_eye.h"

// The context command ids of the standard menu items and accelerators.
enum qvl_EGuiUtilCtxCmd : int {
    CtxCmdPopup = 1,
    CtxCmdEdit = 9,
    CtxCmdClipClear = 11,
    CtxCmdCopy = 12,
    CtxCmdCut = 14,
    CtxCmdPasteBefore = 17,
    CtxCmdPasteAfter = 18,
    CtxCmdNewBefore = 20,
    CtxCmdNewAfter = 21,
    CtxCmdDelete = 22,
};

// A small "?" button that shows the help text through the environment when
// pressed; its tooltip is the help text. Owned by its parent window.
class QVL_API qvl_CGuiUtilHelpButton : public wxButton {
public:
    qvl_CGuiUtilHelpButton(wxWindow* parent, qvl_CGuiInterfEnv* env, const qvl_CUtilStr& helpText,
                           const qvl_CUtilStr& helpInfo);
    ~qvl_CGuiUtilHelpButton() override;

    const qvl_CUtilStr& GetHelpText() const noexcept { return m_helpText; }
    const qvl_CUtilStr& GetHelpInfo() const noexcept { return m_helpInfo; }
    // What a press does: the help text through the environment, shown over
    // the button's parent. For the editors' help key as well.
    void ShowHelp();

private:
    void OnPress(wxCommandEvent& event);

    qvl_CUtilEye<qvl_CGuiInterfEnv> m_env;
    qvl_CUtilStr m_helpText;
    qvl_CUtilStr m_helpInfo;
};

// A context menu of the editor's standard items.
class QVL_API qvl_CGuiUtilCtxMenu : public wxMenu {
public:
    qvl_CGuiUtilCtxMenu();
    ~qvl_CGuiUtilCtxMenu() override;

    // Edit (9).
    static void AppendEdit(qvl_CGuiInterfEnv* env, wxMenu* menu);
    // Copy (12), cut (14), paste before (17), paste after (18), delete (22),
    // clear clipboard (11).
    static void AppendListBasic(qvl_CGuiInterfEnv* env, wxMenu* menu);
    // New before (20), new after (21).
    static void AppendListNew(qvl_CGuiInterfEnv* env, wxMenu* menu);

    // Shows the menu modally at point of window and answers the chosen id;
    // a dismissed menu answers qvl_CGuiUtilCtxMenu::kDismissed.
    int Popup(wxWindow* window, const wxPoint& point);

    static constexpr int kDismissed = -3;  // wxID_NONE: no command has it

    // When set, Popup asks it instead of showing the menu.
    using PopupSeam = int (*)(qvl_CGuiUtilCtxMenu& menu, wxWindow* window, const wxPoint& point);
    static PopupSeam s_popupSeam;
};

struct QVL_API qvl_CGuiUtilStdDlg {
    // A modal dialog with prompt, an editable combo box holding choices in
    // the given order and starting from value, OK and Cancel. True and value
    // holding the text on OK; false (value unchanged) on cancel.
    static bool DoComboBoxDlg(wxWindow* parent, qvl_CUtilStr& value,
                              const qvl_CUtilArray<qvl_CUtilStr>& choices,
                              const qvl_CUtilStr& title, const qvl_CUtilStr& prompt);
    // The same; with complete, the combo's text entry also completes what is
    // typed from the choices (the toolkit's own completion, fed once).
    static bool DoComboBoxDlg(wxWindow* parent, qvl_CUtilStr& value,
                              const qvl_CUtilArray<qvl_CUtilStr>& choices,
                              const qvl_CUtilStr& title, const qvl_CUtilStr& prompt, bool complete);

    // When set, DoComboBoxDlg asks it instead of showing the dialog.
    using ComboBoxSeam = bool (*)(wxWindow* parent, qvl_CUtilStr& value,
                                  const qvl_CUtilArray<qvl_CUtilStr>& choices,
                                  const qvl_CUtilStr& title, const qvl_CUtilStr& prompt);
    static ComboBoxSeam s_comboBoxSeam;
};

// While it lives, the owner reference reads as absent, so nothing reaches
// the owner; afterwards it refers to the owner again (unless the owner was
// destroyed meanwhile, or the reference was set anew). Guards nest.
class QVL_API qvl_CGuiUtilSuspendOwn {
public:
    explicit qvl_CGuiUtilSuspendOwn(qvl_CUtilEye<qvl_CGuiInterfOwn>& owner);
    ~qvl_CGuiUtilSuspendOwn();
    qvl_CGuiUtilSuspendOwn(const qvl_CGuiUtilSuspendOwn&) = delete;
    qvl_CGuiUtilSuspendOwn& operator=(const qvl_CGuiUtilSuspendOwn&) = delete;

private:
    qvl_CUtilEye<qvl_CGuiInterfOwn>& m_ref;
    qvl_CUtilEye<qvl_CGuiInterfOwn> m_saved;
};

struct QVL_API qvl_CGuiUtilAccel {
    // Appends the standard accelerators; their ids are the context command ids.
    static void AppendStdAccel(qvl_CUtilArray<wxAcceleratorEntry>& entries);
};
