// The message pane: every report of the host's calls and the components, with
// its rendered text and where it points. Activating a report (double-click,
// Enter) asks the editor to show the place it points at.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <wx/listctrl.h>

struct qvl_CEditorReport {
    std::string text;                // rendered: placeholders filled
    std::vector<std::string> infos;  // the record's infos, the context first
    std::string object;              // the object the report is about, or ""
    std::vector<std::string> jump;   // the infos to look for, best first
};

class qvl_CEditorMsgPane : public wxListCtrl {
public:
    explicit qvl_CEditorMsgPane(wxWindow* parent);
    ~qvl_CEditorMsgPane() override;

    // Keeps the newest kMaxReports reports.
    void Append(qvl_CEditorReport report);
    static constexpr std::size_t kMaxReports = 1000;
    std::size_t ReportCount() const noexcept { return m_reports.size(); }
    const qvl_CEditorReport& ReportAt(std::size_t index) const { return m_reports.at(index); }

    void SetOnActivate(std::function<void(const qvl_CEditorReport&)> onActivate) {
        m_onActivate = std::move(onActivate);
    }

private:
    void OnActivated(wxListEvent& event);

    std::vector<qvl_CEditorReport> m_reports;
    std::function<void(const qvl_CEditorReport&)> m_onActivate;

    wxDECLARE_EVENT_TABLE();
};
