// Where a user's pointer goes on the real screen: the middle of a window,
// a grid cell or a list line, and a real click there.
#pragma once
#include <wx/gdicmn.h>
#include <wx/mousestate.h>

class wxWindow;
class wxGrid;
class wxListCtrl;

namespace qvl_test {

// A real click of button at a point of the screen; lets the toolkit take it.
void ClickAt(const wxPoint& onScreen, wxMouseButton button = wxMOUSE_BTN_LEFT);
wxPoint MiddleOnScreen(const wxWindow& window);
// A point inside the cell, a little right of its left edge, where it is
// scrolled to now.
wxPoint CellOnScreen(wxGrid& grid, int row, int col);
// A point inside the line's text.
wxPoint LineOnScreen(wxListCtrl& list, long line);

}  // namespace qvl_test
