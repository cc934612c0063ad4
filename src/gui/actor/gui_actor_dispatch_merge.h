// The rule that turns the dispatch grid's rows back into dispatch entries.
// The grid shows an entry as one row per (command, target) pair; writing the
// table back joins neighbouring rows into entries again. The rule works on
// host strings and chunks only, so that it is the same with or without a
// window, and is tested without one.
#pragma once
#include <cstdint>

#include "quorvel/util_ptr.h"
#include "quorvel/util_snk.h"
#include "quorvel/util_str.h"

// The three cells of one row, as host strings.
struct qvl_GuiActorDispatchRow {
    const qvl_CUtilStr& cmd;
    const qvl_CUtilStr& target;
    const qvl_CUtilStr& newcmd;
};

// The rows a merge reads: the grid's, or a table of them.
class qvl_CGuiActorDispatchRows {
public:
    virtual int32_t RowCount() const = 0;
    // Row 0..RowCount()-1; the strings stay valid while the rows are unchanged.
    virtual qvl_GuiActorDispatchRow RowAt(int32_t row) const = 0;

protected:
    ~qvl_CGuiActorDispatchRows() = default;
};

namespace qvl_GuiActorDispatchMerge {

// The names of an entry's fields, shared by every entry made here: a name
// compared with one of them is told equal without reading its text.
struct FieldNames {
    qvl_CUtilStr cmds, targets, newcmd;
};
const FieldNames& Names();

// The entry of one row: "cmds" holding exactly its command, "targets" its
// target or nothing when the target is empty, and "newcmd" only when the
// row has a new command.
qvl_CUtilPtr<qvl_CUtilSnkChunk> MakeEntry(const qvl_CUtilStr& cmd, const qvl_CUtilStr& target,
                                          const qvl_CUtilStr& newcmd);

// Replaces entries (the chunk list of a dispatch table) by the entries the
// rows make, top to bottom. A row with an empty command is left out. A row
// joins the entry made before it when both have the same new command and
// that entry's commands are just the row's command (the row adds its target,
// if it has one), or else its targets are just the row's target (the row
// adds its command); otherwise it makes an entry of its own. The entry's
// lists are compared as they have grown. An old entry that no one but the
// list holds, with no infos and exactly the fields and strings the new one
// at its place would have, stays in the list in its stead: nothing tells
// the two apart, and an unchanged part of a table is then rewritten
// without making or freeing a thing.
void MergeRows(qvl_CUtilPtrArrayBase& entries, const qvl_CGuiActorDispatchRows& rows);

// The lists of an entry as MakeEntry makes it (with lists of any length),
// which MergeRows keeps where it is when the rows make one like it: exactly
// a chunk, held by its list alone, without info, of the fields "cmds" and
// "targets" and maybe "newcmd" holding one non-empty string, each a plain
// field (exactly a field, held by the entry alone, without info or chunk
// values). All null for any other entry.
struct PlainEntry {
    const qvl_CUtilArray<qvl_CUtilStr>* cmds = nullptr;
    const qvl_CUtilArray<qvl_CUtilStr>* targets = nullptr;
    const qvl_CUtilArray<qvl_CUtilStr>* newcmd = nullptr;  // null without the field
};
PlainEntry ReadPlainEntry(const qvl_CUtilPtrBase* entry);

// Tells, entry by entry in a table's order, whether MergeRows over the rows
// these entries are shown as (one per command and target, commands first;
// one per command without targets) would keep every entry where it is, so
// that the list would end as it began. Each entry is checked as it is read,
// while its strings are at hand; the answer errs only towards "no".
class KeepCheck {
public:
    // Adds the next entry; false from the first one the merge would not keep.
    bool Add(const qvl_CUtilPtrBase* entry);
    // The same for an entry already read (ReadPlainEntry), so that a reader
    // of the entry need not walk it again.
    bool Add(const PlainEntry& entry);
    bool KeepsAll() const { return m_keeps; }

private:
    bool m_keeps = true;
    // The entry before, as the merge would have gathered it.
    const qvl_CUtilArray<qvl_CUtilStr>* m_cmds = nullptr;
    const qvl_CUtilArray<qvl_CUtilStr>* m_targets = nullptr;
    const qvl_CUtilStr* m_newcmd = nullptr;
};

}  // namespace qvl_GuiActorDispatchMerge
