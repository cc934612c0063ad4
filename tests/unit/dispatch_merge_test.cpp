// The dispatch table's merge of grid rows back into entries, on host strings
// and chunks alone: no grid, no display.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chunk_util.h"
#include "gui_actor_dispatch_merge.h"

using namespace qvl_test;

namespace {

struct RowText {
    std::string cmd, target, newcmd;
};

// Rows given as texts, held as the host strings the merge reads.
class TableRows : public qvl_CGuiActorDispatchRows {
public:
    explicit TableRows(const std::vector<RowText>& rows) {
        for (const RowText& r : rows)
            m_cells.push_back({qvl_CUtilStr(r.cmd.c_str()), qvl_CUtilStr(r.target.c_str()),
                               qvl_CUtilStr(r.newcmd.c_str())});
    }
    int32_t RowCount() const override { return int32_t(m_cells.size()); }
    qvl_GuiActorDispatchRow RowAt(int32_t row) const override {
        const Cells& c = m_cells[std::size_t(row)];
        return {c.cmd, c.target, c.newcmd};
    }

private:
    struct Cells {
        qvl_CUtilStr cmd, target, newcmd;
    };
    std::vector<Cells> m_cells;
};

// One dump per entry, in list order.
std::vector<std::string> Entries(const qvl_CUtilPtrArrayBase& entries) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < entries.GetCount(); ++i)
        out.push_back(Dump(static_cast<qvl_CUtilSnkChunk*>(entries.FetchAt(i))));
    return out;
}

struct MergeCase {
    const char* name;
    std::vector<RowText> rows;
    std::vector<std::string> entries;
};

const MergeCase kMergeCases[] = {
    // The worked merges: command and target, no new commands.
    {"commands split, shared target",
     {{"A", "t1", ""}, {"A", "t2", ""}, {"B", "t2", ""}},
     {"cmds=[A]; targets=[t1,t2]", "cmds=[B]; targets=[t2]"}},
    {"one target, three commands",
     {{"A", "t1", ""}, {"B", "t1", ""}, {"C", "t1", ""}},
     {"cmds=[A,B,C]; targets=[t1]"}},
    {"two by two",
     {{"A", "t1", ""}, {"B", "t1", ""}, {"A", "t2", ""}, {"B", "t2", ""}},
     {"cmds=[A,B]; targets=[t1]", "cmds=[A,B]; targets=[t2]"}},
    {"a repeated row repeats its target",
     {{"A", "t1", ""}, {"A", "t1", ""}},
     {"cmds=[A]; targets=[t1,t1]"}},
    {"an empty target after a target adds nothing",
     {{"A", "t1", ""}, {"A", "", ""}},
     {"cmds=[A]; targets=[t1]"}},
    {"a target after an empty one joins it",
     {{"A", "", ""}, {"A", "t1", ""}},
     {"cmds=[A]; targets=[t1]"}},
    // The edge cases of the grid's store.
    {"an entry of two commands and two targets with a new command",
     {{"A", "t1", "X"}, {"A", "t2", "X"}, {"B", "t1", "X"}, {"B", "t2", "X"}},
     {"cmds=[A]; targets=[t1,t2]; newcmd=[X]", "cmds=[B]; targets=[t1,t2]; newcmd=[X]"}},
    {"an entry without targets", {{"A", "", "X"}}, {"cmds=[A]; targets=[]; newcmd=[X]"}},
    {"no rows", {}, {}},
    {"same command, different new commands",
     {{"A", "t1", "X"}, {"A", "t2", "Y"}},
     {"cmds=[A]; targets=[t1]; newcmd=[X]", "cmds=[A]; targets=[t2]; newcmd=[Y]"}},
    {"a new command against none",
     {{"A", "t1", ""}, {"A", "t2", "X"}},
     {"cmds=[A]; targets=[t1]", "cmds=[A]; targets=[t2]; newcmd=[X]"}},
    {"rows with an empty command are not written",
     {{"", "t0", "X"}, {"A", "t1", ""}, {"", "t2", ""}, {"A", "t3", ""}},
     {"cmds=[A]; targets=[t1,t3]"}},
    {"only rows with an empty command", {{"", "t1", ""}, {"", "", "X"}}, {}},
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class DispatchMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(DispatchMerge, RowsBecomeTheseEntries) {
    const MergeCase& c = GetParam();
    qvl_CUtilPtrArrayBase entries;
    qvl_GuiActorDispatchMerge::MergeRows(entries, TableRows(c.rows));
    EXPECT_EQ(Entries(entries), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, DispatchMerge, ::testing::ValuesIn(kMergeCases),
                         [](const ::testing::TestParamInfo<MergeCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum((unsigned char)*p) ? *p : '_';
                             return name;
                         });

TEST(DispatchMergeList, TheOldEntriesAreReplacedAndLetGo) {
    // Three old entries, each held here as well: the merge writes two new
    // ones in their place and keeps no reference to any old one.
    qvl_CUtilPtrArrayBase entries;
    std::vector<qvl_CUtilPtr<qvl_CUtilSnkChunk>> old;
    for (const char* cmd : {"old1", "old2", "old3"}) {
        old.push_back(qvl_GuiActorDispatchMerge::MakeEntry(cmd, "t", ""));
        entries.InsertBack(old.back().Get());
    }
    qvl_GuiActorDispatchMerge::MergeRows(entries, TableRows({{"A", "t1", ""}, {"B", "t2", ""}}));
    EXPECT_EQ(Entries(entries),
              (std::vector<std::string>{"cmds=[A]; targets=[t1]", "cmds=[B]; targets=[t2]"}));
    for (const qvl_CUtilPtr<qvl_CUtilSnkChunk>& e : old) EXPECT_EQ(e->RefGetCount(), 1);
}

TEST(DispatchMergeList, EachNewEntryIsHeldOnceByTheList) {
    qvl_CUtilPtrArrayBase entries;
    qvl_GuiActorDispatchMerge::MergeRows(
        entries, TableRows({{"A", "t1", ""}, {"A", "t2", ""}, {"B", "t3", "X"}}));
    ASSERT_EQ(entries.GetCount(), 2);
    for (int32_t i = 0; i < entries.GetCount(); ++i)
        EXPECT_EQ(entries.FetchAt(i)->RefGetCount(), 1) << "entry " << i;
}

struct EntryCase {
    const char* cmd;
    const char* target;
    const char* newcmd;
    const char* entry;
};

TEST(DispatchMergeEntry, OneRowMakesExactlyItsFields) {
    const EntryCase cases[] = {
        {"A", "t1", "", "cmds=[A]; targets=[t1]"},
        {"A", "", "", "cmds=[A]; targets=[]"},
        {"A", "t1", "X", "cmds=[A]; targets=[t1]; newcmd=[X]"},
        {"A", "", "X", "cmds=[A]; targets=[]; newcmd=[X]"},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(Dump(qvl_GuiActorDispatchMerge::MakeEntry(c.cmd, c.target, c.newcmd).Get()),
                  c.entry);
    }
}

// ---- old entries kept in place -----------------------------------------------

// Random rows over a few values, so that rows join and part in every way.
std::vector<RowText> RandomRows(std::mt19937& random) {
    static const char* const cmds[] = {"A", "B", ""};
    static const char* const targets[] = {"t1", "t2", ""};
    static const char* const newcmds[] = {"", "X"};
    std::vector<RowText> rows(random() % 7);
    for (RowText& r : rows)
        r = {cmds[random() % 3], targets[random() % 3], newcmds[random() % 4 == 0]};
    return rows;
}

// The rule as first written: a new entry for every row that does not join,
// the joining rows appended to its lists.
std::vector<std::string> RewrittenWhole(const std::vector<RowText>& rows) {
    std::vector<qvl_CUtilPtr<qvl_CUtilSnkChunk>> made;
    const std::string* prevNewcmd = nullptr;
    for (const RowText& r : rows) {
        if (r.cmd.empty()) continue;
        if (prevNewcmd && *prevNewcmd == r.newcmd) {
            qvl_CUtilArray<qvl_CUtilStr>& cmds = made.back()->FieldAt(0)->m_strs;
            qvl_CUtilArray<qvl_CUtilStr>& targets = made.back()->FieldAt(1)->m_strs;
            if (cmds.GetCount() == 1 && cmds.RefAt(0) == r.cmd.c_str()) {
                if (!r.target.empty()) targets.InsertBack(r.target.c_str());
                continue;
            }
            if (r.target.empty()
                    ? targets.IsEmpty()
                    : targets.GetCount() == 1 && targets.RefAt(0) == r.target.c_str()) {
                cmds.InsertBack(r.cmd.c_str());
                continue;
            }
        }
        made.push_back(qvl_GuiActorDispatchMerge::MakeEntry(r.cmd.c_str(), r.target.c_str(),
                                                            r.newcmd.c_str()));
        prevNewcmd = &r.newcmd;
    }
    std::vector<std::string> out;
    for (const auto& e : made) out.push_back(Dump(e.Get()));
    return out;
}

// Marks the entries with storage the merge never gives a new one, so that a
// test sees which ones it kept; nothing else can.
void Mark(const qvl_CUtilPtrArrayBase& entries) {
    for (int32_t i = 0; i < entries.GetCount(); ++i)
        if (auto* e = dynamic_cast<qvl_CUtilSnkChunk*>(entries.FetchAt(i)))
            e->m_fields.SetCapacity(8);
}
bool IsMarked(const qvl_CUtilPtrBase* object) {
    auto* e = dynamic_cast<const qvl_CUtilSnkChunk*>(object);
    return e && e->m_fields.m_capacity == 8;
}

TEST(DispatchMergeReuse, RandomTablesAreWrittenAsTheWholeRewriteWritesThem) {
    // Entries the merge wrote (no infos, held once) rewritten from the rows
    // of another table or their own: the same entries as a rewrite of every
    // entry gives, and an old entry kept exactly where it is the new one.
    std::mt19937 random(17);
    int kept = 0, made = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::vector<RowText> first = RandomRows(random);
        const std::vector<RowText> second = round % 3 ? RandomRows(random) : first;
        qvl_CUtilPtrArrayBase entries;
        qvl_GuiActorDispatchMerge::MergeRows(entries, TableRows(first));
        const std::vector<std::string> before = Entries(entries);
        Mark(entries);
        qvl_GuiActorDispatchMerge::MergeRows(entries, TableRows(second));
        const std::vector<std::string> after = Entries(entries);
        ASSERT_EQ(after, RewrittenWhole(second)) << "round " << round;
        for (int32_t i = 0; i < entries.GetCount(); ++i) {
            const bool same =
                std::size_t(i) < before.size() && before[std::size_t(i)] == after[std::size_t(i)];
            ASSERT_EQ(IsMarked(entries.FetchAt(i)), same) << "round " << round << ", entry " << i;
            ASSERT_EQ(entries.FetchAt(i)->RefGetCount(), 1);
            (same ? kept : made)++;
        }
    }
    // Both ways were taken, many times.
    EXPECT_GT(kept, 1000);
    EXPECT_GT(made, 1000);
}

// One entry of the grid's form, changed in a way only a new entry undoes.
struct KeepCase {
    const char* name;
    void (*change)(qvl_CUtilSnkChunk* entry, std::vector<qvl_CUtilPtr<qvl_CUtilPtrBase>>& held);
};

const KeepCase kKeepCases[] = {
    {"entry with an info", [](qvl_CUtilSnkChunk* e, auto&) { e->m_info = "f.qvl:3:1"; }},
    {"field with an info",
     [](qvl_CUtilSnkChunk* e, auto&) { e->FieldAt(1)->m_info = "f.qvl:3:9"; }},
    {"entry held elsewhere",
     [](qvl_CUtilSnkChunk* e, auto& held) {
         held.emplace_back(static_cast<qvl_CUtilPtrBase*>(e));
     }},
    {"field held elsewhere",
     [](qvl_CUtilSnkChunk* e, auto& held) {
         held.emplace_back(static_cast<qvl_CUtilPtrBase*>(e->FieldAt(0)));
     }},
    {"a field more",
     [](qvl_CUtilSnkChunk* e, auto&) {
         e->AddField(qvl_CUtilPtr<qvl_CUtilSnkField>(new qvl_CUtilSnkField("note")).Get());
     }},
    {"an empty new command",
     [](qvl_CUtilSnkChunk* e, auto&) {
         qvl_CUtilPtr<qvl_CUtilSnkField> f(new qvl_CUtilSnkField("newcmd"));
         f->m_strs.InsertBack(qvl_CUtilStr());
         e->AddField(f.Get());
     }},
    {"a chunk value in the targets",
     [](qvl_CUtilSnkChunk* e, auto&) {
         e->FieldAt(1)->AddChunk(qvl_CUtilPtr<qvl_CUtilSnkChunk>(new qvl_CUtilSnkChunk()).Get());
     }},
    {"fields in another order",
     [](qvl_CUtilSnkChunk* e, auto&) { std::swap(e->m_fields.m_data[0], e->m_fields.m_data[1]); }},
    {"a field renamed", [](qvl_CUtilSnkChunk* e, auto&) { e->FieldAt(0)->m_name = "cmd"; }},
    {"a target more", [](qvl_CUtilSnkChunk* e, auto&) { e->FieldAt(1)->m_strs.InsertBack("t9"); }},
};

TEST(DispatchMergeReuse, AnEntryWithAnyTraceANewOneLacksIsReplaced) {
    // The rows give these entries' strings again: only the change tells the
    // first entry apart from what the merge makes, and it is made anew; the
    // second is kept.
    const TableRows rows({{"A", "t1", ""}, {"A", "t2", ""}, {"B", "t2", ""}});
    for (const KeepCase& c : kKeepCases) {
        SCOPED_TRACE(c.name);
        qvl_CUtilPtrArrayBase entries;
        qvl_GuiActorDispatchMerge::MergeRows(entries, rows);
        const std::vector<std::string> written = Entries(entries);
        std::vector<qvl_CUtilPtr<qvl_CUtilPtrBase>> held;
        c.change(static_cast<qvl_CUtilSnkChunk*>(entries.FetchAt(0)), held);
        Mark(entries);
        qvl_GuiActorDispatchMerge::MergeRows(entries, rows);
        EXPECT_EQ(Entries(entries), written);
        EXPECT_FALSE(IsMarked(entries.FetchAt(0)));
        EXPECT_TRUE(static_cast<qvl_CUtilSnkChunk*>(entries.FetchAt(0))->m_info.IsEmpty());
        EXPECT_TRUE(IsMarked(entries.FetchAt(1)));
        for (const auto& h : held) EXPECT_EQ(h->RefGetCount(), 1) << "the list let go of it";
    }
}

TEST(DispatchMergeReuse, NullsAndOtherObjectsInTheListAreReplaced) {
    const TableRows rows({{"A", "t1", ""}, {"B", "t2", ""}});
    qvl_CUtilPtrArrayBase entries;
    entries.InsertBack(nullptr);
    entries.InsertBack(qvl_CUtilPtr<qvl_CUtilSnkField>(new qvl_CUtilSnkField("cmds")).Get());
    qvl_GuiActorDispatchMerge::MergeRows(entries, rows);
    EXPECT_EQ(Entries(entries),
              (std::vector<std::string>{"cmds=[A]; targets=[t1]", "cmds=[B]; targets=[t2]"}));
}

}  // namespace

// ---- the load's check that the store would keep every entry --------------------

// An entry of the grid's form with these lists (none of them checked).
qvl_CUtilPtr<qvl_CUtilSnkChunk> ListEntry(const std::vector<std::string>& cmds,
                                          const std::vector<std::string>& targets,
                                          const std::string& newcmd) {
    const qvl_GuiActorDispatchMerge::FieldNames& names = qvl_GuiActorDispatchMerge::Names();
    qvl_CUtilPtr<qvl_CUtilSnkChunk> entry(new qvl_CUtilSnkChunk());
    qvl_CUtilPtr<qvl_CUtilSnkField> c(new qvl_CUtilSnkField(names.cmds));
    for (const std::string& s : cmds) c->m_strs.InsertBack(s.c_str());
    qvl_CUtilPtr<qvl_CUtilSnkField> t(new qvl_CUtilSnkField(names.targets));
    for (const std::string& s : targets) t->m_strs.InsertBack(s.c_str());
    entry->AddField(c.Get());
    entry->AddField(t.Get());
    if (!newcmd.empty()) {
        qvl_CUtilPtr<qvl_CUtilSnkField> n(new qvl_CUtilSnkField(names.newcmd));
        n->m_strs.InsertBack(newcmd.c_str());
        entry->AddField(n.Get());
    }
    return entry;
}

// The rows the grid shows an entry as: per command each target, or one row
// without a target.
void AddRows(std::vector<RowText>& rows, const qvl_CUtilSnkChunk* e) {
    const qvl_CUtilArray<qvl_CUtilStr>& cmds = e->FieldAt(0)->m_strs;
    const qvl_CUtilArray<qvl_CUtilStr>& targets = e->FieldAt(1)->m_strs;
    const std::string newcmd = e->FieldCount() > 2 && e->FieldAt(2)->m_strs.GetCount() > 0
                                   ? e->FieldAt(2)->m_strs.RefAt(0).GetText()
                                   : "";
    for (int32_t c = 0; c < cmds.GetCount(); ++c) {
        if (targets.IsEmpty()) rows.push_back({cmds.RefAt(c).GetText(), "", newcmd});
        for (int32_t t = 0; t < targets.GetCount(); ++t)
            rows.push_back({cmds.RefAt(c).GetText(), targets.RefAt(t).GetText(), newcmd});
    }
}

std::vector<std::string> RandomList(std::mt19937& random, const char* const (&values)[3]) {
    std::vector<std::string> list(random() % 4);
    for (std::string& s : list) s = values[random() % 8 == 0 ? 2 : random() % 2];
    return list;
}

TEST(DispatchMergeKeepCheck, TablesItAcceptsAreKeptWholeByTheMerge) {
    // Random tables over a few values (neighbours that join, entries that
    // part, empty strings, repeated commands), some entries with a trace only
    // a new entry undoes: wherever the check says every entry stays, the
    // merge of the rows they are shown as keeps every one where it was.
    static const char* const cmds[] = {"A", "B", ""};
    static const char* const targets[] = {"t1", "t2", ""};
    std::mt19937 random(23);
    int accepted = 0, refused = 0, refusedKept = 0;
    for (int round = 0; round < 6000; ++round) {
        qvl_CUtilPtrArrayBase entries;
        std::vector<qvl_CUtilPtr<qvl_CUtilPtrBase>> held;
        const int count = int(random() % 5);
        for (int i = 0; i < count; ++i) {
            qvl_CUtilPtr<qvl_CUtilSnkChunk> e =
                ListEntry(RandomList(random, cmds), RandomList(random, targets),
                          random() % 3 == 0 ? "X" : "");
            if (random() % 10 == 0)
                kKeepCases[random() % std::size(kKeepCases)].change(e.Get(), held);
            entries.InsertBack(e.Get());
        }
        std::vector<RowText> rows;
        qvl_GuiActorDispatchMerge::KeepCheck check;
        for (int32_t i = 0; i < entries.GetCount(); ++i) {
            auto* e = static_cast<qvl_CUtilSnkChunk*>(entries.FetchAt(i));
            if (e->FieldCount() >= 2 && e->FieldAt(0) && e->FieldAt(1)) AddRows(rows, e);
            check.Add(e);
        }
        std::vector<const qvl_CUtilPtrBase*> before;
        for (int32_t i = 0; i < entries.GetCount(); ++i) before.push_back(entries.FetchAt(i));
        Mark(entries);
        qvl_GuiActorDispatchMerge::MergeRows(entries, TableRows(rows));
        bool keptAll = entries.GetCount() == int32_t(before.size());
        for (int32_t i = 0; keptAll && i < entries.GetCount(); ++i)
            keptAll = entries.FetchAt(i) == before[std::size_t(i)] && IsMarked(entries.FetchAt(i));
        if (check.KeepsAll()) {
            ASSERT_TRUE(keptAll) << "round " << round;
            ++accepted;
        } else {
            ++refused;
            if (keptAll) ++refusedKept;
        }
    }
    // Both answers, many times; "no" where the merge would keep all is rare.
    EXPECT_GT(accepted, 1000);
    EXPECT_GT(refused, 1000);
    EXPECT_LT(refusedKept, refused / 4);
}
