/*
 * One timer looks for a shown modal dialog every 50 ms, and a one-shot timer bounds the wait. The
 * constructor starts both, so the driver has to exist before the test opens its dialog, which
 * blocks the caller.
 */
#include "modal_driver.h"

#include <wx/toplevel.h>

namespace qvl_test {

ModalDriver::ModalDriver(std::function<void(wxDialog&)> act, int giveUpMs) : m_act(std::move(act)) {
    m_look.Bind(wxEVT_TIMER, &ModalDriver::OnLook, this);
    m_giveUp.Bind(wxEVT_TIMER, &ModalDriver::OnGiveUp, this);
    m_look.Start(50);
    m_giveUp.StartOnce(giveUpMs);
}

ModalDriver::~ModalDriver() {
    m_look.Stop();
    m_giveUp.Stop();
}

wxDialog* ModalDriver::FindModalDialog() {
    for (wxWindow* top : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(top);
        if (dialog && dialog->IsModal() && dialog->IsShownOnScreen()) return dialog;
    }
    return nullptr;
}

void ModalDriver::OnLook(wxTimerEvent&) {
    wxDialog* dialog = FindModalDialog();
    if (!dialog || m_acted) return;
    // Stopped and marked before act runs, since act may let further timer events through.
    m_look.Stop();
    m_acted = true;
    m_act(*dialog);
}

void ModalDriver::OnGiveUp(wxTimerEvent&) {
    m_look.Stop();
    if (wxDialog* dialog = FindModalDialog()) {
        m_gaveUp = true;
        dialog->EndModal(wxID_CANCEL);
    }
}

}  // namespace qvl_test
