#include "gui_actor_reorder.h"

#include <algorithm>
#include <climits>

namespace qvl_GuiActorReorder {

namespace {

struct MoveKey {
    int flags;
    int keyCode;
    int cmd;
    const char* label;
};

// The mnemonics are letters no standard item takes. Alt with the
// arrows: the arrows alone, with Shift and with Ctrl move the
// cursor and the selection in both controls, which Alt leaves alone.
constexpr MoveKey kMoveKeys[] = {
    {wxACCEL_ALT, WXK_UP, kCmdMoveUp, "Move &up"},
    {wxACCEL_ALT, WXK_DOWN, kCmdMoveDown, "Move d&own"},
};

}  // namespace

void AppendAccel(qvl_CUtilArray<wxAcceleratorEntry>& entries) {
    for (const MoveKey& key : kMoveKeys)
        entries.InsertBack(wxAcceleratorEntry(key.flags, key.keyCode, key.cmd));
}

void AppendItems(wxMenu* menu, bool canUp, bool canDown) {
    menu->AppendSeparator();
    for (const MoveKey& key : kMoveKeys) {
        // Written by the toolkit, so that the menu reads it back as that key.
        const wxString text = wxString::FromUTF8(key.label) + '\t' +
                              wxAcceleratorEntry(key.flags, key.keyCode).ToString();
        menu->Append(key.cmd, text);
        menu->Enable(key.cmd, key.cmd == kCmdMoveUp ? canUp : canDown);
    }
}

bool CanMove(const qvl_CUtilArray<int32_t>& lines, int32_t count, bool up) {
    const int32_t n = lines.GetCount();
    if (n == 0) return false;
    // Ascending and each once: they are all at the edge exactly when the
    // first (or last) of them sits where a block of n from the edge ends.
    if (up) return lines.RefAt(n - 1) != n - 1;
    return lines.RefAt(0) != count - n;
}

bool DiffLines(const qvl_CUtilArray<int32_t>& before, const qvl_CUtilArray<int32_t>& after,
               qvl_CUtilArray<int32_t>& gone, qvl_CUtilArray<int32_t>& come, int32_t limit) {
    const int32_t nb = before.GetCount();
    const int32_t na = after.GetCount();
    for (int32_t i = 0, j = 0; i < nb || j < na;) {
        const int32_t b = i < nb ? before.RefAt(i) : INT32_MAX;
        const int32_t a = j < na ? after.RefAt(j) : INT32_MAX;
        if (b == a) {
            ++i;
            ++j;
        } else if (b < a) {
            gone.InsertBack(b);
            ++i;
        } else {
            come.InsertBack(a);
            ++j;
        }
        if (gone.GetCount() + come.GetCount() > limit) return false;
    }
    return true;
}

int32_t IndexOf(const qvl_CUtilArray<int32_t>& lines, int32_t line) {
    const int32_t* const first = lines.GetData();
    const int32_t* const last = first + lines.GetCount();
    const int32_t* const at = std::lower_bound(first, last, line);
    return at != last && *at == line ? int32_t(at - first) : -1;
}

}  // namespace qvl_GuiActorReorder
