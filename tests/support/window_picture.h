// Pictures of top-level windows for the documentation, read from the
// window's own surface. (Reading the screen through wxScreenDC leaves GTK 3
// under Xvfb unable to show later dialogs of the same process.)
#pragma once
#include <string>

class wxWindow;

namespace qvl_test {

// Saves the top-level window of window as PNG; true when written.
bool SaveWindowPicture(wxWindow* window, const std::string& path);
// Whether the PNG at path shows more than one colour (a drawn window).
bool PictureHasContent(const std::string& path);

}  // namespace qvl_test
