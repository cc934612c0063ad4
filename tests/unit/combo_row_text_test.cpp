// The text the object combo hands GTK for a candidate's row, straight from
// the candidate's bytes, against what wxWidgets' own insertion hands GTK for
// the same candidate (the bytes as a wxString, turned back into UTF-8): the
// same text for every kind of byte string, taken without a copy where the
// bytes are plain UTF-8.
#include <gtest/gtest.h>

#include <string>

#include <wx/string.h>

#include "gui_actor_platform_gtk.h"
#include "quorvel/gui_interf.h"
#include "quorvel/util_str.h"

namespace {

struct RowCase {
    const char* what;
    std::string bytes;
    bool own;  // the row takes the candidate's own bytes
};

// What GTK got for the name before: the wxString, as wxGTK converts it for
// the list store (up to a zero, which ends the text GTK reads).
std::string ThroughWxString(const qvl_CUtilStr& name) {
    const wxString text = qvl_GuiInterfWxStrOfEngStr(name);
    return std::string(static_cast<const char*>(text.utf8_str()));
}

class ComboRowText : public ::testing::TestWithParam<RowCase> {};

TEST_P(ComboRowText, IsWhatTheWxStringRoundTripGives) {
    const RowCase& c = GetParam();
    const qvl_CUtilStr name(c.bytes.data(), int32_t(c.bytes.size()));
    wxCharBuffer spare;
    const char* text = qvl_GuiActorPlatform::RowText(name, spare);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), ThroughWxString(name));
    // The empty string has no body of its own to point at: each unit may
    // have its own "".
    if (!name.IsEmpty()) EXPECT_EQ(text == name.GetText(), c.own);
}

const RowCase kRowCases[] = {
    {"empty", "", true},
    {"ascii", "prop_00042", true},
    {"markup", "<b>bold</b> & &amp; 'q' \"dq\" _mnemonic %s %% \\", true},
    {"controls", "\t\n\x01\x7f", true},
    {"two_bytes",
     "gr\xc3\xbc\xc3\x9f"
     "e",
     true},
    {"three_bytes", "\xe6\x97\xa5\xe6\x9c\xac", true},
    {"four_bytes", "\xf0\x9f\x98\x80 emoji", true},
    {"byte_order_mark",
     "\xef\xbb\xbf"
     "a",
     true},
    {"noncharacters", "\xef\xbf\xbe\xef\xbf\xbf", true},
    {"replacement_character", "\xef\xbf\xbd", true},
    {"private_use", "\xee\x80\x80\xef\xa3\xbf", true},
    {"plane_15_last", "\xf3\xbf\xbf\xbf", true},
    // The host's conversion stands these for bytes that are no UTF-8.
    {"stand_ins_for_bytes", "a\xf4\x80\x80\x80\xf4\x80\x83\xbf", false},
    {"plane_16_beyond_stand_ins", "\xf4\x80\x84\x80", false},
    {"last_character", "\xf4\x8f\xbf\xbf", false},
    {"lone_continuation", "\x80", false},
    {"invalid_inside",
     "ab\xff"
     "cd",
     false},
    {"overlong", "\xc0\xaf", false},
    {"surrogate", "\xed\xa0\x80", false},
    {"cut_short", "x\xe6\x97", false},
    {"zero_inside", std::string("ab\0cd", 5), false},
    {"zero_at_end", std::string("ab\0", 3), false},
};

INSTANTIATE_TEST_SUITE_P(Bytes, ComboRowText, ::testing::ValuesIn(kRowCases),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return std::string(info.param.what);
                         });

}  // namespace
