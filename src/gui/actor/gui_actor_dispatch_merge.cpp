#include "gui_actor_dispatch_merge.h"

#include <typeinfo>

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

// A field as MakeField makes it, under name: no info, no chunk values, and
// referenced by its chunk alone.
bool IsPlainField(const qvl_CUtilSnkField* f, const char* name) {
    return f && typeid(*f) == typeid(qvl_CUtilSnkField) && f->RefGetCount() == 1 &&
           f->m_info.IsEmpty() && f->m_chunks.GetCount() == 0 && f->m_name.Compare(name) == 0;
}

// An entry as MakeEntry makes it, with lists of any length; its fields,
// null when it is not one.
struct PlainEntry {
    const qvl_CUtilArray<qvl_CUtilStr>* cmds = nullptr;
    const qvl_CUtilArray<qvl_CUtilStr>* targets = nullptr;
    const qvl_CUtilArray<qvl_CUtilStr>* newcmd = nullptr;  // null without the field
};
PlainEntry ReadPlainEntry(const qvl_CUtilPtrBase* object) {
    auto* e = dynamic_cast<const qvl_CUtilSnkChunk*>(object);
    if (!e || typeid(*e) != typeid(qvl_CUtilSnkChunk) || e->RefGetCount() != 1 ||
        !e->m_info.IsEmpty())
        return {};
    const int32_t n = e->FieldCount();
    if (n < 2 || n > 3) return {};
    const qvl_CUtilSnkField* cmds = e->FieldAt(0);
    const qvl_CUtilSnkField* targets = e->FieldAt(1);
    if (!IsPlainField(cmds, "cmds") || !IsPlainField(targets, "targets")) return {};
    PlainEntry plain;
    if (n == 3) {
        // MakeEntry writes a new command only when there is one.
        const qvl_CUtilSnkField* newcmd = e->FieldAt(2);
        if (!IsPlainField(newcmd, "newcmd") || newcmd->m_strs.GetCount() != 1 ||
            newcmd->m_strs.RefAt(0).IsEmpty())
            return {};
        plain.newcmd = &newcmd->m_strs;
    }
    plain.cmds = &cmds->m_strs;
    plain.targets = &targets->m_strs;
    return plain;
}

// Whether the list's item at index is there and is value.
bool HoldsAt(const qvl_CUtilArray<qvl_CUtilStr>& list, int32_t index, const qvl_CUtilStr& value) {
    return index < list.GetCount() && list.RefAt(index).Compare(value) == 0;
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

bool MergeKeeps(const qvl_CUtilPtrArrayBase& entries, const qvl_CGuiActorDispatchRows& rows) {
    // MergeRows run over the rows, comparing what it would write with the
    // entry at the same place instead of writing it: e is the entry being
    // grown, cmds and targets how many of its strings the rows have given.
    PlainEntry e;
    int32_t at = -1, cmds = 0, targets = 0;
    const qvl_CUtilStr* prevNewcmd = nullptr;  // held by the rows
    const int32_t count = rows.RowCount();
    for (int32_t row = 0; row < count; ++row) {
        const qvl_GuiActorDispatchRow r = rows.RowAt(row);
        if (r.cmd.IsEmpty()) continue;
        if (e.cmds && prevNewcmd->Compare(r.newcmd) == 0) {
            // The grown lists are the entry's first strings, checked one by one.
            if (cmds == 1 && HoldsAt(*e.cmds, 0, r.cmd)) {
                if (r.target.IsEmpty()) continue;
                if (!HoldsAt(*e.targets, targets++, r.target)) return false;
                continue;
            }
            if (r.target.IsEmpty() ? targets == 0 : targets == 1 && HoldsAt(*e.targets, 0, r.target)) {
                if (!HoldsAt(*e.cmds, cmds++, r.cmd)) return false;
                continue;
            }
        }
        // A new entry: the one before must be complete, and this one begin
        // as MakeEntry would make it.
        if (e.cmds && (cmds != e.cmds->GetCount() || targets != e.targets->GetCount())) return false;
        if (++at >= entries.m_count) return false;
        e = ReadPlainEntry(entries.m_data[at]);
        if (!e.cmds || !HoldsAt(*e.cmds, 0, r.cmd)) return false;
        if (r.newcmd.IsEmpty() ? e.newcmd != nullptr : !e.newcmd || !HoldsAt(*e.newcmd, 0, r.newcmd))
            return false;
        cmds = 1;
        targets = 0;
        if (!r.target.IsEmpty() && !HoldsAt(*e.targets, targets++, r.target)) return false;
        prevNewcmd = &r.newcmd;
    }
    if (e.cmds && (cmds != e.cmds->GetCount() || targets != e.targets->GetCount())) return false;
    return at + 1 == entries.m_count;
}

}  // namespace qvl_GuiActorDispatchMerge
