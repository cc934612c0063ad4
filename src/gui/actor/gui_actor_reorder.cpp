#include "gui_actor_reorder.h"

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

}  // namespace qvl_GuiActorReorder
