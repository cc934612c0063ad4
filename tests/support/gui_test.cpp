/*
 * Gives window tests a real frame on the screen and a way to run the event loop from straight-line
 * test code. Pump handles events for a given time, and the frame, WaitFor and SaveScreenshot rely
 * on it to let the toolkit catch up. Screenshots are copied from the screen itself, so whatever
 * covers the window shows up in them.
 */
#include "gui_test.h"

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>

namespace qvl_test {

TestFrame::TestFrame()
    : wxFrame(nullptr, wxID_ANY, "qvl test frame", wxPoint(20, 20), wxSize(640, 480)) {
    m_panel = new wxPanel(this);
    m_sizer = new wxBoxSizer(wxHORIZONTAL);
    // The panel owns the sizer from here on, and the frame owns the panel, so the destructor has
    // nothing to delete.
    m_panel->SetSizer(m_sizer);
    Show();
    Raise();
    Pump(50);
}

TestFrame::~TestFrame() = default;

void TestFrame::Settle() {
    m_panel->Layout();
    Layout();
    Refresh();
    Update();
    Pump(50);
}

void Pump(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // One round runs even when ms is 0. With no active event loop, only pending events and idle
    // work are handled.
    do {
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxEventLoopBase* loop = wxEventLoopBase::GetActive();
            while (loop && loop->Pending()) loop->Dispatch();
            wxTheApp->ProcessIdle();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < until);
}

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        // The last check catches a condition that came true since the previous one, so pred must
        // tolerate repeated calls.
        if (std::chrono::steady_clock::now() >= until) return pred();
        Pump(10);
    }
    return true;
}

bool SaveScreenshot(wxWindow* window, const char* path) {
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top) top = window;
    top->Raise();
    Pump(100);
    return SaveScreenshotAsIs(top, path);
}

bool SaveScreenshotAsIs(wxWindow* window, const char* path) {
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top) top = window;
    const wxRect rect = top->GetScreenRect();
    wxScreenDC screen;
    wxBitmap bmp(rect.width, rect.height);
    wxMemoryDC mem(bmp);
    mem.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    // The bitmap is released from the memory DC before it is converted to an image.
    mem.SelectObject(wxNullBitmap);
    return bmp.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG);
}

}  // namespace qvl_test
