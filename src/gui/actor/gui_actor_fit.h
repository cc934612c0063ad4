// "fit": a grid or a list that grows to show its rows (lines), up to the
// key's number of them, and shrinks back as they go; past that number it
// scrolls. It never gets smaller than it starts, which is its size without
// the key. Each change of its height lays its parent out again at once.
#pragma once
#include <cstdint>

#include <wx/window.h>

#include "quorvel/util_msg.h"
#include "quorvel/util_str.h"

namespace qvl_GuiActorFit {

// The most rows (lines) a control grows to show: more would make it taller
// than any screen, and a control that tall shows nothing a scroll bar
// would not.
constexpr int32_t kMaxFit = 100;

// The key's value as the control uses it: 0 (the control keeps its size)
// for 0, at most kMaxFit. A negative value is reported and taken as 0, a
// larger one is reported and taken as kMaxFit; info is the reports' context.
// The component bounds the key as it reads its description, so that a check
// of the description without windows hears of it too.
int32_t Bound(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info, int32_t fit);
// The same without a word, for the control, which is handed the value.
inline int32_t Clamp(int32_t fit) noexcept { return fit < 0 ? 0 : fit > kMaxFit ? kMaxFit : fit; }

// Gives control that size as its minimum and its size, and lays out its
// parent again: the parent's sizer places the controls below it anew, and
// a scrolled parent (the editor's property panel) takes the new extent of
// its contents. Nothing is done when the size is the one it has.
void Resize(wxWindow* control, const wxSize& size);

}  // namespace qvl_GuiActorFit
