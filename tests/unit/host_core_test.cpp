// The host pieces every editor relies on: weak references, counted
// pointers, string conversions, message rendering. (The owner suspension
// guard has its own test file.)
#include <gtest/gtest.h>

#include <wx/string.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "quorvel/gui_interf.h"
#include "quorvel/util_eye.h"
#include "quorvel/util_msg.h"
#include "quorvel/util_ptr.h"
#include "quorvel/util_str.h"

namespace {

// ---- weak references -------------------------------------------------------

struct Target : virtual qvl_CUtilEyeBase {
    // Read through a reference below to show that it reaches the real object.
    int value = 7;
};

TEST(UtilEye, ReadsNullOnceTheTargetIsDestroyed) {
    auto target = std::make_unique<Target>();
    // The three references attach in three ways, by constructor, by assignment and by copy. Each
    // must register with the target, or it would keep a dangling pointer after the reset.
    qvl_CUtilEye<Target> a(target.get());
    qvl_CUtilEye<Target> b;
    b = target.get();
    const qvl_CUtilEye<Target> copy(a);
    ASSERT_EQ(a.Get(), target.get());
    EXPECT_EQ(copy->value, 7);
    EXPECT_TRUE(target->EyeHasRefs());

    target.reset();

    EXPECT_TRUE(a.IsNull());
    EXPECT_TRUE(b.IsNull());
    EXPECT_TRUE(copy.IsNull());
    EXPECT_EQ(a.EyeGetTarget(), nullptr);
}

// The opposite order of destruction: references that end first must take themselves off the
// target's list, or the target would later write into dead objects.
TEST(UtilEye, AReferenceGoneFirstLeavesTheTargetClean) {
    Target target;
    {
        qvl_CUtilEye<Target> a(&target);
        qvl_CUtilEye<Target> b(&target);
        EXPECT_TRUE(target.EyeHasRefs());
    }
    EXPECT_FALSE(target.EyeHasRefs());
}

TEST(UtilEye, SettingAnewOrNullDetaches) {
    Target first, second;
    qvl_CUtilEye<Target> eye(&first);
    // Pointing the reference elsewhere has to detach it from the old target as well as attach it
    // to the new one; both sides are checked.
    eye = &second;
    EXPECT_FALSE(first.EyeHasRefs());
    EXPECT_TRUE(second.EyeHasRefs());
    eye.Set(nullptr);
    EXPECT_FALSE(second.EyeHasRefs());
    EXPECT_TRUE(eye.IsNull());
}

// ---- counted pointers ------------------------------------------------------

struct Counted : qvl_CUtilPtrBase {
    // The counter belongs to the test and must outlive the object, since the destructor writes to
    // it.
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++*m_destroyed; }
    int* m_destroyed;
};

// Follows the count through each operation: 1 for a, 2 with b, 3 with base. Self-assignment and
// the move leave it at 3, the reset and the null assignment bring it back to 1, and the end of the
// block destroys the object once.
TEST(UtilPtr, CountsReferencesAndDestroysAtZero) {
    int destroyed = 0;
    Counted* raw = new Counted(&destroyed);
    EXPECT_EQ(raw->RefGetCount(), 0) << "a new object has no owner yet";
    {
        qvl_CUtilPtr<Counted> a(raw);
        EXPECT_EQ(raw->RefGetCount(), 1);
        qvl_CUtilPtr<Counted> b(a);
        EXPECT_EQ(raw->RefGetCount(), 2);
        // A pointer to the base class shares the same count, so owners of different static types
        // can hold one object together.
        qvl_CUtilPtr<qvl_CUtilPtrBase> base(a);
        EXPECT_EQ(raw->RefGetCount(), 3);
        b = b;  // self-assignment keeps the count
        EXPECT_EQ(raw->RefGetCount(), 3);
        // A move hands over the reference without touching the count and leaves the source null,
        // which is why b may still be asked afterwards.
        qvl_CUtilPtr<Counted> moved(std::move(b));
        EXPECT_EQ(raw->RefGetCount(), 3);
        EXPECT_TRUE(b.IsNull());
        moved.Reset();
        base = nullptr;
        EXPECT_EQ(raw->RefGetCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(UtilPtr, AssignmentReleasesTheOldObject) {
    int destroyedA = 0, destroyedB = 0;
    qvl_CUtilPtr<Counted> p(new Counted(&destroyedA));
    // Assigning a raw pointer takes a reference to the new object and drops the one to the old,
    // which had no other owner and is destroyed at once.
    p = new Counted(&destroyedB);
    EXPECT_EQ(destroyedA, 1);
    EXPECT_EQ(destroyedB, 0);
    EXPECT_EQ(p->RefGetCount(), 1);
    p = qvl_CUtilPtr<Counted>();
    EXPECT_EQ(destroyedB, 1);
}

TEST(UtilPtr, FreeFunctionsIgnoreNull) {
    // Null does nothing in either position, so callers need no check of their own.
    RefAddOf(nullptr);
    RefReleaseOf(nullptr);
    RefAddReleaseOf(nullptr, nullptr);
    int destroyed = 0;
    Counted* raw = new Counted(&destroyed);
    RefAddOf(raw);
    // With the same object on both sides the count goes from 1 to 2 and back to 1. Releasing first
    // would reach 0 and destroy the object before it could be added again.
    RefAddReleaseOf(raw, raw);  // add first: the object survives
    EXPECT_EQ(raw->RefGetCount(), 1);
    RefReleaseOf(raw);
    EXPECT_EQ(destroyed, 1);
}

TEST(UtilPtrArray, HoldsAReferencePerElement) {
    int destroyed = 0;
    {
        qvl_CUtilPtrArrayBase list;
        qvl_CUtilPtr<Counted> a(new Counted(&destroyed));
        list.InsertBack(a.Get());
        list.InsertBack(nullptr);
        list.InsertBack(a.Get());
        EXPECT_EQ(list.GetCount(), 3);
        // One reference from a and one from each of the two elements that hold it; the null
        // element holds none.
        EXPECT_EQ(a->RefGetCount(), 3);
        EXPECT_EQ(list.FetchAt(0), a.Get());
        EXPECT_EQ(list.FetchAt(1), nullptr);
        // An index past the end also reads as null, so FetchAt alone cannot tell it from a null
        // element such as the one at index 1.
        EXPECT_EQ(list.FetchAt(3), nullptr);
        const qvl_CUtilPtrArrayBase copy(list);
        // The copy takes its own two references, so resetting the original below gives back only
        // two and the copy's elements stay alive.
        EXPECT_EQ(a->RefGetCount(), 5);
        list.Reset();
        EXPECT_EQ(a->RefGetCount(), 3);
    }
    EXPECT_EQ(destroyed, 1);
}

// ---- string conversions ----------------------------------------------------

TEST(GuiInterfStr, NonAsciiTextRoundTrips) {
    // The literal is split before the e because a hex escape takes every hex digit that follows,
    // and e is one.
    const char* texts[] = {"plain",
                           "Gr\xc3\xbc\xc3\x9f"
                           "e",
                           "\xe6\x9d\xb1\xe4\xba\xac", "\xf0\x9f\x9a\x80 rocket", "tab\there"};
    for (const char* utf8 : texts) {
        SCOPED_TRACE(utf8);
        const qvl_CUtilStr eng(utf8);
        const wxString wx = qvl_GuiInterfWxStrOfEngStr(eng);
        EXPECT_EQ(wx, wxString::FromUTF8(utf8));
        const qvl_CUtilStr back = qvl_GuiInterfEngStrOfWxStr(wx);
        EXPECT_STREQ(back.GetText(), utf8);
        // The engine string's length is in bytes, not characters.
        EXPECT_EQ(back.GetLen(), int32_t(std::strlen(utf8)));
    }
    // A character outside the first plane counts as one character.
    EXPECT_EQ(qvl_GuiInterfWxStrOfEngStr(qvl_CUtilStr("\xf0\x9f\x9a\x80")).length(), 1u);
}

TEST(GuiInterfStr, EmptyGivesAStringWithoutABody) {
    EXPECT_TRUE(qvl_GuiInterfWxStrOfEngStr(qvl_CUtilStr()).empty());
    const qvl_CUtilStr eng = qvl_GuiInterfEngStrOfWxStr(wxString());
    // Empty text is held as a null body, whichever way the empty wxString was made.
    EXPECT_EQ(eng.GetBody(), nullptr);
    EXPECT_EQ(qvl_GuiInterfEngStrOfWxStr(wxString("")).GetBody(), nullptr);
}

// ---- strings ---------------------------------------------------------------

TEST(UtilStr, EmptyHasNoBodyAndComparesOrdered) {
    EXPECT_EQ(qvl_CUtilStr("").GetBody(), nullptr);
    // The cast selects the constructor that takes a C string, which has to accept null and treat
    // it as empty.
    EXPECT_EQ(qvl_CUtilStr(static_cast<const char*>(nullptr)).GetBody(), nullptr);
    EXPECT_EQ(qvl_CUtilStr("a").Compare("a"), 0);
    EXPECT_LT(qvl_CUtilStr("a").Compare(qvl_CUtilStr("b")), 0);
    // A string sorts after its own prefix, and so the empty string sorts before any other.
    EXPECT_GT(qvl_CUtilStr("ab").Compare("a"), 0);
    EXPECT_LT(qvl_CUtilStr().Compare("a"), 0);
    EXPECT_EQ(qvl_CUtilStr().Compare(""), 0);
    EXPECT_STREQ(qvl_CUtilStrUtil::StrOfIntps(-42, 0, 0).GetText(), "-42");
    // Zero is written as a digit and does not turn into an empty string.
    EXPECT_STREQ(qvl_CUtilStrUtil::StrOfIntps(0, 0, 0).GetText(), "0");
}

TEST(UtilStr, ABodyIsFreedWhenItsLastOwnerGoes) {
    // Made on the heap so that this owner can be deleted while b still holds the body.
    auto* a = new qvl_CUtilStr("body");
    // A plain pointer that adds no reference: the count below is 2, for a and b alone.
    qvl_CUtilStrEntry* body = a->GetBody();
    qvl_CUtilStr b = *a;
    EXPECT_EQ(body->m_refCnt, 2);
    // Self-assignment must not drop the body or count it twice.
    b = b;
    EXPECT_EQ(body->m_refCnt, 2);
    delete a;
    EXPECT_EQ(body->m_refCnt, 1);
    EXPECT_EQ(b.GetBody(), body);
}

// ---- message rendering -----------------------------------------------------

TEST(UtilMsgRender, FillsPlaceholdersWithTheInfosAfterTheFirst) {
    struct Case {
        const char* text;
        std::vector<const char*> infos;
        const char* rendered;
    };
    // [n] is replaced by the info at index n, and index 0 is the context. So "[2][1][2]" with a
    // and b gives "bab", while [0] stays as it stands. The same goes for a number past the last
    // info and for brackets without a number or without an end. "[10]" shows that more than one
    // digit is read.
    const Case cases[] = {
        {"[1] and [2]", {"ctx", "one", "two"}, "one and two"},
        {"[2][1][2]", {"ctx", "a", "b"}, "bab"},
        {"[0] is the context, not a placeholder", {"ctx"}, "[0] is the context, not a placeholder"},
        {"missing [3]", {"ctx", "a"}, "missing [3]"},
        {"no infos [1]", {}, "no infos [1]"},
        {"not a number [x] [] [1", {"ctx", "a"}, "not a number [x] [] [1"},
        {"[10]", {"c", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"empty [1].", {"ctx", ""}, "empty ."},
        {"no placeholders", {"ctx", "a"}, "no placeholders"},
        {"\xc3\xa4[1]\xc3\xb6", {"ctx", "\xc3\xbc"}, "\xc3\xa4\xc3\xbc\xc3\xb6"},
        {"", {"ctx"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        qvl_CUtilMsg msg("test.id", c.text);
        // Order matters, since the position of an info is the number its placeholder uses.
        for (const char* info : c.infos) msg.AddInfo(info);
        EXPECT_STREQ(qvl_UtilMsgRender(msg).GetText(), c.rendered);
    }
}

TEST(UtilMsgReport, GivesContextThenValues) {
    struct Collect : qvl_CUtilMsgHandler {
        // Keeps a copy, because the reference is only known to be good during the call.
        void MsgReport(const qvl_CUtilMsg& msg) override { msgs.push_back(msg); }
        std::vector<qvl_CUtilMsg> msgs;
    } handler;
    const qvl_CUtilStr args[] = {qvl_CUtilStr("x"), qvl_CUtilStr("y")};
    // The context goes to index 0 and the two values follow, which gives three infos and makes [1]
    // the first value.
    qvl_UtilMsgReport(&handler, "t.id", "[1]-[2]", qvl_CUtilStr("where"), args, 2);
    // Without a handler the report is dropped, so the handler above ends up with a single message.
    qvl_UtilMsgReport(nullptr, "t.id", "dropped", qvl_CUtilStr(), args, 2);
    ASSERT_EQ(handler.msgs.size(), 1u);
    const qvl_CUtilMsg& msg = handler.msgs[0];
    EXPECT_STREQ(msg.m_id.GetText(), "t.id");
    ASSERT_EQ(msg.m_infos.GetCount(), 3);
    EXPECT_STREQ(msg.m_infos.GetAt(0).GetText(), "where");
    EXPECT_STREQ(qvl_UtilMsgRender(msg).GetText(), "x-y");
}

}  // namespace
