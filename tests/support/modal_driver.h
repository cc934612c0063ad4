// Drives a real modal dialog from inside its own modal loop: a timer finds
// the dialog once it is shown and hands it to the test; a second timer ends
// a dialog that is still open after a while, so that a failing test cannot
// hang.
#pragma once
#include <functional>

#include <wx/dialog.h>
#include <wx/timer.h>

namespace qvl_test {

class ModalDriver {
public:
    // act runs once, inside the modal loop of the first modal dialog shown.
    explicit ModalDriver(std::function<void(wxDialog&)> act, int giveUpMs = 5000);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    bool Acted() const { return m_acted; }
    // True when the dialog had to be ended for want of an answer.
    bool GaveUp() const { return m_gaveUp; }

    static wxDialog* FindModalDialog();

private:
    void OnLook(wxTimerEvent&);
    void OnGiveUp(wxTimerEvent&);

    std::function<void(wxDialog&)> m_act;
    wxTimer m_look;
    wxTimer m_giveUp;
    bool m_acted = false;
    bool m_gaveUp = false;
};

}  // namespace qvl_test
