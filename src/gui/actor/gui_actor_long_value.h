// Values too long for a control. A text control, a combo box or a grid cell
// given a value of many megabytes spends minutes laying it out (and gigabytes
// doing so), so a value longer than kShownLimit bytes is shown shortened,
// ending in an ellipsis, and is never edited there: the data keeps it byte
// for byte and nothing shown shortened is ever written back.
#pragma once
#include <cstdint>

#include <wx/string.h>

#include "quorvel/util_msg.h"
#include "quorvel/util_str.h"

namespace qvl_GuiActorLongValue {

// The most bytes of a value a control shows whole.
constexpr int32_t kShownLimit = 64 * 1024;

// Whether value is too long to be shown whole (and so to be edited).
inline bool IsTooLong(const qvl_CUtilStr& value) noexcept { return value.GetLen() > kShownLimit; }

// The first part of value, cut at a character boundary at most kShownLimit
// bytes in, followed by an ellipsis. A value that is not too long is
// converted whole.
wxString Shortened(const qvl_CUtilStr& value);

// Reports once, with info as context, that a value of this length is shown
// shortened and takes no edits.
void ReportShortened(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& value,
                     const qvl_CUtilStr& info);

}  // namespace qvl_GuiActorLongValue
