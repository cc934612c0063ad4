// Move up and Move down ("reorder"), shared by the object list and the
// dispatch grid: the command ids, the keys (one table for the accelerators
// and the keys the menu items show, as the host's standard items have it),
// the menu items, and the rule that moves the selected lines by one step.
#pragma once
#include <cstdint>

#include <wx/accel.h>
#include <wx/menu.h>

#include "quorvel/util_array.h"

namespace qvl_GuiActorReorder {

// Clear of the host's context command ids, which stay below 100.
constexpr int kCmdMoveUp = 100;
constexpr int kCmdMoveDown = 101;

inline bool IsMoveCmd(int id) { return id == kCmdMoveUp || id == kCmdMoveDown; }

// Appends the accelerators of both commands.
void AppendAccel(qvl_CUtilArray<wxAcceleratorEntry>& entries);

// Appends a separator and both items, each with its key after a tab and
// enabled only when its move would move something.
void AppendItems(wxMenu* menu, bool canUp, bool canDown);

// Whether a move of the selected lines (ascending, each once) among count
// lines would move any: not when there are none, nor when they are all
// already together at the top (or at the bottom).
bool CanMove(const qvl_CUtilArray<int32_t>& lines, int32_t count, bool up);

// The lines of after that before lacks (come) and those of before that after
// lacks (gone), both ascending, from two ascending lists. False, with the
// lists left partly filled, once there would be more than limit of them.
bool DiffLines(const qvl_CUtilArray<int32_t>& before, const qvl_CUtilArray<int32_t>& after,
               qvl_CUtilArray<int32_t>& gone, qvl_CUtilArray<int32_t>& come, int32_t limit);

// Where line is in the ascending lines, or -1.
int32_t IndexOf(const qvl_CUtilArray<int32_t>& lines, int32_t line);

// Moves the selected lines (ascending, each once, all below count) by one
// step, as a list does: a block at the edge stays, the others move, each
// past the unselected line beside it, which swap(a, b) exchanges (a < b;
// swap(a, a + 1) every time). lines then holds where the lines went, still
// ascending. Linear in the number of lines given. Answers whether any moved.
template <class Swap>
bool MoveLines(qvl_CUtilArray<int32_t>& lines, int32_t count, bool up, Swap&& swap) {
    int32_t* const l = lines.GetData();
    const int32_t n = lines.GetCount();
    bool moved = false;
    if (up) {
        // The lines from 0 that are all selected stay where they are.
        int32_t edge = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (l[i] == edge) {
                ++edge;
                continue;
            }
            swap(l[i] - 1, l[i]);
            --l[i];
            moved = true;
        }
        return moved;
    }
    int32_t edge = count - 1;
    for (int32_t i = n - 1; i >= 0; --i) {
        if (l[i] == edge) {
            --edge;
            continue;
        }
        swap(l[i], l[i] + 1);
        ++l[i];
        moved = true;
    }
    return moved;
}

}  // namespace qvl_GuiActorReorder
