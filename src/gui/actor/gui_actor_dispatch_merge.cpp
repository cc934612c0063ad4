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

// The strings of a list being gathered, held by the rows.
using StrList = qvl_CUtilArray<const qvl_CUtilStr*>;

// Whether a list holds just what a row's one value (none when empty) would.
bool HoldsOnly(const StrList& list, const qvl_CUtilStr& value) {
    if (value.IsEmpty()) return list.IsEmpty();
    return list.GetCount() == 1 && list.RefAt(0)->Compare(value) == 0;
}

// A field as MakeField makes it, under name: no info, no chunk values, and
// referenced by its chunk alone.
bool IsPlainField(const qvl_CUtilSnkField* f, const qvl_CUtilStr& name) {
    return f && typeid(*f) == typeid(qvl_CUtilSnkField) && f->RefGetCount() == 1 &&
           f->m_info.IsEmpty() && f->m_chunks.GetCount() == 0 && f->m_name.Compare(name) == 0;
}

}  // namespace

namespace qvl_GuiActorDispatchMerge {

PlainEntry ReadPlainEntry(const qvl_CUtilPtrBase* object) {
    // Exactly a chunk, no kind made from one: told by its type alone, as a
    // cast would have to look further.
    if (!object || typeid(*object) != typeid(qvl_CUtilSnkChunk)) return {};
    auto* e = static_cast<const qvl_CUtilSnkChunk*>(object);
    if (e->RefGetCount() != 1 || !e->m_info.IsEmpty()) return {};
    const int32_t n = e->FieldCount();
    if (n < 2 || n > 3) return {};
    const qvl_CUtilSnkField* cmds = e->FieldAt(0);
    const qvl_CUtilSnkField* targets = e->FieldAt(1);
    const FieldNames& names = Names();
    if (!IsPlainField(cmds, names.cmds) || !IsPlainField(targets, names.targets)) return {};
    PlainEntry plain;
    if (n == 3) {
        // MakeEntry writes a new command only when there is one.
        const qvl_CUtilSnkField* newcmd = e->FieldAt(2);
        if (!IsPlainField(newcmd, names.newcmd) || newcmd->m_strs.GetCount() != 1 ||
            newcmd->m_strs.RefAt(0).IsEmpty())
            return {};
        plain.newcmd = &newcmd->m_strs;
    }
    plain.cmds = &cmds->m_strs;
    plain.targets = &targets->m_strs;
    return plain;
}

}  // namespace qvl_GuiActorDispatchMerge

namespace {

using qvl_GuiActorDispatchMerge::PlainEntry;
using qvl_GuiActorDispatchMerge::ReadPlainEntry;

// Whether list holds exactly the strings gathered.
bool HoldsAll(const qvl_CUtilArray<qvl_CUtilStr>& list, const StrList& gathered) {
    if (list.GetCount() != gathered.GetCount()) return false;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list.RefAt(i).Compare(*gathered.RefAt(i)) != 0) return false;
    return true;
}

// A field named name holding the strings gathered, its storage made once.
qvl_CUtilPtr<qvl_CUtilSnkField> MakeListField(const qvl_CUtilStr& name, const StrList& gathered) {
    qvl_CUtilPtr<qvl_CUtilSnkField> field(new qvl_CUtilSnkField(name));
    field->m_strs.SetCapacity(gathered.GetCount());
    for (int32_t i = 0; i < gathered.GetCount(); ++i) field->m_strs.InsertBack(*gathered.RefAt(i));
    return field;
}

// The entry the rows are making, as it grows.
struct Gathered {
    StrList cmds, targets;
    const qvl_CUtilStr* newcmd = nullptr;  // held by the rows; null before the first row

    void Begin(const qvl_GuiActorDispatchRow& r) {
        cmds.RemoveAt(0, cmds.GetCount());
        targets.RemoveAt(0, targets.GetCount());
        cmds.InsertBack(&r.cmd);
        if (!r.target.IsEmpty()) targets.InsertBack(&r.target);
        newcmd = &r.newcmd;
    }
    // Whether object is an entry that nothing but its list can tell from
    // the one gathered, were that one made anew.
    bool StandsFor(const qvl_CUtilPtrBase* object) const {
        const PlainEntry e = ReadPlainEntry(object);
        if (!e.cmds || !HoldsAll(*e.cmds, cmds) || !HoldsAll(*e.targets, targets)) return false;
        if (newcmd->IsEmpty()) return !e.newcmd;
        return e.newcmd && e.newcmd->RefAt(0).Compare(*newcmd) == 0;
    }
    qvl_CUtilPtr<qvl_CUtilSnkChunk> Make() const {
        const qvl_GuiActorDispatchMerge::FieldNames& names = qvl_GuiActorDispatchMerge::Names();
        // The field list grows as AddField grows it: its storage then has
        // the sizes of the entries the store lets go, which the next new
        // ones take over, and a long table's entries stay close together.
        qvl_CUtilPtr<qvl_CUtilSnkChunk> entry(new qvl_CUtilSnkChunk());
        entry->AddField(MakeListField(names.cmds, cmds).Get());
        entry->AddField(MakeListField(names.targets, targets).Get());
        if (!newcmd->IsEmpty()) entry->AddField(MakeField(names.newcmd, *newcmd).Get());
        return entry;
    }
};

// Writes the entry gathered at index at of entries (at most their count;
// at the count it is appended): the old entry there stays when it is the
// same in every way a caller can see (so that an unchanged table is
// rewritten without making or freeing anything), else a new one takes its
// place, made after the old one is let go (its storage is then at hand for
// it). The slot is empty while the old one goes, should it reach back.
void Emit(const Gathered& gathered, qvl_CUtilPtrArrayBase& entries, int32_t at) {
    if (at == entries.m_count) {
        entries.InsertBack(gathered.Make().Get());
        return;
    }
    qvl_CUtilPtrBase* same = entries.m_data[at];
    if (same && gathered.StandsFor(same)) return;
    if (same) {
        entries.m_data[at] = nullptr;
        RefReleaseOf(same);
    }
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> made = gathered.Make();
    RefAddOf(made.Get());  // the list's reference
    entries.m_data[at] = made.Get();
}

// Lets go of the entries from index count on, the list cut to count first.
void CutTo(qvl_CUtilPtrArrayBase& entries, int32_t count) {
    const int32_t old = entries.m_count;
    if (count >= old) return;
    entries.m_count = count;
    for (int32_t i = old - 1; i >= count; --i) {
        qvl_CUtilPtrBase* obj = entries.m_data[i];
        entries.m_data[i] = nullptr;
        RefReleaseOf(obj);
    }
}

// HoldsOnly for an entry's own list.
bool ListHoldsOnly(const qvl_CUtilArray<qvl_CUtilStr>& list, const qvl_CUtilStr& value) {
    if (value.IsEmpty()) return list.IsEmpty();
    return list.GetCount() == 1 && list.RefAt(0).Compare(value) == 0;
}

bool HasEmpty(const qvl_CUtilArray<qvl_CUtilStr>& list) {
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list.RefAt(i).IsEmpty()) return true;
    return false;
}

}  // namespace

namespace qvl_GuiActorDispatchMerge {

bool KeepCheck::Add(const qvl_CUtilPtrBase* entry) { return Add(ReadPlainEntry(entry)); }

bool KeepCheck::Add(const PlainEntry& e) {
    static const qvl_CUtilStr none;
    if (!m_keeps) return false;
    m_keeps = false;
    // Emit keeps only what ReadPlainEntry accepts.
    if (!e.cmds) return false;
    const qvl_CUtilArray<qvl_CUtilStr>& cmds = *e.cmds;
    const qvl_CUtilArray<qvl_CUtilStr>& targets = *e.targets;
    const qvl_CUtilStr& newcmd = e.newcmd ? e.newcmd->RefAt(0) : none;
    // A row with an empty command is left out, an empty target not written
    // back: the entry would lose them.
    if (cmds.IsEmpty() || HasEmpty(cmds) || HasEmpty(targets)) return false;
    // Its rows join into it alone: several commands and several targets
    // part after the first command's rows, and a second command equal to
    // the first joins as a target.
    if (cmds.GetCount() > 1 && targets.GetCount() > 1) return false;
    if (cmds.GetCount() > 1 && cmds.RefAt(1).Compare(cmds.RefAt(0)) == 0) return false;
    // Its first row does not join the entry before.
    if (m_newcmd && m_newcmd->Compare(newcmd) == 0 &&
        (ListHoldsOnly(*m_cmds, cmds.RefAt(0)) ||
         ListHoldsOnly(*m_targets, targets.IsEmpty() ? none : targets.RefAt(0))))
        return false;
    m_cmds = &cmds;
    m_targets = &targets;
    m_newcmd = &newcmd;
    m_keeps = true;
    return true;
}

const FieldNames& Names() {
    static const FieldNames names{"cmds", "targets", "newcmd"};
    return names;
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> MakeEntry(const qvl_CUtilStr& cmd, const qvl_CUtilStr& target,
                                          const qvl_CUtilStr& newcmd) {
    const FieldNames& names = Names();
    qvl_CUtilPtr<qvl_CUtilSnkChunk> entry(new qvl_CUtilSnkChunk());
    entry->AddField(MakeField(names.cmds, cmd).Get());
    entry->AddField(MakeField(names.targets, target).Get());
    if (!newcmd.IsEmpty()) entry->AddField(MakeField(names.newcmd, newcmd).Get());
    return entry;
}

void MergeRows(qvl_CUtilPtrArrayBase& entries, const qvl_CGuiActorDispatchRows& rows) {
    // A row that joins costs no entry of its own: a table is rewritten after
    // every change. Each entry is gathered whole before it is written, so
    // that it is made in one go, or the old one kept (see Emit). Entries are
    // written in the list's own storage, never past the one being read: an
    // entry is written at the index of the old one it stands in for; the
    // old entries left over go at the end.
    Gathered gathered;
    int32_t made = 0;
    const int32_t count = rows.RowCount();
    for (int32_t row = 0; row < count; ++row) {
        const qvl_GuiActorDispatchRow r = rows.RowAt(row);
        if (r.cmd.IsEmpty()) continue;
        // The lists are compared as they have grown.
        if (gathered.newcmd && gathered.newcmd->Compare(r.newcmd) == 0) {
            if (HoldsOnly(gathered.cmds, r.cmd)) {
                if (!r.target.IsEmpty()) gathered.targets.InsertBack(&r.target);
                continue;
            }
            if (HoldsOnly(gathered.targets, r.target)) {
                gathered.cmds.InsertBack(&r.cmd);
                continue;
            }
        }
        if (gathered.newcmd) Emit(gathered, entries, made++);
        gathered.Begin(r);
    }
    if (gathered.newcmd) Emit(gathered, entries, made++);
    CutTo(entries, made);
}

}  // namespace qvl_GuiActorDispatchMerge
