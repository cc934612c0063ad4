// The data tree's extractor (descriptions) and access (data): values, the
// reports for missing keys, unknown keys and values of the wrong kind, paths
// with and without creating, null arguments, and comparisons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chunk_util.h"
#include "quorvel/util_snk.h"
#include "recording_env.h"

using namespace qvl_test;

namespace {

const char kDesc[] =
    "s one;\n"                                        // 1
    "several a b;\n"                                  // 2
    "nothing;\n"                                      // 3
    "withchunk x {y;};\n"                             // 4
    "onlychunk {y;};\n"                               // 5
    "int 42;\n"                                       // 6
    "neg -7;\n"                                       // 7
    "max 2147483647;\n"                               // 8
    "min -2147483648;\n"                              // 9
    "big 2147483648;\n"                               // 10
    "small -2147483649;\n"                            // 11
    "hex 0x10;\n"                                     // 12
    "spaced \" 5\";\n"                                // 13
    "frac 1.5;\n"                                     // 14
    "t true; o 1; f false; z 0; yes yes; up TRUE;\n"  // 15
    "list a b c;\n"                                   // 16
    "listchunk a {x;};\n"                             // 17
    "zint \"12\\u{0}3\"; zbool \"1\\u{0}\";\n";       // 18: zero bytes inside

qvl_CUtilPtr<qvl_CUtilSnkChunk> Parse(const char* text) {
    RecordingHandler handler;
    auto chunk =
        qvl_CUtilSnkText::ReadText(&handler, qvl_CUtilStr("d.qvl"), text, std::strlen(text));
    EXPECT_TRUE(handler.reports.empty());
    return chunk;
}

// The one report expected, or none when id is empty.
void ExpectReport(const RecordingHandler& handler, const std::string& id,
                  const std::string& context, const std::string& named) {
    // With an empty id the context and the name are ignored, so callers may pass whatever they
    // have.
    if (id.empty()) {
        EXPECT_TRUE(handler.reports.empty()) << handler.reports[0].rendered;
        return;
    }
    // A failing ASSERT leaves this helper but not the test that called it, which goes on with its
    // next step.
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0].id, id);
    EXPECT_EQ(handler.reports[0].Context(), context);
    // The name is searched for with its quotes, so a short key such as a is not found by chance
    // inside some other word of the message.
    EXPECT_NE(handler.reports[0].rendered.find("\"" + named + "\""), std::string::npos)
        << handler.reports[0].rendered;
}

}  // namespace

// A value of the wrong kind is reported even if the key is not required, with the field's own
// info. A missing key is reported just when it is required, with the chunk's info, as there is no
// field to point at. In both cases the caller gets the default.
TEST(SnkExtract, StringsOfEveryKindOfField) {
    const auto desc = Parse(kDesc);
    struct Case {
        const char* key;
        bool required;
        const char* value;
        const char* id;
        const char* context;
    } const cases[] = {
        {"s", true, "one", "", ""},
        {"several", false, "def", "util/snk/extract.not_a_string", "d.qvl:2:1"},
        {"nothing", false, "def", "util/snk/extract.not_a_string", "d.qvl:3:1"},
        {"withchunk", false, "def", "util/snk/extract.not_a_string", "d.qvl:4:1"},
        {"onlychunk", false, "def", "util/snk/extract.not_a_string", "d.qvl:5:1"},
        {"missing", true, "def", "util/snk/extract.missing_key", "d.qvl"},
        {"missing", false, "def", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        RecordingHandler handler;
        // A fresh extractor for each case keeps the keys already asked for from carrying over.
        // Assign comes before the first Extract call.
        qvl_CUtilSnkExtract ex;
        ex.Assign(&handler, desc.Get());
        EXPECT_EQ(Std(ex.ExtractStr(c.key, c.required, "def")), c.value);
        ExpectReport(handler, c.id, c.context, c.key);
    }
}

// The whole string must be a decimal number. 2147483648 is one above the largest int32_t and gives
// the default 5, neither wrapped nor cut to the limit. A leading space, 0x10 and 1.5 are refused
// too, and 12 followed by a zero byte and 3 must not pass as 12.
TEST(SnkExtract, IntegersAreDecimalsIn32Bits) {
    const auto desc = Parse(kDesc);
    struct Case {
        const char* key;
        int32_t value;
        bool reported;
    } const cases[] = {
        {"int", 42, false},        {"neg", -7, false},
        {"max", INT32_MAX, false}, {"min", INT32_MIN, false},
        {"big", 5, true},          {"small", 5, true},
        {"hex", 5, true},          {"spaced", 5, true},
        {"frac", 5, true},         {"s", 5, true},
        {"several", 5, true},      {"withchunk", 5, true},
        {"nothing", 5, true},      {"missing", 5, false},
        {"zint", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        RecordingHandler handler;
        qvl_CUtilSnkExtract ex;
        ex.Assign(&handler, desc.Get());
        EXPECT_EQ(ex.ExtractInt(c.key, false, 5), c.value);
        // For the key that is missing, the context is an empty string; it is not compared, because
        // no report is expected there.
        ExpectReport(handler, c.reported ? "util/snk/extract.not_an_int" : "",
                     Std(desc->FindField(c.key) ? desc->FindField(c.key)->m_info : qvl_CUtilStr()),
                     c.key);
    }
}

// Where the value is valid, the default is its opposite, so falling back to the default would
// show. Where it is not, the expected value equals the default. TRUE in capitals and the number 42
// are refused, and so is 1 followed by a zero byte.
TEST(SnkExtract, BoolsAreTrueFalseOneOrZero) {
    const auto desc = Parse(kDesc);
    struct Case {
        const char* key;
        bool def;
        bool value;
        bool reported;
    } const cases[] = {
        {"t", false, true, false},     {"o", false, true, false},    {"f", true, false, false},
        {"z", true, false, false},     {"yes", true, true, true},    {"up", false, false, true},
        {"int", true, true, true},     {"list", false, false, true}, {"missing", true, true, false},
        {"zbool", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        RecordingHandler handler;
        qvl_CUtilSnkExtract ex;
        ex.Assign(&handler, desc.Get());
        EXPECT_EQ(ex.ExtractBool(c.key, false, c.def), c.value);
        ExpectReport(handler, c.reported ? "util/snk/extract.not_a_bool" : "",
                     Std(desc->FindField(c.key) ? desc->FindField(c.key)->m_info : qvl_CUtilStr()),
                     c.key);
    }
}

// The info tells where the value stands, or where it should have stood: the field's position if
// the key exists, even with a value of the wrong kind, and the chunk's info if it does not. A
// caller can use it in later reports about the value.
TEST(SnkExtract, TwoOutputsGiveValueAndWhereItCameFrom) {
    const auto desc = Parse(kDesc);
    RecordingHandler handler;
    qvl_CUtilSnkExtract ex;
    ex.Assign(&handler, desc.Get());
    EXPECT_EQ(Std(ex.GetInfo()), "d.qvl");
    qvl_CUtilStr value, info;
    ex.ExtractStr(value, info, "s", true, "def");
    EXPECT_EQ(Std(value), "one");
    EXPECT_EQ(Std(info), "d.qvl:1:1");
    ex.ExtractStr(value, info, "missing", false, "def");
    EXPECT_EQ(Std(value), "def");
    EXPECT_EQ(Std(info), "d.qvl");
    ex.ExtractStr(value, info, "several", false, "def");
    EXPECT_EQ(Std(value), "def");
    EXPECT_EQ(Std(info), "d.qvl:2:1");
    // The one report is for several; the missing key was not required and stays silent.
    EXPECT_EQ(handler.reports.size(), 1u);
}

TEST(SnkExtract, StringArraysAndUnknownKeys) {
    const auto desc = Parse(kDesc);
    RecordingHandler handler;
    qvl_CUtilSnkExtract ex;
    ex.Assign(&handler, desc.Get());
    qvl_CUtilArray<qvl_CUtilStr> list, mixed, none;
    ex.ExtractStrArray(list, "list", true);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(handler.reports.empty());
    // The strings of a field that also holds a chunk are still delivered, although the field is
    // reported as not being a list.
    ex.ExtractStrArray(mixed, "listchunk", true);
    EXPECT_EQ(Strings(mixed), std::vector<std::string>{"a"});
    ExpectReport(handler, "util/snk/extract.not_a_list", "d.qvl:17:1", "listchunk");
    handler.Clear();
    ex.ExtractStrArray(none, "absent", true);
    EXPECT_TRUE(none.IsEmpty());
    ExpectReport(handler, "util/snk/extract.missing_key", "d.qvl", "absent");

    // Every field not named by an Extract call is reported once, with its info;
    // a key extracted with a value of the wrong kind is not reported again.
    handler.Clear();
    // Asking for several as an integer fails, but it still marks the key as known.
    ex.ExtractInt("several", false, 0);
    // These 20 keys together with list, listchunk and several make 23 of the 24 fields, leaving up
    // as the unknown one. Many of the calls hit a value of the wrong kind, so the handler is
    // cleared afterwards; the marks are kept in the extractor and survive that.
    for (const char* key :
         {"s",   "nothing", "withchunk", "onlychunk", "int", "neg", "max", "min", "big",  "small",
          "hex", "spaced",  "frac",      "t",         "o",   "f",   "z",   "yes", "zint", "zbool"})
        ex.ExtractStr(key, false, "");
    handler.Clear();
    ex.CheckForUnknown();
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0].id, "util/snk/extract.unknown_key");
    EXPECT_EQ(handler.reports[0].Context(), "d.qvl:15:37");
    EXPECT_NE(handler.reports[0].rendered.find("\"up\""), std::string::npos);

    // A new Assign starts afresh.
    handler.Clear();
    // The pointer from Parse is a temporary that is gone after this statement, while ex goes on
    // reading the chunk. Assign therefore has to hold a reference of its own.
    ex.Assign(&handler, Parse("k 1; j 2;").Get());
    ex.ExtractStr("k", true, "");
    ex.CheckForUnknown();
    ExpectReport(handler, "util/snk/extract.unknown_key", "d.qvl:1:6", "j");
}

// Without a chunk each key counts as missing: defaults come back, and a required key is reported
// with an empty context because there is no info to give. CheckForUnknown finds no fields and
// stays silent.
TEST(SnkExtract, ANullChunkReadsAsEmpty) {
    RecordingHandler handler;
    qvl_CUtilSnkExtract ex;
    ex.Assign(&handler, nullptr);
    EXPECT_EQ(Std(ex.GetInfo()), "");
    EXPECT_EQ(Std(ex.ExtractStr("a", false, "d")), "d");
    EXPECT_EQ(ex.ExtractInt("b", false, 3), 3);
    EXPECT_TRUE(ex.ExtractBool("c", false, true));
    EXPECT_TRUE(handler.reports.empty());
    EXPECT_EQ(Std(ex.ExtractStr("a", true, "d")), "d");
    ExpectReport(handler, "util/snk/extract.missing_key", "", "a");
    handler.Clear();
    ex.CheckForUnknown();
    EXPECT_TRUE(handler.reports.empty());
    // A null handler drops the reports.
    ex.Assign(nullptr, nullptr);
    EXPECT_EQ(Std(ex.ExtractStr("a", true, "d")), "d");
}

// Steps are separated by slashes and looked up from the given chunk down. A path that leads
// nowhere answers null, with a report if the field was required.
TEST(SnkAccess, PathsReadWhatIsThere) {
    const auto data = Parse("a { b { c 1; }; b2 {}; }; x 2; a { other; };");
    RecordingHandler handler;
    const qvl_CUtilStr info("desc:1:1");
    // The final false turns creating off, so these lookups leave the tree as it is.
    auto at = [&](const char* path, bool required) {
        return qvl_CUtilSnkAccessTree::AccessFieldVal(&handler, info, data.Get(),
                                                      qvl_CUtilStr(path), required, false);
    };
    EXPECT_EQ(Std(at("a/b/c", true)->m_info), "d.qvl:1:9");
    EXPECT_EQ(Std(at("x", true)->m_info), "d.qvl:1:27");
    EXPECT_EQ(Std(at("/a//b/c/", true)->m_info), "d.qvl:1:9");  // empty steps are dropped
    EXPECT_TRUE(handler.reports.empty());
    // The first field of a name is entered: "other" is in the second "a".
    EXPECT_TRUE(at("a/other", false).IsNull());
    EXPECT_TRUE(at("x/y", false).IsNull());     // x holds no chunk
    EXPECT_TRUE(at("a/b2/c", false).IsNull());  // an empty chunk
    EXPECT_TRUE(at("", false).IsNull());
    EXPECT_TRUE(handler.reports.empty());
    EXPECT_TRUE(at("a/zz", true).IsNull());
    // The report gives the whole path and the info passed in by the caller, which tells who asked
    // and not where the data stands.
    ExpectReport(handler, "util/snk/access.missing_field", "desc:1:1", "a/zz");
    handler.Clear();
    // An empty path that is required gets a report id of its own, so it can be told from a field
    // that is missing.
    EXPECT_TRUE(at("", true).IsNull());
    ExpectReport(handler, "util/snk/access.empty_path", "desc:1:1", "");
    handler.Clear();
    // A null chunk has no fields.
    EXPECT_TRUE(qvl_CUtilSnkAccessTree::AccessFieldVal(&handler, info, nullptr, qvl_CUtilStr("a"),
                                                       false, false)
                    .IsNull());
    EXPECT_TRUE(handler.reports.empty());
    EXPECT_TRUE(qvl_CUtilSnkAccessTree::AccessFieldVal(&handler, info, nullptr, qvl_CUtilStr("a"),
                                                       true, false)
                    .IsNull());
    ExpectReport(handler, "util/snk/access.missing_field", "desc:1:1", "a");
}

// With creating on, the caller gets a field in each case tried here: one found, one added to the
// tree, or one that belongs to no tree.
TEST(SnkAccess, CreatingMakesWhatIsMissingAndAlwaysAnswers) {
    const auto data = Parse("a { b 1; }; x 2;");
    RecordingHandler handler;
    const qvl_CUtilStr info("desc:1:1");
    auto make = [&](qvl_CUtilSnkChunk* chunk, const char* path) {
        return qvl_CUtilSnkAccessTree::AccessFieldVal(&handler, info, chunk, qvl_CUtilStr(path),
                                                      false, true);
    };
    // The raw pointer outlives the temporary that make returns. That works because the tree still
    // owns the field; the same would not hold for a detached one.
    qvl_CUtilSnkField* b = make(data.Get(), "a/b").Get();
    EXPECT_EQ(Std(b->m_info), "d.qvl:1:5");  // found, not made
    // Neither n nor m exists yet. The call adds n to the chunk of a, gives it a chunk, and puts m
    // in there.
    qvl_CUtilSnkField* made = make(data.Get(), "a/n/m").Get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Std(made->m_name), "m");
    EXPECT_EQ(Std(made->m_info), "");  // made fields point nowhere
    // x holds strings but no chunk: its first chunk value is made, the strings stay.
    make(data.Get(), "x/y");
    EXPECT_EQ(Dump(data.Get()), "a=[]{b=[1]; n=[]{m=[]}}; x=[2]{y=[]}");
    EXPECT_TRUE(handler.reports.empty());
    // The chunk owns what was made: it lives on without the caller's reference.
    EXPECT_EQ(make(data.Get(), "a/n/m").Get(), made);
    // The temporaries from both calls are gone by now, so the one reference left is the chunk's. A
    // higher count would mean a leaked reference.
    EXPECT_EQ(made->RefGetCount(), 1);

    // Without a chunk a detached field of the path's last name is answered.
    const auto detached = make(nullptr, "p/q");
    // Nothing else owns this field, so it is kept in a smart pointer here; what is written to it
    // reaches no tree.
    ASSERT_TRUE(detached);
    EXPECT_EQ(Std(detached->m_name), "q");
    EXPECT_TRUE(handler.reports.empty());
    // An empty path cannot be written to: a field is answered, and the fault reported.
    EXPECT_TRUE(make(data.Get(), ""));
    ExpectReport(handler, "util/snk/access.empty_path", "desc:1:1", "");
}

// Deleting n takes away the first of the two fields with that name. The later calls name an absent
// field, step below a field without chunks, or pass an empty path or a null chunk, and each
// changes nothing. The null handler drops any reports.
TEST(SnkAccess, DeleteRemovesTheFieldAtThePath) {
    const auto data = Parse("n 1; n 2; a { b 1; c 2; };");
    const qvl_CUtilStr info("i");
    qvl_CUtilSnkAccessTree::DeleteField(nullptr, info, data.Get(), qvl_CUtilStr("a/b"));
    qvl_CUtilSnkAccessTree::DeleteField(nullptr, info, data.Get(), qvl_CUtilStr("n"));
    qvl_CUtilSnkAccessTree::DeleteField(nullptr, info, data.Get(), qvl_CUtilStr("absent"));
    qvl_CUtilSnkAccessTree::DeleteField(nullptr, info, data.Get(), qvl_CUtilStr("n/deeper"));
    qvl_CUtilSnkAccessTree::DeleteField(nullptr, info, data.Get(), qvl_CUtilStr(""));
    qvl_CUtilSnkAccessTree::DeleteField(nullptr, info, nullptr, qvl_CUtilStr("n"));
    EXPECT_EQ(Dump(data.Get()), "n=[2]; a=[]{c=[2]}");
}

TEST(SnkAccess, FieldsAndTheirStrings) {
    const auto data = Parse("one v; none; many a b; sub {x;}; mixed s {x;};");
    RecordingHandler handler;
    // Looks up a field by its name among those directly in the chunk, not by a path. The returned
    // pointer is a temporary, used within the statement that calls it.
    auto field = [&](const char* name) {
        return qvl_CUtilSnkAccess::GetField(&handler, data.Get(), name, false);
    };

    EXPECT_EQ(Std(field("many")->m_info), "d.qvl:1:14");
    EXPECT_TRUE(field("absent").IsNull());
    EXPECT_TRUE(handler.reports.empty());
    EXPECT_TRUE(qvl_CUtilSnkAccess::GetField(&handler, data.Get(), "absent", true).IsNull());
    ExpectReport(handler, "util/snk/access.missing_field", "d.qvl", "absent");
    handler.Clear();
    EXPECT_TRUE(qvl_CUtilSnkAccess::GetField(&handler, nullptr, "one", false).IsNull());

    // GetStr answers the first string if there is one, even if it reports the field: many gives a,
    // where ExtractStr would give the default. A field with no values at all gives the default
    // without a report, but one with just a chunk is reported.
    struct Case {
        const char* name;
        const char* value;
        bool reported;
    } const cases[] = {
        {"one", "v", false},  {"none", "def", false}, {"many", "a", true},
        {"sub", "def", true}, {"mixed", "s", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.Clear();
        EXPECT_EQ(
            Std(qvl_CUtilSnkAccess::GetStr(&handler, field(c.name).Get(), qvl_CUtilStr("def"))),
            c.value);
        ExpectReport(handler, c.reported ? "util/snk/access.not_a_string" : "",
                     Std(field(c.name)->m_info), c.name);
    }
    handler.Clear();
    EXPECT_EQ(Std(qvl_CUtilSnkAccess::GetStr(&handler, nullptr, qvl_CUtilStr("def"))), "def");

    // The array starts with an entry to show that GetStrArray appends and does not replace. A null
    // field adds nothing.
    qvl_CUtilArray<qvl_CUtilStr> strs = MakeArray({"kept"});
    qvl_CUtilSnkAccess::GetStrArray(strs, &handler, field("many").Get());
    EXPECT_EQ(Strings(strs), (std::vector<std::string>{"kept", "a", "b"}));
    qvl_CUtilSnkAccess::GetStrArray(strs, &handler, nullptr);
    EXPECT_EQ(strs.GetCount(), 3);
    EXPECT_TRUE(handler.reports.empty());
    // The field holds a chunk as well and is reported, yet its string s is still appended, making
    // four.
    qvl_CUtilSnkAccess::GetStrArray(strs, &handler, field("mixed").Get());
    EXPECT_EQ(strs.GetCount(), 4);
    ExpectReport(handler, "util/snk/access.not_a_list", "d.qvl:1:34", "mixed");

    // Both setters replace the strings a field had, so many goes from two strings to one. An empty
    // array clears the strings, empty and repeated entries are kept as given, and a null field is
    // passed over.
    qvl_CUtilSnkAccess::SetStr(field("many").Get(), qvl_CUtilStr("only"));
    qvl_CUtilSnkAccess::SetStrArray(field("one").Get(), MakeArray({"x", "", "x"}));
    qvl_CUtilSnkAccess::SetStrArray(field("none").Get(), MakeArray({}));
    qvl_CUtilSnkAccess::SetStr(nullptr, qvl_CUtilStr("nowhere"));
    qvl_CUtilSnkAccess::SetStrArray(nullptr, MakeArray({"nowhere"}));
    EXPECT_EQ(Dump(data.Get()), "one=[x,,x]; none=[]; many=[only]; sub=[]{x=[]}; mixed=[s]{x=[]}");
}

// A field rewritten with a list made from its own strings, as a component
// writes its list after a change: what the field holds and every body's
// count end as a plain assignment leaves them, whatever was removed,
// changed, moved or added. Entries are indices into a pool whose texts
// repeat in separate bodies ("a" twice) and include the empty string;
// indices from 100 are strings new to the field.
struct StrArrayCase {
    const char* name;
    // Two lists of indices: what the field holds before the call and what it is given. Order and
    // repeats matter in both.
    std::vector<int> had;
    std::vector<int> values;
};

// Leaves out places 0, 10 and 20, which hold the indices 0, 3 and 6, so 22 of the 25 entries
// remain in their order.
std::vector<int> EveryTenthOf25Removed() {
    std::vector<int> kept;
    for (int i = 0; i < 25; ++i)
        if (i % 10 != 0) kept.push_back(i % 7);
    return kept;
}

// Cycles through the seven pool entries: 25 is three full rounds and four more, so indices 0 to 3
// appear four times and 4 to 6 three times.
std::vector<int> Of25() {
    std::vector<int> all;
    for (int i = 0; i < 25; ++i) all.push_back(i % 7);
    return all;
}

TEST(SnkAccess, SetStrArrayEndsAsAPlainAssignmentWithItsCounts) {
    const StrArrayCase cases[] = {
        {"every tenth removed", Of25(), EveryTenthOf25Removed()},
        {"first removed", {1, 2, 3, 4}, {2, 3, 4}},
        {"last removed", {1, 2, 3, 4}, {1, 2, 3}},
        {"all removed", {1, 2, 0, 3}, {}},
        {"a run removed", {1, 2, 3, 4, 5, 6}, {1, 5, 6}},
        {"nothing changed", {1, 0, 2, 0}, {1, 0, 2, 0}},
        {"empty strings removed", {0, 1, 0, 0, 2, 0}, {1, 0, 2}},
        {"one of a repeated body removed", {1, 2, 1, 3, 1}, {1, 2, 3, 1}},
        {"one of equal texts removed", {1, 5, 1, 5}, {1, 1, 5}},
        {"one changed", {1, 2, 3}, {1, 100, 3}},
        {"one removed, one changed", {1, 2, 3, 4, 6}, {1, 3, 101, 6}},
        {"two swapped", {1, 2, 3, 4}, {2, 1, 3, 4}},
        {"reversed and shortened", {1, 2, 3, 4}, {4, 3, 2}},
        {"a repeat moved to the front", {2, 3, 1, 1}, {1, 2, 3}},
        {"all new and fewer", {1, 2, 3}, {100, 101}},
        {"one added", {1, 2}, {1, 100, 2}},
        {"from nothing", {}, {1, 2}},
        {"nothing to nothing", {}, {}},
    };
    // Pool texts: 0 is the empty string (no body); 1 and 5 are equal texts.
    const qvl_CUtilArray<qvl_CUtilStr> pool = MakeArray({"", "a", "b", "c", "d", "a", "e"});
    const qvl_CUtilArray<qvl_CUtilStr> fresh = MakeArray({"x", "y"});
    // Returns a reference, because a copy would be one more owner and spoil the counts taken
    // through it.
    const auto str = [&](int index) -> const qvl_CUtilStr& {
        return index >= 100 ? fresh.RefAt(index - 100) : pool.RefAt(index);
    };
    const auto arrayOf = [&](const std::vector<int>& indices) {
        qvl_CUtilArray<qvl_CUtilStr> out;
        for (int index : indices) out.InsertBack(str(index));
        return out;
    };
    // An empty string has no body to read a count from, so it counts as 0. The parameter is a
    // reference for the same reason as in str.
    const auto count = [](const qvl_CUtilStr& s) {
        return s.IsEmpty() ? 0 : s.GetBody()->m_refCnt;
    };
    for (const StrArrayCase& c : cases) {
        const qvl_CUtilPtr<qvl_CUtilSnkField> field(new qvl_CUtilSnkField(qvl_CUtilStr("f")));
        field->m_strs = arrayOf(c.had);
        const qvl_CUtilArray<qvl_CUtilStr> values = arrayOf(c.values);
        // Each body's count after: one owner less per place the field held
        // it, one more per place values holds it.
        std::vector<int> expected;
        // Index 0 is left out because the empty string has no count. The starting count is taken
        // while both the field and values hold their strings. For the case {1, 2, 1, 3, 1}
        // becoming {1, 2, 3, 1}, index 1 loses the field's three places and gains two, so its
        // count must fall by one.
        for (int index : {1, 2, 3, 4, 5, 6, 100, 101}) {
            int n = count(str(index));
            // The comparison gives 1 or 0, so this takes one off for each place that held the
            // string.
            for (int had : c.had) n -= had == index;
            for (int value : c.values) n += value == index;
            expected.push_back(n);
        }

        qvl_CUtilSnkAccess::SetStrArray(field.Get(), values);

        // Checked first, since the loop below uses the indices of values on the field's array as
        // well.
        ASSERT_EQ(field->m_strs.GetCount(), values.GetCount()) << c.name;
        // Bodies are compared by address, not by text. Pool entries 1 and 5 both read a, and a
        // field left with the wrong one of them would pass a comparison of texts.
        for (int32_t i = 0; i < values.GetCount(); ++i)
            EXPECT_EQ(field->m_strs.RefAt(i).GetBody(), values.RefAt(i).GetBody())
                << c.name << ", place " << i;
        std::vector<int> counts;
        for (int index : {1, 2, 3, 4, 5, 6, 100, 101}) counts.push_back(count(str(index)));
        EXPECT_EQ(counts, expected) << c.name;
    }
}

// FieldHasInfo needs the exact info. An empty one does not match, even for a field that has none
// itself, so made fields are not all taken for the same place.
TEST(SnkWork, FieldHasInfoAndIsFieldEqual) {
    const auto a = Parse("f 1 2 {g x;};");
    const auto b = Parse("\n  f 1 2 {g x;};");  // same values, other infos
    // Each field differs from fa in some way: another value inside the chunk, a string and the
    // chunk missing, the chunk missing, another name, and one chunk too many.
    const auto c = Parse("f 1 2 {g y;}; f 1; f 1 2; e 1 2 {g x;}; f 1 2 {g x;} {};");
    qvl_CUtilSnkField* fa = a->FieldAt(0);
    EXPECT_TRUE(qvl_CUtilSnkWork::FieldHasInfo(fa, qvl_CUtilStr("d.qvl:1:1")));
    EXPECT_FALSE(qvl_CUtilSnkWork::FieldHasInfo(fa, qvl_CUtilStr("d.qvl:1:2")));
    EXPECT_FALSE(qvl_CUtilSnkWork::FieldHasInfo(fa, qvl_CUtilStr("")));
    EXPECT_FALSE(qvl_CUtilSnkWork::FieldHasInfo(nullptr, qvl_CUtilStr("d.qvl:1:1")));
    qvl_CUtilPtr<qvl_CUtilSnkField> bare(new qvl_CUtilSnkField(qvl_CUtilStr("f")));
    EXPECT_FALSE(qvl_CUtilSnkWork::FieldHasInfo(bare.Get(), qvl_CUtilStr("")));

    // Two null pointers are equal, while a null and a field are not, whichever comes first.
    EXPECT_TRUE(qvl_CUtilSnkWork::IsFieldEqual(nullptr, nullptr));
    EXPECT_FALSE(qvl_CUtilSnkWork::IsFieldEqual(nullptr, fa));
    EXPECT_FALSE(qvl_CUtilSnkWork::IsFieldEqual(fa, nullptr));
    EXPECT_TRUE(qvl_CUtilSnkWork::IsFieldEqual(fa, fa));
    EXPECT_TRUE(qvl_CUtilSnkWork::IsFieldEqual(fa, b->FieldAt(0)));
    for (int32_t i = 0; i < c->FieldCount(); ++i)
        EXPECT_FALSE(qvl_CUtilSnkWork::IsFieldEqual(fa, c->FieldAt(i))) << DumpField(c->FieldAt(i));
}
