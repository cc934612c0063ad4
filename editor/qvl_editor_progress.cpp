#include "qvl_editor_progress.h"

#include <chrono>
#include <climits>

std::function<long long()> qvl_CEditorProgress::s_clockSeam;
std::function<void(wxProgressDialog&)> qvl_CEditorProgress::s_stepSeam;

qvl_CEditorProgress::qvl_CEditorProgress(wxWindow* parent, const wxString& title,
                                         const wxString& message)
    : m_parent(parent), m_title(title), m_message(message), m_start(Now()) {}

qvl_CEditorProgress::~qvl_CEditorProgress() = default;

long long qvl_CEditorProgress::Now() const {
    if (s_clockSeam) return s_clockSeam();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void qvl_CEditorProgress::Step(std::size_t done, std::size_t total) {
    if (total == 0) return;
    // The gauge's range is an int.
    const int range = total > std::size_t(INT_MAX) ? INT_MAX : int(total);
    const int value = int(double(done) / double(total) * range);
    // The work is over: the dialog goes with this object, right after.
    if (done >= total) return;
    if (!m_dialog) {
        // Nothing to show for work that has not been long.
        if (Now() - m_start < kDelayMs) return;
        m_dialog = std::make_unique<wxProgressDialog>(m_title, m_message, range, m_parent,
                                                      wxPD_APP_MODAL | wxPD_SMOOTH);
    }
    m_dialog->Update(value);
    if (s_stepSeam) s_stepSeam(*m_dialog);
}
