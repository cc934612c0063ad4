/*
 * Shows reports as rows of a two-column list and keeps the full reports in a vector of the same
 * order, so that an activated row leads back to its report and on to the callback.
 */
#include "qvl_editor_msgpane.h"

namespace {
wxString Wx(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }
}  // namespace

qvl_CEditorMsgPane::qvl_CEditorMsgPane(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL,
                 wxDefaultValidator, "qvl_messages") {
    AppendColumn("Report", wxLIST_FORMAT_LEFT, 640);
    AppendColumn("Where", wxLIST_FORMAT_LEFT, 260);
}

wxBEGIN_EVENT_TABLE(qvl_CEditorMsgPane, wxListCtrl)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, qvl_CEditorMsgPane::OnActivated)
wxEND_EVENT_TABLE()

qvl_CEditorMsgPane::~qvl_CEditorMsgPane() = default;

void qvl_CEditorMsgPane::Append(qvl_CEditorReport report) {
    // Row and vector entry are removed together, which keeps row N showing report N: at 1000
    // reports, the old row 1 becomes row 0 in both.
    if (m_reports.size() >= kMaxReports) {
        DeleteItem(0);
        m_reports.erase(m_reports.begin());
    }
    const long row = InsertItem(GetItemCount(), Wx(report.text));
    // Only the first info is shown; the rest stay in the stored report.
    SetItem(row, 1, report.infos.empty() ? wxString() : Wx(report.infos.front()));
    EnsureVisible(row);
    m_reports.push_back(std::move(report));
}

void qvl_CEditorMsgPane::OnActivated(wxListEvent& event) {
    const long row = event.GetIndex();
    if (row < 0 || std::size_t(row) >= m_reports.size() || !m_onActivate) return;
    // A copy: showing the place may add reports, and the list may then move.
    const qvl_CEditorReport report = m_reports[std::size_t(row)];
    m_onActivate(report);
}
