// The dispatch table's merge of grid rows back into entries, on host strings
// and chunks alone: no grid, no display.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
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

}  // namespace
