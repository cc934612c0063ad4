// The object list's line edits as rules on its entries: where the "before"
// and "after" commands insert, which entries a copy takes, and the removal
// of the selected lines. They work on host string arrays only, so that they
// are the same with or without a window, and are tested without one; the
// list reads its selection and passes it in.
#pragma once
#include <cstdint>

#include "quorvel/gui_interf.h"
#include "quorvel/util_array.h"
#include "quorvel/util_ptr.h"
#include "quorvel/util_str.h"

namespace qvl_GuiActorObjArrayEdit {

// Where new before and paste before insert into a list of count entries
// whose single selection is sel (-1 unless exactly one line is selected):
// 0 in an empty list, else sel; -1 means the command does nothing.
int PosBefore(int32_t count, int sel);
// Where new after and paste after insert: 0 in an empty list, else the line
// after sel, which is the top of the list (not the end) without a single
// selection.
int PosAfter(int32_t count, int sel);

// Raises qvl_CUtilArrayOutOfRange, as GetAt does, for the first of lines
// outside the entries; lines all inside pass.
void CheckLines(const qvl_CUtilArray<qvl_CUtilStr>& entries, const qvl_CUtilArray<int32_t>& lines);

// Whether lines ascend without repeats, as a selection's do.
bool AreAscending(const qvl_CUtilArray<int32_t>& lines);

// Clipboard objects, one for the entry of each of lines, in their order.
using ClipObjs = qvl_CUtilArray<qvl_CUtilPtr<qvl_CGuiInterfDataStr>>;

// For a cut of lines (inside the entries, ascending without repeats): makes
// objs (empty before) the clipboard objects of their entries, each taking
// its entry over instead of sharing it, so that no string's body is
// written; the entries' places are left empty for the removal. Should an
// object fail to be made, the entries taken are put back before the failure
// goes on.
void TakeEntriesAt(qvl_CUtilArray<qvl_CUtilStr>& entries, const qvl_CUtilArray<int32_t>& lines,
                   ClipObjs& objs);
// Puts the strings of objs (made by TakeEntriesAt from the same lines) back
// into the entries' places.
void PutEntriesBack(qvl_CUtilArray<qvl_CUtilStr>& entries, const qvl_CUtilArray<int32_t>& lines,
                    const ClipObjs& objs);

// Removes the entries of lines, which ascend as a selection does; a line
// outside the entries, repeated, or below the one before it removes nothing
// more. The entries kept keep their order.
void RemoveLines(qvl_CUtilArray<qvl_CUtilStr>& entries, const qvl_CUtilArray<int32_t>& lines);

}  // namespace qvl_GuiActorObjArrayEdit
