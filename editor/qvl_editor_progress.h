// Progress of a long load or save: the toolkit's progress dialog, shown only
// once the work has taken longer than a delay (half a second), so that
// quick work shows nothing. While it is up the dialog is application-modal:
// every other window is disabled, so no command of the editor runs in the
// middle of the work, and each step lets the toolkit repaint.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>

#include <wx/evtloop.h>
#include <wx/progdlg.h>
#include <wx/string.h>

class qvl_CEditorProgress {
public:
    // parent: the window the dialog belongs to; title and message are the dialog's.
    qvl_CEditorProgress(wxWindow* parent, const wxString& title, const wxString& message);
    ~qvl_CEditorProgress();
    qvl_CEditorProgress(const qvl_CEditorProgress&) = delete;
    qvl_CEditorProgress& operator=(const qvl_CEditorProgress&) = delete;

    // done of total steps are over. Shows the dialog when the delay has
    // passed and steps remain; moves it on while it is up.
    void Step(std::size_t done, std::size_t total);
    bool WasShown() const noexcept { return m_dialog != nullptr; }

    // How long work goes before the dialog shows, in milliseconds.
    static constexpr long kDelayMs = 500;
    // Milliseconds on a steady clock; tests set a clock of their own, so that
    // whether the dialog shows never hangs on the machine's speed.
    static std::function<long long()> s_clockSeam;
    // Called after each step while the dialog is up (tests look at the
    // windows then).
    static std::function<void(wxProgressDialog&)> s_stepSeam;

private:
    long long Now() const;

    wxWindow* m_parent;
    wxString m_title;
    wxString m_message;
    long long m_start;
    // The dialog's steps let the toolkit repaint, through the running event
    // loop; before the main loop runs (the first load) this one stands in.
    wxEventLoopGuarantor m_loop;
    std::unique_ptr<wxProgressDialog> m_dialog;
};
