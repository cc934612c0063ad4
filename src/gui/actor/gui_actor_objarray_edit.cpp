#include "gui_actor_objarray_edit.h"

#include <utility>

namespace qvl_GuiActorObjArrayEdit {

int PosBefore(int32_t count, int sel) { return count == 0 ? 0 : sel; }

int PosAfter(int32_t count, int sel) { return count == 0 ? 0 : sel + 1; }

void CheckLines(const qvl_CUtilArray<qvl_CUtilStr>& entries, const qvl_CUtilArray<int32_t>& lines) {
    const int32_t count = entries.GetCount();
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
        const int32_t line = lines.RefAt(i);
        if (line < 0 || line >= count) static_cast<void>(entries.GetAt(line));
    }
}

bool AreAscending(const qvl_CUtilArray<int32_t>& lines) {
    for (int32_t i = 1; i < lines.GetCount(); ++i)
        if (lines.RefAt(i) <= lines.RefAt(i - 1)) return false;
    return true;
}

void TakeEntriesAt(qvl_CUtilArray<qvl_CUtilStr>& entries, const qvl_CUtilArray<int32_t>& lines,
                   ClipObjs& objs) {
    // The slots first: once an entry is taken, keeping its object cannot fail.
    const int32_t had = objs.GetCount();
    const int32_t count = lines.GetCount();
    objs.InsertEmptyAt(had, count);
    qvl_CUtilPtr<qvl_CGuiInterfDataStr>* const slots = objs.GetData() + had;
    qvl_CUtilStr* const data = entries.GetData();
    int32_t made = 0;
    try {
        // The string moves into the object only once the object's memory
        // is there.
        for (; made < count; ++made)
            slots[made] = new qvl_CGuiInterfDataStr(std::move(data[lines.RefAt(made)]));
    } catch (...) {
        for (int32_t i = 0; i < made; ++i) data[lines.RefAt(i)] = slots[i]->GetStr();
        objs.RemoveAt(had, count);
        throw;
    }
}

void PutEntriesBack(qvl_CUtilArray<qvl_CUtilStr>& entries, const qvl_CUtilArray<int32_t>& lines,
                    const ClipObjs& objs) {
    qvl_CUtilStr* const data = entries.GetData();
    for (int32_t i = 0; i < objs.GetCount() && i < lines.GetCount(); ++i)
        data[lines.RefAt(i)] = objs.RefAt(i)->GetStr();
}

void RemoveLines(qvl_CUtilArray<qvl_CUtilStr>& entries, const qvl_CUtilArray<int32_t>& lines) {
    // One pass: the lines are ascending, so every kept entry moves down over
    // the removed ones before it, and each entry moves at most once, however
    // many lines go.
    const int32_t count = entries.GetCount();
    qvl_CUtilStr* const data = entries.GetData();
    int32_t read = 0;
    int32_t write = 0;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
        const int32_t line = lines.RefAt(i);
        if (line < read || line >= count) continue;
        for (; read < line; ++read, ++write)
            if (write != read) data[write] = std::move(data[read]);
        read = line + 1;
    }
    if (read > write) {
        for (; read < count; ++read, ++write) data[write] = std::move(data[read]);
        entries.RemoveAt(write, count - write);
    }
}

}  // namespace qvl_GuiActorObjArrayEdit
