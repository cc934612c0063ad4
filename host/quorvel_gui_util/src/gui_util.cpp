#include "quorvel/gui_util.h"

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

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

void qvl_CGuiUtilHelpButton::OnPress(wxCommandEvent&) {
    if (m_env) m_env->EnvShowHelp(GetParent(), m_helpText, m_helpInfo);
}

// ---- context menu ---------------------------------------------------------

qvl_CGuiUtilCtxMenu::PopupSeam qvl_CGuiUtilCtxMenu::s_popupSeam = nullptr;

qvl_CGuiUtilCtxMenu::qvl_CGuiUtilCtxMenu() = default;
qvl_CGuiUtilCtxMenu::~qvl_CGuiUtilCtxMenu() = default;

void qvl_CGuiUtilCtxMenu::AppendEdit(qvl_CGuiInterfEnv*, wxMenu* menu) {
    menu->Append(CtxCmdEdit, "&Edit");
}

void qvl_CGuiUtilCtxMenu::AppendListBasic(qvl_CGuiInterfEnv*, wxMenu* menu) {
    menu->AppendSeparator();
    menu->Append(CtxCmdCopy, "&Copy");
    menu->Append(CtxCmdCut, "Cu&t");
    menu->Append(CtxCmdPasteBefore, "Paste &before");
    menu->Append(CtxCmdPasteAfter, "&Paste after");
    menu->Append(CtxCmdDelete, "&Delete");
    menu->Append(CtxCmdClipClear, "C&lear clipboard");
}

void qvl_CGuiUtilCtxMenu::AppendListNew(qvl_CGuiInterfEnv*, wxMenu* menu) {
    menu->AppendSeparator();
    menu->Append(CtxCmdNewBefore, "&New before");
    menu->Append(CtxCmdNewAfter, "New &after");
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
    if (s_comboBoxSeam) return s_comboBoxSeam(parent, value, choices, title, prompt);

    wxDialog dlg(parent, wxID_ANY, qvl_GuiInterfWxStrOfEngStr(title), wxDefaultPosition,
                 wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxArrayString items;
    items.reserve(std::size_t(choices.GetCount()));
    for (int32_t i = 0; i < choices.GetCount(); ++i)
        items.Add(qvl_GuiInterfWxStrOfEngStr(choices.RefAt(i)));
    auto* combo = new wxComboBox(&dlg, wxID_ANY, qvl_GuiInterfWxStrOfEngStr(value),
                                 wxDefaultPosition, wxSize(320, -1), items, wxTE_PROCESS_ENTER,
                                 wxDefaultValidator, "qvl_combo_dialog_value");
    combo->Bind(wxEVT_TEXT_ENTER, [&dlg](wxCommandEvent&) { dlg.EndModal(wxID_OK); });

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
    entries.InsertBack(wxAcceleratorEntry(wxACCEL_CTRL, 'C', CtxCmdCopy));
    entries.InsertBack(wxAcceleratorEntry(wxACCEL_CTRL, 'X', CtxCmdCut));
    entries.InsertBack(wxAcceleratorEntry(wxACCEL_CTRL, 'V', CtxCmdPasteAfter));
    entries.InsertBack(wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'V', CtxCmdPasteBefore));
    entries.InsertBack(wxAcceleratorEntry(wxACCEL_NORMAL, WXK_INSERT, CtxCmdNewAfter));
    entries.InsertBack(wxAcceleratorEntry(wxACCEL_SHIFT, WXK_INSERT, CtxCmdNewBefore));
    entries.InsertBack(wxAcceleratorEntry(wxACCEL_NORMAL, WXK_DELETE, CtxCmdDelete));
    entries.InsertBack(wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F2, CtxCmdEdit));
    entries.InsertBack(wxAcceleratorEntry(wxACCEL_SHIFT, WXK_F10, CtxCmdPopup));
}
