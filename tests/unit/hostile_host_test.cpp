// Host calls fed what an editor may hand them: strings that are no UTF-8 or
// hold every byte value, on their way into a control and back, and field
// paths deeper than any reader goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chunk_util.h"
#include "quorvel/gui_interf.h"
#include "recording_env.h"

using namespace qvl_test;

namespace {

// Uses the stored length, so zero bytes inside the text are kept and take part in the comparison.
std::string Bytes(const qvl_CUtilStr& s) {
    return std::string(s.GetText(), std::size_t(s.GetLen()));
}

std::string RoundTrip(const std::string& bytes) {
    // Built from pointer and length, as a C string would end at the first zero byte.
    const wxString shown = qvl_GuiInterfWxStrOfEngStr(qvl_CUtilStr(bytes.data(), bytes.size()));
    return Bytes(qvl_GuiInterfEngStrOfWxStr(shown));
}

// The round trip has to give back the same bytes even where they are no UTF-8, so no two inputs
// may be shown as the same text.
TEST(HostileHostStrings, EveryByteValueSurvivesTheWayIntoAControlAndBack) {
    std::vector<std::string> cases;
    // Puts each byte value in front of a plain letter, so a lead byte is met without the
    // continuation it calls for, and zero is met at the start.
    for (int b = 0; b < 256; ++b) cases.push_back(std::string(1, char(b)) + "x");
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(char(b));
    cases.push_back(all);
    // The length is given because the literal holds a zero byte: 3 + 1 + 3 = 7.
    cases.push_back(std::string("mid\0dle", 7));
    cases.push_back("\xed\xa0\x80 surrogate");
    cases.push_back("\xc0\xaf overlong");
    // A three-byte sequence that ends after two.
    cases.push_back("cut \xe2\x82");
    cases.push_back("\xf4\x90\x80\x80 past U+10FFFF");
    cases.push_back("caf\xc3\xa9 \xff\xfe mixed");
    // Valid UTF-8 for U+100000. Whatever characters stand in for undecodable bytes, this one must
    // still come back as its own four bytes.
    cases.push_back("\xf4\x80\x80\x80 a private-use character itself");
    cases.push_back("\xf7\xbf\xbf\xbf and \xf5\x80\x80\x80 past any plane");
    cases.push_back("\xf8\x88\x80\x80\x80 and \xfc\x84\x80\x80\x80\x80 long forms");
    cases.push_back("\xe0\x80\xaf and \xf0\x80\x80\xaf overlong");
    // Sits on the borders: U+DFFF, the last surrogate, is not valid; U+10FFFF, the last code
    // point, is; the sequence after it is one past the end.
    cases.push_back("a\xed\xbf\xbf\xf4\x8f\xbf\xbf\xf4\x90\x80\x80z");
    for (const std::string& c : cases) {
        // Printed with escapes, so unreadable bytes and zeros can be told apart in a failure.
        SCOPED_TRACE(::testing::PrintToString(c));
        EXPECT_EQ(RoundTrip(c), c);
        const wxString shown = qvl_GuiInterfWxStrOfEngStr(qvl_CUtilStr(c.data(), c.size()));
        EXPECT_FALSE(shown.empty()) << "shown as nothing";
        // Every character is one a control can show: no surrogate, nothing
        // past U+10FFFF.
        for (const wxUniChar ch : shown) {
            const wxUint32 v = ch.GetValue();
            EXPECT_TRUE(v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) << std::hex << v;
        }
        // Checks the UTF-8 form as well, since text can have characters and still convert to
        // nothing.
        EXPECT_FALSE(shown.utf8_str().length() == 0) << "the toolkit is handed nothing";
    }
}

// Valid text must appear as its real characters. The round trip alone would not show that, as it
// would also pass if every byte were shown as some substitute.
TEST(HostileHostStrings, UTF8IsShownAsItsCharacters) {
    const char* const cases[] = {"plain", "caf\xc3\xa9", "\xe5\xad\x97", "\xf0\x9f\x98\x80",
                                 "tab\there"};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        EXPECT_EQ(qvl_GuiInterfWxStrOfEngStr(qvl_CUtilStr(c)), wxString::FromUTF8(c));
        EXPECT_EQ(Bytes(qvl_GuiInterfEngStrOfWxStr(wxString::FromUTF8(c))), c);
    }
    EXPECT_TRUE(qvl_GuiInterfWxStrOfEngStr(qvl_CUtilStr()).empty());
    EXPECT_TRUE(qvl_GuiInterfEngStrOfWxStr(wxString()).IsEmpty());
}

std::string Path(int steps) {
    std::string path = "s";
    // Starts at 1 because the first step is already there: Path(3) is "s/s/s".
    for (int i = 1; i < steps; ++i) path += "/s";
    return path;
}

TEST(HostileHostPaths, APathDeeperThanTheReadersIsRefusedAndMakesNothing) {
    // Taken from the reader's own constant, so the test follows if the limit changes.
    const int limit = qvl_CUtilSnkSeqRead::kMaxDepth;
    struct Case {
        int steps;
        bool required, create;
        bool answered;  // a field comes back
        bool reported;
    };
    // A field comes back only when create is set, and a report is made when either required or
    // create is set. A plain optional lookup gives null silently. The 100000-step rows go far past
    // the limit, where work done per level would add up.
    const Case cases[] = {
        {limit + 1, false, false, false, false}, {limit + 1, true, false, false, true},
        {limit + 1, false, true, true, true},    {100000, false, true, true, true},
        {100000, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + " steps, required " + std::to_string(c.required) +
                     ", create " + std::to_string(c.create));
        RecordingHandler handler;
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = ChunkBuilder().Str("name", {"lever"}).Build();
        const std::string path = Path(c.steps);
        const qvl_CUtilPtr<qvl_CUtilSnkField> field = qvl_CUtilSnkAccessTree::AccessFieldVal(
            &handler, qvl_CUtilStr("desc.qvl:2:3"), data.Get(), qvl_CUtilStr(path.c_str()),
            c.required, c.create);
        EXPECT_EQ(bool(field), c.answered);
        if (field) {
            // Detached: what is written into it goes nowhere.
            qvl_CUtilSnkAccess::SetStr(field.Get(), qvl_CUtilStr("x"));
            EXPECT_EQ(Bytes(field->m_name), "s");
        }
        // Dumped after the write above, so a field that had been attached to data, or any step
        // made on the way, would show here.
        EXPECT_EQ(Dump(data.Get()), "name=[lever]");
        // Fatal on a mismatch, which protects the reads of reports[0] below.
        ASSERT_EQ(handler.reports.size(), c.reported ? 1u : 0u);
        if (!c.reported) continue;
        EXPECT_EQ(handler.reports[0].id, "util/snk/access.too_deep");
        EXPECT_EQ(handler.reports[0].Context(), "desc.qvl:2:3");
        EXPECT_NE(handler.reports[0].rendered.find(std::to_string(c.steps) + " steps"),
                  std::string::npos)
            << handler.reports[0].rendered;
    }
}

// The limit itself is still allowed; the refusal starts one step later.
TEST(HostileHostPaths, APathAsDeepAsTheReadersIsMadeAndFoundAgain) {
    const int limit = qvl_CUtilSnkSeqRead::kMaxDepth;
    RecordingHandler handler;
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = ChunkBuilder().Build();
    const qvl_CUtilStr path(Path(limit).c_str());
    const qvl_CUtilPtr<qvl_CUtilSnkField> made = qvl_CUtilSnkAccessTree::AccessFieldVal(
        &handler, qvl_CUtilStr("i"), data.Get(), path, false, true);
    ASSERT_TRUE(made);
    qvl_CUtilSnkAccess::SetStr(made.Get(), qvl_CUtilStr("deep"));
    // Create is off this time, so the field can only be found. Getting the same object back shows
    // that the first call stored it in data and did not return a detached one.
    const qvl_CUtilPtr<qvl_CUtilSnkField> found = qvl_CUtilSnkAccessTree::AccessFieldVal(
        &handler, qvl_CUtilStr("i"), data.Get(), path, true, false);
    EXPECT_EQ(found.Get(), made.Get());
    EXPECT_TRUE(handler.reports.empty());
}

}  // namespace
