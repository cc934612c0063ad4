#include "gui_actor_dispatch_merge.h"

#include "quorvel/util_array.h"

namespace {

// A field holding value, or no value when it is empty.
qvl_CUtilPtr<qvl_CUtilSnkField> MakeField(const qvl_CUtilStr& name, const qvl_CUtilStr& value) {
    qvl_CUtilPtr<qvl_CUtilSnkField> field(new qvl_CUtilSnkField(name));
    if (!value.IsEmpty()) field->m_strs.InsertBack(value);
    return field;
}

// Whether a list holds just what a row's one value (none when empty) would.
bool HoldsOnly(const qvl_CUtilArray<qvl_CUtilStr>& list, const qvl_CUtilStr& value) {
    if (value.IsEmpty()) return list.IsEmpty();
    return list.GetCount() == 1 && list.RefAt(0).Compare(value) == 0;
}

}  // namespace

namespace qvl_GuiActorDispatchMerge {

qvl_CUtilPtr<qvl_CUtilSnkChunk> MakeEntry(const qvl_CUtilStr& cmd, const qvl_CUtilStr& target,
                                          const qvl_CUtilStr& newcmd) {
    // Every entry's fields share these names.
    static const qvl_CUtilStr cmdsName("cmds"), targetsName("targets"), newcmdName("newcmd");
    qvl_CUtilPtr<qvl_CUtilSnkChunk> entry(new qvl_CUtilSnkChunk());
    entry->AddField(MakeField(cmdsName, cmd).Get());
    entry->AddField(MakeField(targetsName, target).Get());
    if (!newcmd.IsEmpty()) entry->AddField(MakeField(newcmdName, newcmd).Get());
    return entry;
}

void MergeRows(qvl_CUtilPtrArrayBase& entries, const qvl_CGuiActorDispatchRows& rows) {
    // A row that joins costs no entry of its own: a table is rewritten after
    // every change. The old entries are let go one by one as the new ones are
    // made (the list itself is emptied at once): each freed entry's storage
    // is then at hand for the next new one, which keeps a long table's
    // rewrite in the caches.
    qvl_CUtilPtrArrayBase old;
    old.TakeStorage(entries);
    entries.SetCapacity(old.m_count);
    int32_t oldGone = 0;
    qvl_CUtilArray<qvl_CUtilStr>* prevCmds = nullptr;  // held by the entry in the list
    qvl_CUtilArray<qvl_CUtilStr>* prevTargets = nullptr;
    const qvl_CUtilStr* prevNewcmd = nullptr;  // held by the rows
    const int32_t count = rows.RowCount();
    for (int32_t row = 0; row < count; ++row) {
        const qvl_GuiActorDispatchRow r = rows.RowAt(row);
        if (r.cmd.IsEmpty()) continue;
        if (prevCmds && prevNewcmd->Compare(r.newcmd) == 0) {
            if (HoldsOnly(*prevCmds, r.cmd)) {
                if (!r.target.IsEmpty()) prevTargets->InsertBack(r.target);
                continue;
            }
            if (HoldsOnly(*prevTargets, r.target)) {
                prevCmds->InsertBack(r.cmd);
                continue;
            }
        }
        if (oldGone < old.m_count) {
            RefReleaseOf(old.m_data[oldGone]);
            old.m_data[oldGone++] = nullptr;
        }
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> entry = MakeEntry(r.cmd, r.target, r.newcmd);
        entries.InsertBack(entry.Get());
        prevCmds = &entry->FieldAt(0)->m_strs;
        prevTargets = &entry->FieldAt(1)->m_strs;
        prevNewcmd = &r.newcmd;
    }
}

}  // namespace qvl_GuiActorDispatchMerge
