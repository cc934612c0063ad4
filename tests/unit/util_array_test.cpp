// The host's growable array as the module expands it: layout, storage rules,
// growth, the checked operations and their errors, and the heap sort.
#include <gtest/gtest.h>

#include <wx/accel.h>
#include <wx/string.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "quorvel/gui_util.h"
#include "quorvel/util_array.h"
#include "quorvel/util_msg.h"
#include "quorvel/util_ptr.h"
#include "quorvel/util_str.h"

namespace {

using StrArray = qvl_CUtilArray<qvl_CUtilStr>;

// Appends one string at a time, so the storage grows as it does for InsertBack. The temporaries
// are gone on return, which leaves a fresh body with the array's reference alone. Tests that need
// a certain capacity set it afterwards.
StrArray Make(const std::vector<std::string>& items) {
    StrArray a;
    for (const std::string& s : items) a.InsertBack(qvl_CUtilStr(s.c_str()));
    return a;
}

// Reads through the checked GetAt and stops at count, so anything left in the spare slots does not
// show here; ExpectSlotsBeyondCountEmpty looks at those.
std::vector<std::string> Items(const StrArray& a) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < a.GetCount(); ++i) out.emplace_back(a.GetAt(i).GetText());
    return out;
}

// Slots from count to capacity-1 hold the empty string (no body).
void ExpectSlotsBeyondCountEmpty(const StrArray& a) {
    // Goes to m_data directly, because GetAt throws for an index at or past count. A string left
    // in a spare slot would keep its body alive after its removal.
    for (int32_t i = a.GetCount(); i < a.GetCapacity(); ++i) {
        EXPECT_EQ(a.m_data[i].GetBody(), nullptr)
            << "slot " << i << " beyond count " << a.GetCount();
    }
}

using Strings = std::vector<std::string>;

TEST(UtilArray, LayoutIsDataCapacityCount) {
    // With pointers of eight bytes the offsets are 0, 8 and 12. Separately compiled code that
    // shares these arrays reads the fields at fixed places, so moving a member has to fail here,
    // at compile time.
    static_assert(offsetof(StrArray, m_data) == 0);
    static_assert(offsetof(StrArray, m_capacity) == sizeof(void*));
    static_assert(offsetof(StrArray, m_count) == sizeof(void*) + 4);
    static_assert(std::is_same_v<decltype(StrArray::m_capacity), int32_t>);
    static_assert(std::is_same_v<decltype(StrArray::m_count), int32_t>);
    const StrArray empty;
    EXPECT_EQ(empty.m_data, nullptr);
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_EQ(empty.GetCount(), 0);
}

// ---- errors ----------------------------------------------------------------

std::vector<std::string> InfosOf(const qvl_CUtilMsg& msg) {
    // The placeholder numbers in the message text are indexes into this list: with {"", "?",
    // "GetAt", "3", "-1"}, [1] gives "?", [2] gives "GetAt", [3] the count and [4] the index. Info
    // 0 has no placeholder in the array messages.
    std::vector<std::string> out;
    for (int32_t i = 0; i < msg.m_infos.GetCount(); ++i)
        out.emplace_back(msg.m_infos.GetAt(i).GetText());
    return out;
}

// One call that must be refused. The second argument of op matters just to the InsertAtArray
// cases; opName and index must come back as infos 2 and 4 of the error.
struct RangeCase {
    const char* name;
    std::function<void(StrArray&, const StrArray& other)> op;
    const char* opName;
    int32_t index;
};

TEST(UtilArrayErrors, OutOfRangeCarriesItsInfosAndChangesNothing) {
    const qvl_CUtilStr v("v");
    // The array has three elements, so reading or setting at 3 is already refused, while an
    // insertion at 3 would be a plain append and the first refused index there is 4.
    const RangeCase cases[] = {
        {"GetAt(-1)", [](StrArray& a, const StrArray&) { a.GetAt(-1); }, "GetAt", -1},
        {"GetAt(count)", [](StrArray& a, const StrArray&) { a.GetAt(3); }, "GetAt", 3},
        {"operator[](-1)", [](StrArray& a, const StrArray&) { a[-1]; }, "operator[]", -1},
        {"operator[](count)", [](StrArray& a, const StrArray&) { a[3]; }, "operator[]", 3},
        {"SetAt(count)", [&](StrArray& a, const StrArray&) { a.SetAt(3, v); }, "SetAt", 3},
        {"SetAt(-5)", [&](StrArray& a, const StrArray&) { a.SetAt(-5, v); }, "SetAt", -5},
        {"InsertAt(count+1)", [&](StrArray& a, const StrArray&) { a.InsertAt(4, v); }, "InsertAt",
         4},
        {"InsertAt(-1)", [&](StrArray& a, const StrArray&) { a.InsertAt(-1, v); }, "InsertAt", -1},
        {"InsertAtArray(count+1)", [](StrArray& a, const StrArray& o) { a.InsertAtArray(4, o); },
         "InsertAtArray", 4},
        {"InsertAtArray(-1)", [](StrArray& a, const StrArray& o) { a.InsertAtArray(-1, o); },
         "InsertAtArray", -1},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        StrArray a = Make({"a", "b", "c"});
        // Has to come before the data pointer is noted, since it makes new storage. With five
        // spare slots an insertion would need no growth, so elements shifted ahead of the index
        // check would show in the contents.
        a.SetCapacity(8);
        const StrArray other = Make({"x"});
        const qvl_CUtilStr* before = a.m_data;
        try {
            c.op(a, other);
            ADD_FAILURE() << "nothing thrown";
        } catch (const qvl_CUtilArrayOutOfRange& err) {
            EXPECT_STREQ(err.m_id.GetText(), "util/cont/util_array.idx_out_of_range");
            EXPECT_STREQ(
                err.m_text.GetText(),
                "Array of element type \"[1]\". Function \"[2]\". Containing [3] elements. "
                "Index [4] is out of range.");
            EXPECT_EQ(InfosOf(err), (Strings{"", "?", c.opName, "3", std::to_string(c.index)}));
            EXPECT_EQ(err.m_infos.GetAt(0).GetBody(), nullptr)
                << "the first info is the empty string";
        }
        // Checked before anything changed.
        EXPECT_EQ(Items(a), (Strings{"a", "b", "c"}));
        EXPECT_EQ(a.GetCapacity(), 8);
        EXPECT_EQ(a.m_data, before);
        // v is shared by the cases through a reference capture; a slot that had taken it would
        // raise its count to 2 and spoil the later cases as well.
        EXPECT_EQ(v.GetBody()->m_refCnt, 1) << "the value was not taken";
    }
}

TEST(UtilArrayErrors, ParamIsSelfComesBeforeTheIndexCheck) {
    // 0, 1 and 3 are valid insertion places, 4 and -1 are not; the same error for the five of them
    // shows that the index is not looked at first. It also explains why this message has four
    // infos and no index.
    for (int32_t index : {0, 1, 3, 4, -1}) {
        SCOPED_TRACE("index " + std::to_string(index));
        StrArray a = Make({"a", "b", "c"});
        try {
            a.InsertAtArray(index, a);
            ADD_FAILURE() << "nothing thrown";
        } catch (const qvl_CUtilArrayParamIsSelf& err) {
            EXPECT_STREQ(err.m_id.GetText(), "util/cont/util_array.param_is_self");
            EXPECT_STREQ(
                err.m_text.GetText(),
                "Array of element type \"[1]\". Function \"[2]\". Containing [3] elements. "
                "Parameter is the array itself.");
            EXPECT_EQ(InfosOf(err), (Strings{"", "?", "InsertAtArray", "3"}));
        }
        EXPECT_EQ(Items(a), (Strings{"a", "b", "c"}));
    }
}

TEST(UtilArrayErrors, BothAreCatchableAsMessageRecords) {
    StrArray a = Make({"a", "b"});
    try {
        a.GetAt(2);
        ADD_FAILURE() << "nothing thrown";
    } catch (const qvl_CUtilMsg& msg) {
        // The record is caught by reference, so its derived type survives; catching it by value
        // would cut it down to the base and the cast would not compile or find the type.
        EXPECT_NE(dynamic_cast<const qvl_CUtilArrayOutOfRange*>(&msg), nullptr);
        EXPECT_STREQ(qvl_UtilMsgRender(msg).GetText(),
                     "Array of element type \"?\". Function \"GetAt\". Containing 2 elements. "
                     "Index 2 is out of range.");
    }
    try {
        a.InsertAtArray(0, a);
        ADD_FAILURE() << "nothing thrown";
    } catch (const qvl_CUtilMsg& msg) {
        EXPECT_NE(dynamic_cast<const qvl_CUtilArrayParamIsSelf*>(&msg), nullptr);
        EXPECT_STREQ(
            qvl_UtilMsgRender(msg).GetText(),
            "Array of element type \"?\". Function \"InsertAtArray\". Containing 2 elements. "
            "Parameter is the array itself.");
    }
}

// ---- unchecked operations --------------------------------------------------

struct EditCase {
    const char* name;
    std::function<void(StrArray&)> op;
    // The whole contents expected after op has run on {"a", "b", "c"}.
    Strings expected;
};

// Each case starts from its own new array, so no edit carries over into the next. The contents and
// the spare slots are checked separately, because an edit can get the first right and still leave
// a stale string behind count.
void RunEditCases(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        StrArray a = Make({"a", "b", "c"});
        c.op(a);
        EXPECT_EQ(Items(a), c.expected);
        ExpectSlotsBeyondCountEmpty(a);
    }
}

// A negative index becomes 0 without shortening the number to remove: (-2, 1) still removes one
// element, "a". A number that reaches past the end is cut, so (1, 10) removes two. An index at or
// past count, or a number of zero or less, removes nothing.
TEST(UtilArray, RemoveAtClampsAndCuts) {
    RunEditCases({
        {"RemoveAt(1, 10)", [](StrArray& a) { a.RemoveAt(1, 10); }, {"a"}},
        {"RemoveAt(5, 1)", [](StrArray& a) { a.RemoveAt(5, 1); }, {"a", "b", "c"}},
        {"RemoveAt(-2, 1)", [](StrArray& a) { a.RemoveAt(-2, 1); }, {"b", "c"}},
        {"RemoveAt(3, 1)", [](StrArray& a) { a.RemoveAt(3, 1); }, {"a", "b", "c"}},
        {"RemoveAt(1, 0)", [](StrArray& a) { a.RemoveAt(1, 0); }, {"a", "b", "c"}},
        {"RemoveAt(1, -2)", [](StrArray& a) { a.RemoveAt(1, -2); }, {"a", "b", "c"}},
        {"RemoveAt(0, 3)", [](StrArray& a) { a.RemoveAt(0, 3); }, {}},
        {"RemoveAt(1, 1)", [](StrArray& a) { a.RemoveAt(1, 1); }, {"a", "c"}},
        {"RemoveAt(0, INT32_MAX)", [](StrArray& a) { a.RemoveAt(0, INT32_MAX); }, {}},
    });
}

// Unlike InsertAt, which throws, this operation moves a bad index to the nearer end: -4 becomes 0
// and 10 becomes 3. A number of zero or less inserts nothing.
TEST(UtilArray, InsertEmptyAtClamps) {
    RunEditCases({
        {"InsertEmptyAt(-4, 2)",
         [](StrArray& a) { a.InsertEmptyAt(-4, 2); },
         {"", "", "a", "b", "c"}},
        {"InsertEmptyAt(count+7, 2)",
         [](StrArray& a) { a.InsertEmptyAt(10, 2); },
         {"a", "b", "c", "", ""}},
        {"InsertEmptyAt(1, 2)",
         [](StrArray& a) { a.InsertEmptyAt(1, 2); },
         {"a", "", "", "b", "c"}},
        {"InsertEmptyAt(1, 0)", [](StrArray& a) { a.InsertEmptyAt(1, 0); }, {"a", "b", "c"}},
        {"InsertEmptyAt(1, -3)", [](StrArray& a) { a.InsertEmptyAt(1, -3); }, {"a", "b", "c"}},
    });
}

TEST(UtilArray, InsertAtAndInsertBack) {
    // The lambdas capture v by reference, so it has to live until RunEditCases returns. Index 3
    // equals the count and is therefore valid for InsertAt, though not for SetAt.
    const qvl_CUtilStr v("v");
    RunEditCases({
        {"InsertAt(count)", [&](StrArray& a) { a.InsertAt(3, v); }, {"a", "b", "c", "v"}},
        {"InsertAt(0)", [&](StrArray& a) { a.InsertAt(0, v); }, {"v", "a", "b", "c"}},
        {"InsertAt(2)", [&](StrArray& a) { a.InsertAt(2, v); }, {"a", "b", "v", "c"}},
        {"InsertBack", [&](StrArray& a) { a.InsertBack(v); }, {"a", "b", "c", "v"}},
        {"SetAt(1)", [&](StrArray& a) { a.SetAt(1, v); }, {"a", "v", "c"}},
        {"SetAt(1, empty)", [&](StrArray& a) { a.SetAt(1, qvl_CUtilStr()); }, {"a", "", "c"}},
    });
}

// The check for the array itself goes by object, not by contents. A temporary copy passes it
// although it shares the bodies: at index 1, "b" and "c" move up three places and a, b, c fill the
// gap, which gives a, a, b, c, b, c.
TEST(UtilArray, InsertAtArray) {
    const StrArray xy = Make({"x", "y"});
    const StrArray none;
    RunEditCases({
        {"at 0", [&](StrArray& a) { a.InsertAtArray(0, xy); }, {"x", "y", "a", "b", "c"}},
        {"at 1", [&](StrArray& a) { a.InsertAtArray(1, xy); }, {"a", "x", "y", "b", "c"}},
        {"at count", [&](StrArray& a) { a.InsertAtArray(3, xy); }, {"a", "b", "c", "x", "y"}},
        {"an empty array at 0", [&](StrArray& a) { a.InsertAtArray(0, none); }, {"a", "b", "c"}},
        {"an empty array at 2", [&](StrArray& a) { a.InsertAtArray(2, none); }, {"a", "b", "c"}},
        {"an empty array at count",
         [&](StrArray& a) { a.InsertAtArray(3, none); },
         {"a", "b", "c"}},
        {"a copy of itself",
         [](StrArray& a) { a.InsertAtArray(1, StrArray(a)); },
         {"a", "a", "b", "c", "b", "c"}},
    });
    // Inserted elements share the other array's bodies.
    StrArray a = Make({"a"});
    // Index 1 is the count here, so this appends and "x" lands in slot 1.
    a.InsertAtArray(1, xy);
    EXPECT_EQ(a.GetAt(1).GetBody(), xy.GetAt(0).GetBody());
}

TEST(UtilArray, AnEmptyArrayInsertedChangesNothing) {
    StrArray a = Make({"a", "b", "c"});
    // Equal contents would not reveal a needless reallocation, so the storage address and the
    // capacity are noted as well.
    qvl_CUtilStr* data = a.m_data;
    const int32_t capacity = a.GetCapacity();
    a.InsertAtArray(1, StrArray());
    EXPECT_EQ(a.m_data, data);
    EXPECT_EQ(a.GetCapacity(), capacity);
    EXPECT_EQ(Items(a), (Strings{"a", "b", "c"}));
}

TEST(UtilArray, FetchAtAnswersEmptyOutsideTheArray) {
    const StrArray a = Make({"a", "b", "c"});
    // FetchAt is the reading call that does not throw. The two extreme values check that the range
    // test also holds at the limits of the index type.
    for (int32_t index : {-1, 3, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(a.FetchAt(index).GetBody(), nullptr);
    }
    EXPECT_STREQ(a.FetchAt(1).GetText(), "b");
    EXPECT_EQ(a.FetchAt(1).GetBody(), a.m_data[1].GetBody()) << "a copy shares the body";
}

TEST(UtilArray, ElementsAreSharedNotCopied) {
    const qvl_CUtilStr s("shared");
    StrArray a;
    a.InsertBack(s);
    a.InsertAt(0, s);
    // One reference for s and one for each of the two slots. The second insertion also shifted the
    // first element up, which must not change its count.
    EXPECT_EQ(s.GetBody()->m_refCnt, 3);
    EXPECT_EQ(a.GetAt(0).GetBody(), s.GetBody());
    {
        const qvl_CUtilStr got = a.GetAt(1);
        // got holds a reference of its own until the block ends, which brings the count from 3 to
        // 4 and back.
        EXPECT_EQ(s.GetBody()->m_refCnt, 4);
    }
    // A slot that released its old body without counting the new reference would leave 2 here
    // instead of 3.
    a.SetAt(0, a.GetAt(0));  // a slot given its own body again
    EXPECT_EQ(s.GetBody()->m_refCnt, 3);
    a.Clear();
    EXPECT_EQ(s.GetBody()->m_refCnt, 1);
}

// ---- growth and capacity ---------------------------------------------------

TEST(UtilArrayGrowth, AppendingDoublesTheCapacity) {
    StrArray a;
    std::vector<int32_t> capacities;
    for (int i = 0; i < 9; ++i) {
        a.InsertBack(qvl_CUtilStr(std::to_string(i).c_str()));
        // Notes a capacity only when it differs from the last one. Over nine appends that happens
        // at the 1st, 2nd, 3rd, 5th and 9th.
        if (capacities.empty() || capacities.back() != a.GetCapacity())
            capacities.push_back(a.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 8, 16}));
    EXPECT_EQ(a.GetCount(), 9);
    ExpectSlotsBeyondCountEmpty(a);
}

// New storage holds the very bodies the old one held, each with its count as
// before: one for the array, one for the string kept here.
TEST(UtilArrayGrowth, NewStorageKeepsEveryBodyAndItsCount) {
    std::vector<qvl_CUtilStr> kept;
    for (int i = 0; i < 9; ++i) kept.emplace_back(("s" + std::to_string(i)).c_str());
    const auto expectKept = [&](const StrArray& a, const char* when) {
        SCOPED_TRACE(when);
        // ASSERT_EQ leaves just this lambda, not the test, but it keeps the loop below from
        // reading past the shorter of the two lists.
        ASSERT_EQ(a.GetCount(), int32_t(kept.size()));
        for (int32_t i = 0; i < a.GetCount(); ++i) {
            EXPECT_EQ(a.m_data[i].GetBody(), kept[std::size_t(i)].GetBody()) << "element " << i;
            EXPECT_EQ(kept[std::size_t(i)].GetBody()->m_refCnt, 2) << "element " << i;
        }
        ExpectSlotsBeyondCountEmpty(a);
    };
    StrArray a;
    for (const qvl_CUtilStr& s : kept) a.InsertBack(s);  // through 1, 2, 4, 8, 16
    expectKept(a, "after appending");
    a.SetCapacity(40);
    expectKept(a, "after growing to 40");
    a.SetCapacity(0);
    expectKept(a, "after shrinking to the count");
    // The shrink left exactly nine slots for nine elements, so three more force new storage with
    // the gap at the front. RemoveAt then moves the nine back down within that storage, and
    // neither step may change a count.
    a.InsertEmptyAt(0, 3);
    a.RemoveAt(0, 3);
    expectKept(a, "after growing in the middle and closing the gap");
}

TEST(UtilArrayGrowth, CapacityCases) {
    struct Case {
        const char* name;
        std::function<void(StrArray&)> op;
        int32_t capacity;
        int32_t count;
    };
    // Growth takes the larger of twice the old capacity and the number needed. From 3, one more
    // gives max(6, 4) = 6 and ten more give max(6, 13) = 13; from 0, five give 5. SetCapacity
    // takes the number as asked, but not below count.
    const Case cases[] = {
        {"5 empty into an empty array", [](StrArray& a) { a.InsertEmptyAt(0, 5); }, 5, 5},
        {"InsertAt into an empty array", [](StrArray& a) { a.InsertAt(0, qvl_CUtilStr("x")); }, 1,
         1},
        {"3 then 1 more",
         [](StrArray& a) {
             a.InsertEmptyAt(0, 3);
             a.InsertBack(qvl_CUtilStr("x"));
         },
         6, 4},
        {"3 then 10 more",
         [](StrArray& a) {
             a.InsertEmptyAt(0, 3);
             a.InsertEmptyAt(0, 10);
         },
         13, 13},
        {"SetCapacity(0) with 3 of 8",
         [](StrArray& a) {
             a.InsertEmptyAt(0, 3);
             a.SetCapacity(8);
             a.SetCapacity(0);
         },
         3, 3},
        {"SetCapacity(0) when empty",
         [](StrArray& a) {
             a.SetCapacity(4);
             a.SetCapacity(0);
         },
         0, 0},
        {"removing keeps the storage",
         [](StrArray& a) {
             a.InsertEmptyAt(0, 4);
             a.RemoveAt(0, 4);
         },
         4, 0},
        {"SetCapacity larger",
         [](StrArray& a) {
             a.InsertEmptyAt(0, 2);
             a.SetCapacity(7);
         },
         7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrArray a;
        c.op(a);
        EXPECT_EQ(a.GetCapacity(), c.capacity);
        EXPECT_EQ(a.GetCount(), c.count);
        // Null storage and capacity 0 go together in both directions: an array shrunk to nothing
        // gives its block back instead of keeping an empty one.
        EXPECT_EQ(a.m_data == nullptr, c.capacity == 0);
    }
}

TEST(UtilArrayGrowth, SetCapacityToTheCurrentOneMakesNoStorage) {
    StrArray a = Make({"a", "b"});
    a.SetCapacity(5);
    // Starts after the setup, so the storage made by Make and by the first SetCapacity is not in
    // the counts.
    qvl_test::AllocCounter counter;
    qvl_CUtilStr* data = a.m_data;
    a.SetCapacity(5);
    // The request for 1 is raised to the count, 2, and replaces the storage of 5. The call after
    // it finds the capacity already at 2 and does nothing, hence one block made and one freed.
    a.SetCapacity(1);  // never below count: 2
    a.SetCapacity(2);
    EXPECT_EQ(a.GetCapacity(), 2);
    EXPECT_NE(a.m_data, data);
    EXPECT_EQ(counter.Counts().arrNew, 1) << "only the shrink to 2 made storage";
    EXPECT_EQ(counter.Counts().arrDelete, 1);
    EXPECT_EQ(Items(a), (Strings{"a", "b"}));
}

TEST(UtilArrayGrowth, CountsPastThirtyTwoBitsAreRefused) {
    StrArray a = Make({"a"});
    // One element plus 2147483647 is 2147483648, one more than an int32_t can hold. The sum has to
    // be refused before anything moves, as a wrapped negative count would pass later range checks
    // wrongly.
    EXPECT_THROW(a.InsertEmptyAt(0, INT32_MAX), std::length_error);
    EXPECT_EQ(Items(a), (Strings{"a"}));
    EXPECT_EQ(a.GetCapacity(), 1);
}

// A plain function, because the hook is an ordinary function pointer.
void* NoArrayStorage(std::size_t) { return nullptr; }

TEST(UtilArrayGrowth, AnEmptyArrayHookLeavesTheArrayAsItWas) {
    StrArray a = Make({"a"});
    void* (*saved)(std::size_t) = qvl_SysNewArrayFunc;
    qvl_SysNewArrayFunc = NoArrayStorage;
    // The empty string has no body, so the storage asked for here is the array's own, for growing
    // from 1 to 2. It must be obtained before count or the old block is touched, or the array
    // could not stay as it was.
    EXPECT_THROW(a.InsertBack(qvl_CUtilStr()), std::bad_alloc);
    // EXPECT_THROW records a failure and goes on, so the real hook comes back even when the
    // expectation fails and later tests are not left without storage.
    qvl_SysNewArrayFunc = saved;
    EXPECT_EQ(Items(a), (Strings{"a"}));
    EXPECT_EQ(a.GetCapacity(), 1);
}

// ---- copy and assignment ---------------------------------------------------

TEST(UtilArrayCopy, CopyReservesExactlyTheCount) {
    StrArray a = Make({"a", "b", "c"});
    // Makes capacity and count differ, so a copy that took over the capacity would show 8 instead
    // of 3.
    a.SetCapacity(8);
    const StrArray copy(a);
    EXPECT_EQ(copy.GetCapacity(), 3);
    EXPECT_EQ(Items(copy), (Strings{"a", "b", "c"}));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.m_data[i].GetBody(), a.m_data[i].GetBody());
        EXPECT_EQ(a.m_data[i].GetBody()->m_refCnt, 2);
    }
    a.RemoveAt(0, 8);
    // Removing elements keeps the storage, so this second step is needed to bring a back to null
    // data before it is copied.
    a.SetCapacity(0);
    const StrArray empty(a);
    EXPECT_EQ(empty.m_data, nullptr);
    EXPECT_EQ(empty.GetCapacity(), 0);
}

TEST(UtilArrayCopy, AssignCases) {
    struct Case {
        const char* name;
        Strings target;
        int32_t targetCapacity;
        Strings source;
        int32_t capacity;  // afterwards
    };
    // Assignment follows the same growth rule: three into 2 slots gives max(4, 3) = 4, four into 1
    // slot gives max(2, 4) = 4. A source that fits leaves the capacity alone, and the slots it
    // does not fill must become empty.
    const Case cases[] = {
        {"more into fewer grows by doubling", {"a", "b"}, 2, {"p", "q", "r"}, 4},
        {"more into fewer grows to the need", {"a"}, 1, {"p", "q", "r", "s"}, 4},
        {"fewer into more keeps the storage", {"a", "b", "c", "d"}, 4, {"p"}, 4},
        {"empty into some", {"a", "b"}, 2, {}, 2},
        {"some into empty", {}, 0, {"p", "q"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrArray target = Make(c.target);
        // Fixes the starting capacity, since the expected one is worked out from it.
        target.SetCapacity(c.targetCapacity);
        const StrArray source = Make(c.source);
        target = source;
        EXPECT_EQ(Items(target), c.source);
        EXPECT_EQ(target.GetCapacity(), c.capacity);
        ExpectSlotsBeyondCountEmpty(target);
        for (int32_t i = 0; i < source.GetCount(); ++i) {
            EXPECT_EQ(target.m_data[i].GetBody(), source.m_data[i].GetBody());
        }
    }
}

TEST(UtilArrayCopy, SelfAssignmentChangesNothing) {
    StrArray a = Make({"a", "b"});
    qvl_CUtilStr* data = a.m_data;
    StrArray& same = a;
    // Each body has the array's reference alone, so an assignment that released the old elements
    // before taking the new ones would destroy the very strings it is about to copy.
    a = same;
    EXPECT_EQ(a.m_data, data);
    EXPECT_EQ(Items(a), (Strings{"a", "b"}));
    EXPECT_EQ(a.m_data[0].GetBody()->m_refCnt, 1);
}

// ---- bodies are released ---------------------------------------------------

TEST(UtilArrayBodies, RemovedStringsHeldOnlyByTheArrayAreFreed) {
    qvl_test::AllocCounter counter;
    {
        StrArray a = Make({"a", "b", "c", "d"});
        // Make has already freed the smaller blocks it outgrew, so the removal is measured from
        // here. RemoveAt keeps the array's storage, and the difference consists of string bodies,
        // which come from the array hook too.
        const int64_t freedBefore = counter.Counts().arrDelete;
        a.RemoveAt(1, 2);
        EXPECT_EQ(counter.Counts().arrDelete - freedBefore, 2) << "the bodies of b and c";
        EXPECT_EQ(Items(a), (Strings{"a", "d"}));
    }
    EXPECT_EQ(counter.Counts().LiveArrays(), 0);
}

TEST(UtilArrayBodies, RemoveReleasesASharedBodyOnce) {
    const qvl_CUtilStr s("kept");
    StrArray a;
    a.InsertBack(qvl_CUtilStr("x"));
    a.InsertBack(s);
    a.InsertBack(qvl_CUtilStr("y"));
    EXPECT_EQ(s.GetBody()->m_refCnt, 2);
    // The array gives up one reference, while s keeps the body alive. "y" moves from slot 2 to
    // slot 1, and its count of 1 below shows that the move neither added nor lost a reference.
    a.RemoveAt(1, 1);
    EXPECT_EQ(s.GetBody()->m_refCnt, 1);
    // Moving y down leaves the old last slot reset, not sharing y's body.
    ExpectSlotsBeyondCountEmpty(a);
    EXPECT_EQ(a.m_data[1].GetBody()->m_refCnt, 1);
}

TEST(UtilArrayBodies, DestroyingFreesEveryBodyAndTheStorage) {
    qvl_test::AllocCounter counter;
    {
        StrArray a = Make({"a", "b", "c"});
        // Seven elements do not fit in the storage Make left, so this makes a new block with a gap
        // in the middle. The destructor must then cope with slots that have no body.
        a.InsertEmptyAt(1, 4);
    }
    EXPECT_EQ(counter.Counts().LiveArrays(), 0);
    // The three bodies alone account for three; the array's own storage has to come on top.
    EXPECT_GT(counter.Counts().arrNew, 3);
}

// ---- SortHeap --------------------------------------------------------------

TEST(UtilArraySort, SmallCases) {
    struct Case {
        Strings in, out;
    };
    // Strings are ordered by their bytes taken as unsigned: capitals before small letters, a
    // prefix before the longer string, and 0xC3 after "a". With signed characters that byte would
    // be negative and sort first.
    const Case cases[] = {
        {{"b", "a", "c", "a"}, {"a", "a", "b", "c"}},
        {{}, {}},
        {{"only"}, {"only"}},
        {{"", "b", ""}, {"", "", "b"}},
        {{"ab", "a", "abc", "b"}, {"a", "ab", "abc", "b"}},
        {{"B", "a", "\xc3\xa4", "A"}, {"A", "B", "a", "\xc3\xa4"}},
    };
    for (const Case& c : cases) {
        StrArray a = Make(c.in);
        StrArray::SortHeap(a);
        EXPECT_EQ(Items(a), c.out);
    }
}

TEST(UtilArraySort, AgreesWithTheStandardSortOnRandomArrays) {
    // The fixed seed gives the same arrays on each run, so a failing round can be repeated by its
    // number.
    std::mt19937 rng(20240517);
    const std::string alphabet = "abcAB\xe4 ";
    for (int round = 0; round < 400; ++round) {
        const int n = int(rng() % 41);  // 0 to 40 elements, many duplicates
        Strings items;
        for (int i = 0; i < n; ++i) {
            std::string s;
            const int len = int(rng() % 4);
            // Lengths run from 0 to 3, so empty strings and prefixes of other items turn up often.
            // The byte 0xE4 in the alphabet tests the unsigned order, which std::string uses as
            // well.
            for (int k = 0; k < len; ++k) s += alphabet[rng() % alphabet.size()];
            items.push_back(s);
        }
        StrArray a = Make(items);
        // Counts the slots that hold each body. Empty strings have none and gather under the null
        // key, which the check of the reference counts below passes over.
        std::map<qvl_CUtilStrEntry*, int> bodies;
        for (int32_t i = 0; i < a.GetCount(); ++i) ++bodies[a.m_data[i].GetBody()];

        StrArray::SortHeap(a);

        Strings expected = items;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(Items(a), expected) << "round " << round;
        // The same bodies, each with its count unchanged: nothing copied or lost.
        std::map<qvl_CUtilStrEntry*, int> after;
        for (int32_t i = 0; i < a.GetCount(); ++i) ++after[a.m_data[i].GetBody()];
        ASSERT_EQ(after, bodies);
        for (const auto& [body, uses] : after) {
            if (body) {
                ASSERT_EQ(body->m_refCnt, uses);
            }
        }
    }
}

// ---- the toolkit element types ---------------------------------------------

TEST(UtilArrayWx, StringArrayForTheChoiceEditor) {
    qvl_test::AllocCounter counter;
    {
        qvl_CUtilArray<wxString> a;
        a.SetCapacity(2);
        // The literal is split because a hex escape takes in each hex digit that follows: written
        // together, the "e" would become part of \x9f.
        a.InsertBack(
            wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f"
                               "e"));
        a.InsertBack(wxString("b"));
        a.InsertBack(wxString("c"));
        EXPECT_EQ(a.GetCount(), 3);
        EXPECT_EQ(a.GetCapacity(), 4);
        EXPECT_EQ(a.GetAt(0), wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f"
                                                 "e"));
        const qvl_CUtilArray<wxString> copy(a);
        EXPECT_EQ(copy.GetCapacity(), 3);
        // Storage of capacity 2, then 4, then the copy's 3, all from the hook.
        EXPECT_EQ(counter.Counts().arrNew, 3);
        a.RemoveAt(0, 2);
        EXPECT_EQ(a.GetAt(0), "c");
        // "c" has moved down to slot 0, and the slots it and the removed strings left must be
        // empty strings again, as with the host's own string type.
        for (int32_t i = a.GetCount(); i < a.GetCapacity(); ++i) EXPECT_TRUE(a.m_data[i].empty());
        EXPECT_THROW(a.GetAt(1), qvl_CUtilArrayOutOfRange);
    }
    EXPECT_EQ(counter.Counts().LiveArrays(), 0);
}

TEST(UtilArrayWx, AcceleratorsFilledByTheHostAreFreedHere) {
    qvl_test::AllocCounter counter;
    {
        qvl_CUtilArray<wxAcceleratorEntry> entries;
        qvl_CGuiUtilAccel::AppendStdAccel(entries);
        // Without an entry the loop below would pass without checking anything. It tests that each
        // command is a known one, not that each known one is there.
        ASSERT_GT(entries.GetCount(), 0);
        const int known[] = {CtxCmdEdit,       CtxCmdCopy,      CtxCmdCut,      CtxCmdPasteBefore,
                             CtxCmdPasteAfter, CtxCmdNewBefore, CtxCmdNewAfter, CtxCmdDelete,
                             CtxCmdClipClear,  CtxCmdPopup};
        for (int32_t i = 0; i < entries.GetCount(); ++i) {
            const int cmd = entries.GetData()[i].GetCommand();
            EXPECT_NE(std::find(std::begin(known), std::end(known), cmd), std::end(known)) << cmd;
        }
    }
    EXPECT_GT(counter.Counts().arrNew, 0);
    EXPECT_EQ(counter.Counts().LiveArrays(), 0);
}

// ---- the counted-object list's storage taken over --------------------------

// A counted object that says when it is destroyed.
class Marked : public qvl_CUtilPtrBase {
public:
    explicit Marked(int* destroyed) : m_destroyed(destroyed) {}
    // Writes to the test's counter, so that integer has to outlive each Marked object; the tests
    // declare it before the lists.
    ~Marked() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(UtilPtrArrayTakeStorage, TakesTheStorageAndLetsItsOwnElementsGo) {
    int destroyed = 0;
    qvl_test::AllocCounter counter;
    {
        qvl_CUtilPtr<Marked> kept(new Marked(&destroyed));
        qvl_CUtilPtrArrayBase from, to;
        from.InsertBack(kept.Get());
        from.InsertBack(nullptr);
        // No other pointer keeps this object, so the list's reference decides its life.
        from.InsertBack(new Marked(&destroyed));
        to.InsertBack(new Marked(&destroyed));  // held only by to
        qvl_CUtilPtrBase** const storage = from.m_data;
        const int32_t capacity = from.m_capacity;

        // Taken after both lists were filled, so a block made by TakeStorage itself would be
        // noticed.
        const int64_t madeBefore = counter.Counts().arrNew;
        to.TakeStorage(from);
        // The very storage, with its elements and their references, and no
        // new storage made for it.
        EXPECT_EQ(to.m_data, storage);
        EXPECT_EQ(to.m_capacity, capacity);
        EXPECT_EQ(to.GetCount(), 3);
        EXPECT_EQ(to.FetchAt(0), kept.Get());
        EXPECT_EQ(to.FetchAt(1), nullptr);
        // One reference from kept and one from the list. Taking the block over moves the list's
        // reference along with it, so it is neither counted again nor released.
        EXPECT_EQ(kept->RefGetCount(), 2);
        EXPECT_EQ(counter.Counts().arrNew, madeBefore);
        // to's own element is gone; from is empty and holds no storage.
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(from.m_data, nullptr);
        EXPECT_EQ(from.m_capacity, 0);
        EXPECT_EQ(from.GetCount(), 0);
    }
    // The object that to held at first, then the two that came from from. Neither may be destroyed
    // twice, though both lists have had the same block.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(counter.Counts().LiveArrays(), 0);
}

TEST(UtilPtrArrayTakeStorage, FromItselfChangesNothing) {
    int destroyed = 0;
    qvl_CUtilPtrArrayBase list;
    list.InsertBack(new Marked(&destroyed));
    qvl_CUtilPtrBase** const storage = list.m_data;
    // Letting go of its own elements first, as with another list, would destroy the object and
    // lose the block it is about to take.
    list.TakeStorage(list);
    EXPECT_EQ(list.m_data, storage);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(destroyed, 0);
}

TEST(UtilPtrArrayTakeStorage, TheEmptiedListIsUsableAgain) {
    int destroyed = 0;
    qvl_CUtilPtrArrayBase from, to;
    from.InsertBack(new Marked(&destroyed));
    to.TakeStorage(from);
    // from holds no storage now, so this append has to make a new block rather than write into the
    // one to has taken.
    from.InsertBack(new Marked(&destroyed));
    EXPECT_EQ(from.GetCount(), 1);
    EXPECT_NE(from.m_data, to.m_data);
    from.Reset();
    to.Reset();
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
