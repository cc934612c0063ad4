#include "quorvel/gui_util.h"

#include <memory>

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The standard keys, one table for the accelerators and the keys the menu
// items show, so that the two always agree.
struct StdKey {
    int flags;
    int keyCode;
    int cmd;
};

constexpr StdKey kStdKeys[] = {
    {wxACCEL_CTRL, 'C', CtxCmdCopy},
    {wxACCEL_CTRL, 'X', CtxCmdCut},
    {wxACCEL_CTRL, 'V', CtxCmdPasteAfter},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'V', CtxCmdPasteBefore},
    {wxACCEL_NORMAL, WXK_INSERT, CtxCmdNewAfter},
    {wxACCEL_SHIFT, WXK_INSERT, CtxCmdNewBefore},
    {wxACCEL_NORMAL, WXK_DELETE, CtxCmdDelete},
    {wxACCEL_NORMAL, WXK_F2, CtxCmdEdit},
    {wxACCEL_SHIFT, WXK_F10, CtxCmdPopup},
};

// The item with its key after a tab, written by the toolkit so that the
// menu reads it back as that very key; an item without a key gets none.
void AppendStdItem(wxMenu* menu, int cmd, const wxString& label) {
    for (const StdKey& key : kStdKeys) {
        if (key.cmd != cmd) continue;
        menu->Append(cmd, label + '\t' + wxAcceleratorEntry(key.flags, key.keyCode).ToString());
        return;
    }
    menu->Append(cmd, label);
}

// Enter ends the combo-box dialog with OK. A completing combo is made
// without wxTE_PROCESS_ENTER: wxGTK turns that flag off while the
// completion's popup is shown, so that the popup takes Enter, and does not
// always turn it back on when the popup goes (the dialog would then ignore
// Enter for good). Here an Enter confirms once the toolkit is done with it,
// unless it changed the text: that Enter was the completion's, putting the
// chosen name into the text.
void ConfirmOnEnterNotTakenByCompletion(wxDialog& dlg, wxComboBox& combo) {
    auto changes = std::make_shared<int>(0);
    combo.Bind(wxEVT_TEXT, [changes](wxCommandEvent& event) {
        ++*changes;
        event.Skip();
    });
    combo.Bind(wxEVT_CHAR, [&dlg, changes](wxKeyEvent& event) {
        event.Skip();
        const int key = event.GetKeyCode();
        if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) return;
        const int before = *changes;
        // Pending calls go with the dialog, should it end first.
        dlg.CallAfter([&dlg, changes, before] {
            if (*changes == before && dlg.IsModal()) dlg.EndModal(wxID_OK);
        });
    });
}

}  // namespace

// ---- help button ----------------------------------------------------------

qvl_CGuiUtilHelpButton::qvl_CGuiUtilHelpButton(wxWindow* parent, qvl_CGuiInterfEnv* env,
                                               const qvl_CUtilStr& helpText,
                                               const qvl_CUtilStr& helpInfo)
    : wxButton(parent, wxID_ANY, "?", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
      m_helpText(helpText),
      m_helpInfo(helpInfo) {
    m_env.Set(env);
    if (!helpText.IsEmpty()) SetToolTip(qvl_GuiInterfWxStrOfEngStr(helpText));
    Bind(wxEVT_BUTTON, &qvl_CGuiUtilHelpButton::OnPress, this);
}

qvl_CGuiUtilHelpButton::~qvl_CGuiUtilHelpButton() = default;

void qvl_CGuiUtilHelpButton::OnPress(wxCommandEvent&) { ShowHelp(); }

void qvl_CGuiUtilHelpButton::ShowHelp() {
    if (m_env) m_env->EnvShowHelp(GetParent(), m_helpText, m_helpInfo);
}

// ---- context menu ---------------------------------------------------------

qvl_CGuiUtilCtxMenu::PopupSeam qvl_CGuiUtilCtxMenu::s_popupSeam = nullptr;

qvl_CGuiUtilCtxMenu::qvl_CGuiUtilCtxMenu() = default;
qvl_CGuiUtilCtxMenu::~qvl_CGuiUtilCtxMenu() = default;

void qvl_CGuiUtilCtxMenu::AppendEdit(qvl_CGuiInterfEnv*, wxMenu* menu) {
    AppendStdItem(menu, CtxCmdEdit, "&Edit");
}

void qvl_CGuiUtilCtxMenu::AppendListBasic(qvl_CGuiInterfEnv*, wxMenu* menu) {
    menu->AppendSeparator();
    AppendStdItem(menu, CtxCmdCopy, "&Copy");
    AppendStdItem(menu, CtxCmdCut, "Cu&t");
    AppendStdItem(menu, CtxCmdPasteBefore, "Paste &before");
    AppendStdItem(menu, CtxCmdPasteAfter, "&Paste after");
    AppendStdItem(menu, CtxCmdDelete, "&Delete");
    AppendStdItem(menu, CtxCmdClipClear, "C&lear clipboard");
}

void qvl_CGuiUtilCtxMenu::AppendListNew(qvl_CGuiInterfEnv*, wxMenu* menu) {
    menu->AppendSeparator();
    AppendStdItem(menu, CtxCmdNewBefore, "&New before");
    AppendStdItem(menu, CtxCmdNewAfter, "New &after");
}

int qvl_CGuiUtilCtxMenu::Popup(wxWindow* window, const wxPoint& point) {
    if (s_popupSeam) return s_popupSeam(*this, window, point);
    if (!window) return kDismissed;
    const int id = window->GetPopupMenuSelectionFromUser(*this, point);
    return id == wxID_NONE ? kDismissed : id;
}

// ---- combo-box dialog -----------------------------------------------------

qvl_CGuiUtilStdDlg::ComboBoxSeam qvl_CGuiUtilStdDlg::s_comboBoxSeam = nullptr;

bool qvl_CGuiUtilStdDlg::DoComboBoxDlg(wxWindow* parent, qvl_CUtilStr& value,
                                       const qvl_CUtilArray<qvl_CUtilStr>& choices,
                                       const qvl_CUtilStr& title, const qvl_CUtilStr& prompt) {
    return DoComboBoxDlg(parent, value, choices, title, prompt, false);
}

bool qvl_CGuiUtilStdDlg::DoComboBoxDlg(wxWindow* parent, qvl_CUtilStr& value,
                                       const qvl_CUtilArray<qvl_CUtilStr>& choices,
                                       const qvl_CUtilStr& title, const qvl_CUtilStr& prompt,
                                       bool complete) {
    if (s_comboBoxSeam) return s_comboBoxSeam(parent, value, choices, title, prompt);

    wxDialog dlg(parent, wxID_ANY, qvl_GuiInterfWxStrOfEngStr(title), wxDefaultPosition,
                 wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxArrayString items;
    items.reserve(std::size_t(choices.GetCount()));
    for (int32_t i = 0; i < choices.GetCount(); ++i)
        items.Add(qvl_GuiInterfWxStrOfEngStr(choices.RefAt(i)));
    auto* combo = new wxComboBox(
        &dlg, wxID_ANY, qvl_GuiInterfWxStrOfEngStr(value), wxDefaultPosition, wxSize(320, -1),
        items, complete ? 0 : wxTE_PROCESS_ENTER, wxDefaultValidator, "qvl_combo_dialog_value");
    if (complete) {
        // The same items feed the completion: the dialog lives for one
        // answer, so they are handed over once, not at each keystroke.
        combo->AutoComplete(items);
        ConfirmOnEnterNotTakenByCompletion(dlg, *combo);
    } else {
        combo->Bind(wxEVT_TEXT_ENTER, [&dlg](wxCommandEvent&) { dlg.EndModal(wxID_OK); });
    }

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(&dlg, wxID_ANY, qvl_GuiInterfWxStrOfEngStr(prompt)), 0, wxALL, 8);
    top->Add(combo, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
    top->Add(dlg.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
    dlg.SetSizerAndFit(top);
    dlg.SetEscapeId(wxID_CANCEL);
    combo->SetFocus();

    if (dlg.ShowModal() != wxID_OK) return false;
    value = qvl_GuiInterfEngStrOfWxStr(combo->GetValue());
    return true;
}

// ---- owner suspension -----------------------------------------------------

qvl_CGuiUtilSuspendOwn::qvl_CGuiUtilSuspendOwn(qvl_CUtilEye<qvl_CGuiInterfOwn>& owner)
    : m_ref(owner) {
    m_saved.Set(owner.Get());
    owner.Set(nullptr);
}

qvl_CGuiUtilSuspendOwn::~qvl_CGuiUtilSuspendOwn() {
    // A reference set anew while suspended keeps its new owner.
    if (m_ref.IsNull()) m_ref.Set(m_saved.Get());
}

// ---- standard accelerators ------------------------------------------------

void qvl_CGuiUtilAccel::AppendStdAccel(qvl_CUtilArray<wxAcceleratorEntry>& entries) {
    for (const StdKey& key : kStdKeys)
        entries.InsertBack(wxAcceleratorEntry(key.flags, key.keyCode, key.cmd));
}
