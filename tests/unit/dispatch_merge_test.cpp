// The dispatch table's merge of grid rows back into entries, on host strings
// and chunks alone: no grid, no display.
#include <gtest/gtest.h>

#include <cctype>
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


// ---- the rewrite a load may leave out -------------------------------------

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

// A list of entries sharing nothing with entries, as MergeRows would start from it.
void CopyEntries(const qvl_CUtilPtrArrayBase& entries, qvl_CUtilPtrArrayBase& copy) {
    for (int32_t i = 0; i < entries.GetCount(); ++i) {
        auto* e = static_cast<qvl_CUtilSnkChunk*>(entries.FetchAt(i));
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> clone = e->Clone();
        copy.InsertBack(clone.Get());
    }
}

TEST(DispatchMergeKeeps, AgreesWithTheRewriteOnRandomTablesInTheGridsForm) {
    // Entries written by the merge itself (no infos, held once) against rows
    // of another table or their own: the rewrite would be left out exactly
    // when it gives the same entries.
    std::mt19937 random(17);
    int kept = 0, rewritten = 0;
    for (int round = 0; round < 4000; ++round) {
        qvl_CUtilPtrArrayBase entries;
        const std::vector<RowText> first = RandomRows(random);
        qvl_GuiActorDispatchMerge::MergeRows(entries, TableRows(first));
        const TableRows rows(round % 2 ? first : RandomRows(random));
        qvl_CUtilPtrArrayBase rewrite;
        CopyEntries(entries, rewrite);
        qvl_GuiActorDispatchMerge::MergeRows(rewrite, rows);
        const bool same = Entries(rewrite) == Entries(entries);
        ASSERT_EQ(qvl_GuiActorDispatchMerge::MergeKeeps(entries, rows), same)
            << "round " << round << ": " << ::testing::PrintToString(Entries(entries));
        (same ? kept : rewritten)++;
    }
    // Both answers were given, many times.
    EXPECT_GT(kept, 1000);
    EXPECT_GT(rewritten, 1000);
}

// One entry of the grid's form, changed in a way the rewrite would undo.
struct KeepCase {
    const char* name;
    void (*change)(qvl_CUtilSnkChunk* entry, std::vector<qvl_CUtilPtr<qvl_CUtilPtrBase>>& held);
};

const KeepCase kKeepCases[] = {
    {"entry with an info", [](qvl_CUtilSnkChunk* e, auto&) { e->m_info = "f.qvl:3:1"; }},
    {"field with an info", [](qvl_CUtilSnkChunk* e, auto&) { e->FieldAt(1)->m_info = "f.qvl:3:9"; }},
    {"entry held elsewhere",
     [](qvl_CUtilSnkChunk* e, auto& held) { held.emplace_back(static_cast<qvl_CUtilPtrBase*>(e)); }},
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
     [](qvl_CUtilSnkChunk* e, auto&) {
         std::swap(e->m_fields.m_data[0], e->m_fields.m_data[1]);
     }},
    {"a field renamed", [](qvl_CUtilSnkChunk* e, auto&) { e->FieldAt(0)->m_name = "cmd"; }},
};

TEST(DispatchMergeKeeps, AnyTraceTheRewriteWouldLoseIsRewritten) {
    // The rows give exactly these entries' strings: only the change tells
    // them apart from what the merge writes.
    const TableRows rows({{"A", "t1", ""}, {"A", "t2", ""}, {"B", "t2", ""}});
    for (const KeepCase& c : kKeepCases) {
        SCOPED_TRACE(c.name);
        qvl_CUtilPtrArrayBase entries;
        qvl_GuiActorDispatchMerge::MergeRows(entries, rows);
        ASSERT_TRUE(qvl_GuiActorDispatchMerge::MergeKeeps(entries, rows));
        std::vector<qvl_CUtilPtr<qvl_CUtilPtrBase>> held;
        c.change(static_cast<qvl_CUtilSnkChunk*>(entries.FetchAt(0)), held);
        EXPECT_FALSE(qvl_GuiActorDispatchMerge::MergeKeeps(entries, rows));
    }
}

TEST(DispatchMergeKeeps, NullsAndOtherObjectsInTheListAreRewritten) {
    const TableRows rows({{"A", "t1", ""}});
    qvl_CUtilPtrArrayBase entries;
    entries.InsertBack(nullptr);
    EXPECT_FALSE(qvl_GuiActorDispatchMerge::MergeKeeps(entries, rows));
    qvl_CUtilPtrArrayBase fields;
    fields.InsertBack(qvl_CUtilPtr<qvl_CUtilSnkField>(new qvl_CUtilSnkField("cmds")).Get());
    EXPECT_FALSE(qvl_GuiActorDispatchMerge::MergeKeeps(fields, rows));
}

}  // namespace
