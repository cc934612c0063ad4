// The object combo's copy of its items, one run of their bytes: whether the
// names of a new list are the same as the copy's, one by one and from the
// start, byte for byte and name for name.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "gui_actor_obj_combo.h"
#include "quorvel/util_array.h"
#include "quorvel/util_str.h"

namespace {

qvl_CUtilArray<qvl_CUtilStr> Names(const std::vector<std::string>& names) {
    qvl_CUtilArray<qvl_CUtilStr> out;
    for (const std::string& n : names) out.InsertBack(qvl_CUtilStr(n.data(), n.size()));
    return out;
}

struct RunCase {
    const char* what;
    std::vector<std::string> copied;
    std::vector<std::string> other;
    int lead;  // how many are the same from the start
};

const RunCase kCases[] = {
    {"no names", {}, {}, 0},
    {"the same names", {"alpha", "bravo", "caf\xC3\xA9"}, {"alpha", "bravo", "caf\xC3\xA9"}, 3},
    {"the first differs", {"alpha", "bravo"}, {"alphb", "bravo"}, 0},
    {"the last differs in its last byte", {"alpha", "bravo"}, {"alpha", "bravp"}, 1},
    {"in case only", {"alpha", "bravo"}, {"alpha", "Bravo"}, 1},
    {"in a non-ASCII byte only", {"caf\xC3\xA9", "x"}, {"caf\xC3\xA8", "x"}, 0},
    {"one longer", {"alpha", "bravo"}, {"alpha", "bravo2"}, 1},
    {"one shorter", {"alpha", "bravo"}, {"alph", "bravo"}, 0},
    {"the same bytes, split otherwise", {"ab", "c", "d"}, {"a", "bc", "d"}, 0},
    {"empty names", {"", "a", ""}, {"", "a", ""}, 3},
    {"an empty name against one that is not", {"", "a"}, {"a", ""}, 0},
    {"zero bytes inside", {std::string("a\0b", 3), "c"}, {std::string("a\0b", 3), "c"}, 2},
    {"after a zero byte", {std::string("a\0b", 3)}, {std::string("a\0c", 3)}, 0},
};

class NameRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(NameRun, AnswersWhetherEachNameHoldsTheSameBytes) {
    const RunCase& c = GetParam();
    const qvl_CUtilArray<qvl_CUtilStr> copied = Names(c.copied);
    const qvl_CUtilArray<qvl_CUtilStr> other = Names(c.other);
    qvl_CGuiActorNameRun run;
    ASSERT_TRUE(run.Assign(copied));
    ASSERT_EQ(run.GetCount(), copied.GetCount());
    ASSERT_EQ(other.GetCount(), copied.GetCount());
    EXPECT_EQ(run.SameLead(other, other.GetCount()), c.lead);
    for (int32_t i = 0; i < other.GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run.Same(i, other.RefAt(i)), c.copied[size_t(i)] == c.other[size_t(i)]);
        // Each copied name is the same as itself.
        EXPECT_TRUE(run.Same(i, copied.RefAt(i)));
    }
    // Asked for fewer, the lead ends there.
    if (c.lead > 0) {
        EXPECT_EQ(run.SameLead(other, c.lead - 1), c.lead - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Case, NameRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(NameRunAssign, ANewListReplacesTheCopyWhole) {
    qvl_CGuiActorNameRun run;
    ASSERT_TRUE(run.Assign(Names({"alpha", "bravo", "charlie"})));
    ASSERT_TRUE(run.Assign(Names({"x", "yy"})));
    ASSERT_EQ(run.GetCount(), 2);
    EXPECT_EQ(run.SameLead(Names({"x", "yy"}), 2), 2);
    EXPECT_FALSE(run.Same(0, qvl_CUtilStr("alpha")));
    ASSERT_TRUE(run.Assign(Names({})));
    EXPECT_EQ(run.GetCount(), 0);
}

}  // namespace
