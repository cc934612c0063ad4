// Real windows for tests: a shown frame with a panel that has a sizer (the
// components need their parent's sizer), and ways to let the toolkit run.
#pragma once
#include <functional>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace qvl_test {

class TestFrame : public wxFrame {
public:
    TestFrame();
    ~TestFrame() override;
    wxPanel* Panel() const { return m_panel; }
    wxSizer* Sizer() const { return m_sizer; }
    // Lays out after controls were added and lets the toolkit draw them.
    void Settle();
    // The panel's first child of type T, or null.
    template <class T>
    T* Find() const {
        for (wxWindow* child : m_panel->GetChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

private:
    wxPanel* m_panel;
    wxBoxSizer* m_sizer;
};

// Processes pending toolkit events for about ms milliseconds.
void Pump(int ms = 30);
// Pumps until pred holds or timeoutMs passed; answers pred's last value.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 3000);
// Saves a screenshot of window (client area and frame) as PNG.
bool SaveScreenshot(wxWindow* window, const char* path);
// The same as the screen shows it now, without raising the window or letting
// the toolkit run: usable inside a modal loop, with a menu open.
bool SaveScreenshotAsIs(wxWindow* window, const char* path);

}  // namespace qvl_test
