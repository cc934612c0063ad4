/*
 * Two static functions stand in for the combo-box dialog and the context menu: the constructor
 * puts them into the host's seam pointers and the destructor clears those. Each call finds the
 * living ModalAnswers through s_current, records what it was given, then takes the front entry of
 * a queue the test filled beforehand. Dialogs and menus have separate queues, so only the order
 * within one kind matters.
 */
#include "modal_answers.h"

#include <wx/uiaction.h>

#include "gui_test.h"
#include "quorvel/gui_util.h"
#include "recording_env.h"

namespace qvl_test {

// The seam functions are static and get no context argument, so they find their instance here. One
// instance may live at a time, since any destructor nulls this.
ModalAnswers* ModalAnswers::s_current = nullptr;

struct ModalAnswersSeams {
    static bool Dialog(wxWindow* parent, qvl_CUtilStr& value,
                       const qvl_CUtilArray<qvl_CUtilStr>& choices, const qvl_CUtilStr& title,
                       const qvl_CUtilStr& prompt) {
        ModalAnswers* self = ModalAnswers::s_current;
        DialogCall call;
        call.parent = parent;
        call.value = Std(value);
        for (int32_t i = 0; i < choices.GetCount(); ++i)
            call.choices.push_back(Std(choices.RefAt(i)));
        call.title = Std(title);
        call.prompt = Std(prompt);
        // Recorded before an answer is looked up, so a cancelled dialog is listed too, with its
        // starting value.
        self->dialogs.push_back(call);
        if (self->m_answers.empty()) return false;
        const ModalAnswers::Answer answer = self->m_answers.front();
        self->m_answers.pop_front();
        if (!answer.confirm) return false;
        if (!answer.unchanged) value = qvl_CUtilStr(answer.text.data(), answer.text.size());
        return true;
    }

    static int Popup(qvl_CGuiUtilCtxMenu& menu, wxWindow* window, const wxPoint& point) {
        ModalAnswers* self = ModalAnswers::s_current;
        PopupCall call;
        call.window = window;
        call.point = point;
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            // Skipped for ids and labels alike, so the same index names the same item in both.
            if (item->IsSeparator()) continue;
            call.ids.push_back(item->GetId());
            call.labels.push_back(item->GetItemLabel().utf8_string());
            if (!item->IsEnabled()) call.disabled.push_back(item->GetId());
        }
        if (self->selection) call.selected = self->selection();
        self->popups.push_back(call);
        if (self->rightHeld) {
            // Cleared before the pump, whose handlers may come back here and would release the
            // button twice.
            self->rightHeld = false;
            wxUIActionSimulator().MouseUp(wxMOUSE_BTN_RIGHT);
            Pump(20);
        }
        if (self->m_choices.empty()) return qvl_CGuiUtilCtxMenu::kDismissed;
        const int id = self->m_choices.front();
        self->m_choices.pop_front();
        return id;
    }
};

ModalAnswers::ModalAnswers() {
    s_current = this;
    qvl_CGuiUtilStdDlg::s_comboBoxSeam = &ModalAnswersSeams::Dialog;
    qvl_CGuiUtilCtxMenu::s_popupSeam = &ModalAnswersSeams::Popup;
}

ModalAnswers::~ModalAnswers() {
    qvl_CGuiUtilStdDlg::s_comboBoxSeam = nullptr;
    qvl_CGuiUtilCtxMenu::s_popupSeam = nullptr;
    s_current = nullptr;
}

void ModalAnswers::Confirm(const std::string& text) { m_answers.push_back({true, false, text}); }
void ModalAnswers::ConfirmUnchanged() { m_answers.push_back({true, true, {}}); }
void ModalAnswers::Cancel() { m_answers.push_back({false, false, {}}); }
void ModalAnswers::Choose(int id) { m_choices.push_back(id); }

}  // namespace qvl_test
