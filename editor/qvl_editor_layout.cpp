/*
 * Builds a text snapshot of the editor's windows, with rectangles in screen pixels, by asking the
 * live controls each time and keeping nothing between calls. One function walks the frame from
 * title to focus and hands lists, grids and the focused window to the helpers, which append to the
 * same stream. The index of a property in the panel's shown list ties its part, cell, grid, text
 * and item lines together, so those passes must go over the same list.
 */
#include "qvl_editor_layout.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/statusbr.h>

#include "qvl_editor_frame.h"

namespace {

void Rect(std::ostringstream& out, const wxRect& r) {
    out << r.x << ' ' << r.y << ' ' << r.width << ' ' << r.height;
}

// The rows of a report-view list that are inside its client area.
void ListRows(std::ostringstream& out, const char* kind, wxListCtrl* list,
              const std::function<std::string(long)>& suffix) {
    // Item rectangles come in client coordinates, so the client area is placed at 0,0 to compare
    // with them.
    const wxRect client(wxPoint(0, 0), list->GetClientSize());
    // Only the rows from the top one to a page below it can be in view.
    const long first = std::max(0L, list->GetTopItem());
    // The page count covers whole rows only, so two more allow for cut-off ones: with top row 10,
    // 20 per page and 100 items, rows 10 to 31 are tried. The intersection test below drops those
    // out of view.
    const long last = std::min<long>(list->GetItemCount(), first + list->GetCountPerPage() + 2);
    for (long row = first; row < last; ++row) {
        wxRect r;
        if (!list->GetItemRect(row, r) || !client.Intersects(r)) continue;
        // Converted only after the intersection test, which needs client coordinates.
        r.SetPosition(list->ClientToScreen(r.GetPosition()));
        out << kind << ' ' << row << ' ';
        Rect(out, r);
        out << suffix(row) << '\n';
    }
}

// The cells of a grid control, so that a script can click into one.
void GridCells(std::ostringstream& out, std::size_t prop, wxGrid* grid) {
    // The cells are drawn in a child window of the grid, beside the row and column labels, so
    // screen positions must be taken from that child.
    wxWindow* cells = grid->GetGridWindow();
    if (!cells) return;
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        for (int col = 0; col < grid->GetNumberCols(); ++col) {
            wxRect r = grid->CellToRect(row, col);
            // CellToRect ignores scrolling, so the scroll offset is applied before the conversion
            // to the screen. Cells scrolled out of view are written too, with rectangles outside
            // the visible part.
            r.SetPosition(cells->ClientToScreen(grid->CalcScrolledPosition(r.GetPosition())));
            out << "cell " << prop << ' ' << row << ' ' << col << ' ';
            Rect(out, r);
            out << '\n';
        }
    }
}

// A text as the rest of one line: a line break in it (a name may hold
// one) would start a line of its own.
std::string OneLine(const wxString& text) {
    // Each break character becomes one space, so "a\r\nb" is written with two spaces between the
    // letters.
    std::string line = text.utf8_string();
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line;
}

// Where a grid's cursor is and whether its cell editor is open:
// the keyboard acts there.
void GridState(std::ostringstream& out, std::size_t prop, wxGrid* grid) {
    out << "grid " << prop << ' ' << grid->GetNumberRows() << ' ' << grid->GetGridCursorRow() << ' '
        << grid->GetGridCursorCol() << ' ' << (grid->IsCellEditControlShown() ? 1 : 0) << '\n';
}

// Null from index 3 on; the callers then write "window" and the index, such as window3.
const char* PartName(std::size_t index) {
    static const char* const kParts[] = {"help", "label", "control"};
    return index < 3 ? kParts[index] : nullptr;
}

// Climbs the parent chain, starting with the window itself. A null ancestor is never matched,
// because the loop ends before comparing null, so a destroyed property window gives false.
bool IsWithin(wxWindow* window, wxWindow* ancestor) {
    for (; window; window = window->GetParent())
        if (window == ancestor) return true;
    return false;
}

// Which part of the window the focused window belongs to: a property's
// part (the control's own children count as the control) or a pane.
std::string FocusOwner(qvl_CEditorFrame& frame, wxWindow* focus) {
    // Property parts are tried before the panes, so "properties" is left for focus in the panel
    // outside every listed part.
    const std::vector<qvl_CEditorPropPanel::Shown>& props = frame.GetProps()->GetShown();
    for (std::size_t i = 0; i < props.size(); ++i) {
        for (std::size_t w = 0; w < props[i].windows.size(); ++w) {
            if (!IsWithin(focus, props[i].windows[w].get())) continue;
            const char* part = PartName(w);
            return "prop " + std::to_string(i) + ' ' +
                   (part ? std::string(part) : "window" + std::to_string(w));
        }
    }
    if (IsWithin(focus, frame.GetObjectList())) return "objects";
    if (IsWithin(focus, frame.GetFilterBox())) return "filter";
    if (IsWithin(focus, frame.GetMessages())) return "messages";
    if (IsWithin(focus, frame.GetProps())) return "properties";
    return "other";
}

}  // namespace

std::string qvl_EditorDescribeLayout(qvl_CEditorFrame& frame) {
    std::ostringstream out;
    out << "title " << frame.GetTitle().utf8_string() << '\n';
    // The index is negative while no object is shown, so it is tested before the cast to an
    // unsigned index.
    const int shown = frame.GetOwner().GetShown();
    out << "shown "
        << (shown >= 0 ? frame.GetProject().ObjectAt(std::size_t(shown)).name : std::string("-"))
        << '\n';

    const std::pair<const char*, wxWindow*> windows[] = {{"frame", &frame},
                                                         {"objects", frame.GetObjectList()},
                                                         {"filter", frame.GetFilterBox()},
                                                         {"properties", frame.GetProps()},
                                                         {"messages", frame.GetMessages()}};
    for (const auto& [name, window] : windows) {
        out << "window " << name << ' ';
        Rect(out, window->GetScreenRect());
        out << '\n';
    }

    out << "filter " << OneLine(frame.GetFilterBox()->GetValue()) << '\n';
    qvl_CEditorProject& project = frame.GetProject();
    const qvl_CEditorObjectList* objects = frame.GetObjectList();
    // The row is what a script clicks, while the name has to be looked up through the list's own
    // mapping from row to object.
    ListRows(out, "object", frame.GetObjectList(), [&project, objects](long row) {
        return ' ' + project.ObjectAt(objects->ObjectAtRow(row)).name;
    });

    const std::vector<qvl_CEditorPropPanel::Shown>& props = frame.GetProps()->GetShown();
    for (std::size_t i = 0; i < props.size(); ++i) {
        for (std::size_t w = 0; w < props[i].windows.size(); ++w) {
            wxWindow* window = props[i].windows[w].get();
            // The panel holds weak references, which turn null once a window is destroyed; such a
            // part gets no line, and the later parts keep their numbers.
            if (!window) continue;
            out << "prop " << i << ' ';
            if (const char* part = PartName(w))
                out << part;
            else
                out << "window" << w;
            out << ' ';
            Rect(out, window->GetScreenRect());
            out << ' ' << props[i].ident << '\n';
        }
    }
    // Inside the controls: grid cells and list rows.
    for (std::size_t i = 0; i < props.size(); ++i) {
        // A null reference needs no test here, since dynamic_cast of null gives null and all three
        // branches are passed over.
        for (const wxWeakRef<wxWindow>& ref : props[i].windows) {
            if (auto* grid = dynamic_cast<wxGrid*>(ref.get())) {
                GridCells(out, i, grid);
                GridState(out, i, grid);
            }
            if (auto* combo = dynamic_cast<wxComboBox*>(ref.get()))
                out << "text " << i << ' ' << OneLine(combo->GetValue()) << '\n';
            // The temporary string behind c_str() lives until the whole ListRows call has ended,
            // so the pointer stays valid for every row.
            if (auto* list = dynamic_cast<wxListCtrl*>(ref.get()))
                ListRows(out, ("item " + std::to_string(i)).c_str(), list,
                         [](long) { return std::string(); });
        }
    }

    ListRows(out, "message", frame.GetMessages(), [](long) { return std::string(); });

    if (wxStatusBar* status = frame.GetStatusBar())
        out << "status " << OneLine(status->GetStatusText()) << '\n';

    // FindFocus gives null when no window of this application has the focus; both focus lines are
    // then left out.
    if (wxWindow* focus = wxWindow::FindFocus()) {
        out << "focus ";
        Rect(out, focus->GetScreenRect());
        out << '\n' << "focusin " << FocusOwner(frame, focus) << '\n';
    }
    return out.str();
}
