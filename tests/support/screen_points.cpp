/*
 * Works out screen points for windows, grid cells and list lines, and sends real pointer clicks
 * there, calling Pump after the move and again after the click.
 */
#include "screen_points.h"

#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include "gui_test.h"

namespace qvl_test {

void ClickAt(const wxPoint& onScreen, wxMouseButton button) {
    wxUIActionSimulator sim;
    sim.MouseMove(onScreen);
    Pump(30);
    sim.MouseClick(button);
    Pump(60);
}

wxPoint MiddleOnScreen(const wxWindow& window) {
    return window.GetScreenRect().GetPosition() + window.GetSize() / 2;
}

wxPoint CellOnScreen(wxGrid& grid, int row, int col) {
    const wxRect r = grid.CellToRect(row, col);
    // CellToRect ignores scrolling, so the point is shifted by the scroll offset before it is
    // mapped from the cell window to the screen.
    return grid.GetGridWindow()->ClientToScreen(
        grid.CalcScrolledPosition(r.GetPosition() + wxPoint(6, r.height / 2)));
}

wxPoint LineOnScreen(wxListCtrl& list, long line) {
    wxRect r;
    list.GetItemRect(line, r);
    return list.ClientToScreen(r.GetPosition() + wxPoint(20, r.height / 2));
}

}  // namespace qvl_test
