// Values too long for a control. A text control, a combo box or a grid cell
// given a value of many megabytes spends minutes laying it out (and gigabytes
// doing so), so a value longer than kShownLimit bytes is shown shortened,
// ending in an ellipsis, and is never edited there: the data keeps it byte
// for byte and nothing shown shortened is ever written back.
#pragma once
#include <cstdint>

#include <wx/string.h>

#include "quorvel/util_array.h"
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

// The same two answers for a control that holds fewer bytes than kShownLimit:
// a value longer than limit bytes is cut at most limit bytes in. The
// ellipsis adds kEllipsisBytes to that.
constexpr int32_t kEllipsisBytes = 3;

// A GTK text entry (the object combo, the combo-box dialog) holds at most
// 65,534 bytes and silently cuts anything longer, so an editor whose values
// pass through an entry bounds them here: a value shown or edited there is
// whole, and a shortened one still ends in its ellipsis.
constexpr int32_t kEntryHolds = 65534;
constexpr int32_t kEntryLimit = kEntryHolds - kEllipsisBytes;
inline bool IsTooLong(const qvl_CUtilStr& value, int32_t limit) noexcept {
    return value.GetLen() > limit;
}
wxString Shortened(const qvl_CUtilStr& value, int32_t limit);

// Shortened as a host string, for texts handed on to host controls that only
// show them (a help button's text).
qvl_CUtilStr ShortenedStr(const qvl_CUtilStr& value);

// Removes every value longer than limit bytes from values, keeping the order
// of the others; answers how many went.
int32_t LeaveOutTooLong(qvl_CUtilArray<qvl_CUtilStr>& values, int32_t limit = kShownLimit);

// Reports once, with info as context, that count candidate names were left
// out of a choice because they are longer than limit bytes.
void ReportLeftOut(qvl_CUtilMsgHandler* handler, int32_t count, int32_t limit,
                   const qvl_CUtilStr& info);

}  // namespace qvl_GuiActorLongValue
