/*
 * Copies a top-level window's pixels through a memory bitmap into a PNG, and checks such a file
 * for more than one colour.
 */
#include "window_picture.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include "gui_test.h"

namespace qvl_test {

bool SaveWindowPicture(wxWindow* window, const std::string& path) {
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top) top = window;
    top->Update();
    Pump(50);
    const wxSize size = top->GetSize();
    wxWindowDC source(top);
    wxBitmap bitmap(size.x, size.y);
    wxMemoryDC target(bitmap);
    target.Blit(0, 0, size.x, size.y, &source, 0, 0);
    // The bitmap is released from the DC before its pixels are read for conversion.
    target.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG);
}

bool PictureHasContent(const std::string& path) {
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_PNG)) return false;
    const unsigned char* px = image.GetData();
    const size_t n = size_t(image.GetWidth()) * size_t(image.GetHeight());
    // Pixels take three bytes each and are compared with the first one, so a one-pixel picture
    // counts as having no content.
    for (size_t i = 1; i < n; ++i)
        if (px[3 * i] != px[0] || px[3 * i + 1] != px[1] || px[3 * i + 2] != px[2]) return true;
    return false;
}

}  // namespace qvl_test
