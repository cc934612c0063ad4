// The toolkit side of the checks that need windows: starting wxWidgets in the
// check's own process, a hidden frame with a panel and a box sizer for a
// component to build into, and a way to let queued events run.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "qvl_validate_check.h"

class wxGUIEventLoop;
class wxEventLoopActivator;

namespace qvl_validate {

// Starts the toolkit (wxEntryStart; needs an X display) with an active event
// loop for its lifetime. A toolkit assertion is a failure of the check.
class Toolkit {
public:
    explicit Toolkit(CheckLog& log);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;
    bool Started() const { return m_started; }

private:
    bool m_started = false;
    std::unique_ptr<wxGUIEventLoop> m_loop;
    std::unique_ptr<wxEventLoopActivator> m_activate;
};

// Runs what is queued: toolkit events, pending wx events and deletions.
void Pump();

// A hidden frame holding a panel whose box sizer a component builds into.
class Stage {
public:
    Stage();
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    wxPanel* Panel() const { return m_panel; }
    wxSizer* Sizer() const { return m_sizer; }
    // The panel's children, in creation order.
    std::vector<wxWindow*> Children() const;
    // The first child of type T, or null.
    template <class T>
    T* Find() const {
        for (wxWindow* w : Children())
            if (T* t = dynamic_cast<T*>(w)) return t;
        return nullptr;
    }
    // Destroys the frame with everything in it, at once.
    void Destroy();

private:
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    wxBoxSizer* m_sizer = nullptr;
};

// The editing control a component of ident builds, by the shape of the data
// it edits (wxComboBox for one string, wxListCtrl for a string list, wxGrid
// for dispatch entries), found among the stage's children; null when there
// is none.
wxWindow* FindControl(const Stage& stage, const std::string& ident);
// What is wrong with the windows a component of ident built: help button,
// label and control, in that order, all in the sizer; empty when right.
std::string DescribeWrongWindows(const Stage& stage, const std::string& ident);

}  // namespace qvl_validate
