// The rule behind Move up and Move down, on lines alone: which lines move,
// where they go, what is left where it was, and when a move can move any.
// No control, no display.
#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "gui_actor_reorder.h"

namespace reorder = qvl_GuiActorReorder;

namespace {

using Ints = std::vector<int32_t>;

qvl_CUtilArray<int32_t> Lines(const Ints& lines) {
    qvl_CUtilArray<int32_t> out;
    for (int32_t line : lines) out.InsertBack(line);
    return out;
}

Ints Std(const qvl_CUtilArray<int32_t>& lines) {
    Ints out;
    for (int32_t i = 0; i < lines.GetCount(); ++i) out.push_back(lines.RefAt(i));
    return out;
}

struct MoveCase {
    const char* name;
    int32_t count;
    Ints selected;
    bool up;
    Ints order;  // which line's entry each line holds afterwards
    Ints selectedAfter;
};

// GoogleTest finds this by the argument's type and prints the case's name where it would otherwise
// dump the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }

// A selected line stays if it is at the edge or directly behind a selected line that stays. Moving
// 0, 1, 3, 4 up leaves 0 and 1, while 3 and 4 go to 2 and 3 and the unselected entry 2 drops to
// the end.
const MoveCase kCases[] = {
    {"up_one", 4, {2}, true, {0, 2, 1, 3}, {1}},
    {"down_one", 4, {1}, false, {0, 2, 1, 3}, {2}},
    {"up_at_the_top", 4, {0}, true, {0, 1, 2, 3}, {0}},
    {"down_at_the_bottom", 4, {3}, false, {0, 1, 2, 3}, {3}},
    {"none", 4, {}, true, {0, 1, 2, 3}, {}},
    {"all_down", 3, {0, 1, 2}, false, {0, 1, 2}, {0, 1, 2}},
    {"up_a_block", 5, {2, 3}, true, {0, 2, 3, 1, 4}, {1, 2}},
    {"up_apart", 5, {1, 3}, true, {1, 0, 3, 2, 4}, {0, 2}},
    {"down_apart", 5, {0, 2}, false, {1, 0, 3, 2, 4}, {1, 3}},
    {"up_block_at_the_top_stays", 5, {0, 1, 3, 4}, true, {0, 1, 3, 4, 2}, {0, 1, 2, 3}},
    {"down_block_at_the_bottom_stays", 5, {0, 3, 4}, false, {1, 0, 2, 3, 4}, {1, 3, 4}},
    {"up_top_line_and_a_block_below", 6, {0, 2, 3, 5}, true, {0, 2, 3, 1, 5, 4}, {0, 1, 2, 4}},
};

class Move : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Move, MovesEachLineOneStepUnlessItIsBlockedAtTheEdge) {
    const MoveCase& c = GetParam();
    Ints unmoved(std::size_t(c.count));
    std::iota(unmoved.begin(), unmoved.end(), 0);
    Ints order = unmoved;
    qvl_CUtilArray<int32_t> lines = Lines(c.selected);
    // Asked before the move, because MoveLines rewrites the lines to their new places, from which
    // a further move may be blocked.
    const bool can = reorder::CanMove(lines, c.count, c.up);
    int swaps = 0;
    // The rule does not touch the entries itself but reports each swap to the callback, so their
    // order matters. For up_a_block, swapping 1 with 2 and then 2 with 3 turns 0, 1, 2, 3, 4 into
    // 0, 2, 3, 1, 4.
    const bool moved = reorder::MoveLines(lines, c.count, c.up, [&](int32_t a, int32_t b) {
        EXPECT_EQ(b, a + 1) << "neighbours only";
        std::swap(order[std::size_t(a)], order[std::size_t(b)]);
        ++swaps;
    });
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(Std(lines), c.selectedAfter);
    EXPECT_EQ(moved, c.order != unmoved);
    EXPECT_EQ(can, moved) << "a move is offered exactly when it moves something";
    EXPECT_LE(swaps, int(c.selected.size())) << "at most one step per selected line";
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Move, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(MoveSelection, ChangesOnlyTheLinesAtTheEndsOfEachMovedRunUntilThereAreTooMany) {
    qvl_CUtilArray<int32_t> gone, come;
    // Lines 2 to 4 and 7 moved up: 1 and 6 join, 4 and 7 leave.
    EXPECT_TRUE(reorder::DiffLines(Lines({2, 3, 4, 7}), Lines({1, 2, 3, 6}), gone, come, 4));
    // Lines only in the first list are gone and lines only in the second come; 2 and 3 are in both
    // and appear in neither.
    EXPECT_EQ(Std(gone), (Ints{4, 7}));
    EXPECT_EQ(Std(come), (Ints{1, 6}));
    gone.Clear();
    come.Clear();
    EXPECT_FALSE(reorder::DiffLines(Lines({2, 3, 4, 7}), Lines({1, 2, 3, 6}), gone, come, 3))
        << "four changes are more than three";
    gone.Clear();
    come.Clear();
    // The limit counts both kinds of change together, two and two above, and may be reached but
    // not passed. Equal lists therefore fit even a limit of 0.
    EXPECT_TRUE(reorder::DiffLines(Lines({0, 1}), Lines({0, 1}), gone, come, 0));
    EXPECT_TRUE(gone.IsEmpty() && come.IsEmpty());
}

TEST(MoveSelection, FindsALineAmongTheSelectedOnes) {
    const qvl_CUtilArray<int32_t> lines = Lines({1, 4, 9});
    // The answer is the place within the list, not the line itself: 4 stands at index 1 of 1, 4,
    // 9.
    EXPECT_EQ(reorder::IndexOf(lines, 4), 1);
    EXPECT_EQ(reorder::IndexOf(lines, 9), 2);
    EXPECT_EQ(reorder::IndexOf(lines, 5), -1);
    EXPECT_EQ(reorder::IndexOf(lines, -1), -1) << "no cursor line";
    EXPECT_EQ(reorder::IndexOf(Lines({}), 0), -1);
}

}  // namespace
