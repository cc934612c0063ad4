// The reader's own collecting loop (qvl_CUtilSnkWork::CollectStrs) against
// the walk made of the reader's operations (CollectFieldValues): the same
// strings, the same report at the same position, the reader left alike, on
// tricky input, whole, trickled a few bytes per read, and placed across the
// reader's first block boundary.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chunk_util.h"
#include "gui_actor_collect.h"
#include "quorvel/util_snk.h"
#include "quorvel/util_stream.h"
#include "recording_env.h"
#include "trickle_stream.h"

using namespace qvl_test;

namespace {

using Strs = std::vector<std::string>;

// What a walk leaves: the strings, the reports (id and position), whether
// the reader failed and what it offers afterwards.
struct Outcome {
    Strs strs;
    Strs reports;
    bool failed = false;
    int32_t fieldAvail = 0;

    bool operator==(const Outcome& o) const {
        return strs == o.strs && reports == o.reports && failed == o.failed &&
               fieldAvail == o.fieldAvail;
    }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << o.strs.size() << " strings [";
    for (const std::string& s : o.strs) os << s << ",";
    os << "] reports [";
    for (const std::string& r : o.reports) os << r << ",";
    return os << "] failed " << o.failed << " avail " << o.fieldAvail;
}

enum class Walk { Fast, Operations, Forwarded };

// A reader that only forwards to another, so that CollectStrs takes the
// walk it has for any reader.
class ForwardingReader final : public qvl_CUtilSnkSeqRead {
public:
    explicit ForwardingReader(qvl_CUtilSnkSeqRead* to) : m_to(to) {}
    int32_t GetFieldAvail() override { return m_to->GetFieldAvail(); }
    qvl_CUtilStr BeginField() override { return m_to->BeginField(); }
    void EndField() override { m_to->EndField(); }
    bool HasFailed() const override { return m_to->HasFailed(); }
    int32_t GetStrAvail() override { return m_to->GetStrAvail(); }
    int32_t GetChunkAvail() override { return m_to->GetChunkAvail(); }
    qvl_CUtilStr ReadStr() override { return m_to->ReadStr(); }
    void BeginChunk() override { m_to->BeginChunk(); }
    void EndChunk() override { m_to->EndChunk(); }

private:
    qvl_CUtilPtr<qvl_CUtilSnkSeqRead> m_to;
};

// step 0: the text from memory at once; else a few bytes per read. entered:
// the walk starts inside the chunk of the text's first field, and stays in it.
Outcome Walked(const std::string& text, int32_t step, Walk walk, const char* name = "name",
               bool entered = false) {
    RecordingHandler handler;
    qvl_CUtilPtr<qvl_CUtilStream> stream;
    if (step > 0)
        stream = qvl_CUtilPtr<qvl_CUtilStream>(new TrickleStream(text, step));
    else
        stream = qvl_CUtilPtr<qvl_CUtilStream>(
            new qvl_CUtilMemStream(qvl_CUtilStr("t.qvl"), text.data(), text.size()));
    qvl_CUtilPtr<qvl_CUtilSnkSeqRead> reader = qvl_CUtilSnkWork::CreateSeqReadStreamSimple(
        &handler, qvl_CUtilStr("d"), stream.Get(), false);
    if (entered) {
        reader->BeginField();
        reader->BeginChunk();
    }
    qvl_CUtilArray<qvl_CUtilStr> result;
    if (walk == Walk::Operations) {
        CollectFieldValues(result, qvl_CUtilStr(name), reader.Get());
    } else if (walk == Walk::Fast) {
        qvl_CUtilSnkWork::CollectStrs(result, qvl_CUtilStr(name), reader.Get());
    } else {
        ForwardingReader forward(reader.Get());
        qvl_CUtilSnkWork::CollectStrs(result, qvl_CUtilStr(name), &forward);
    }
    Outcome out;
    out.strs = Strings(result);
    for (const auto& r : handler.reports) out.reports.push_back(r.id + " @" + r.Context());
    out.failed = reader->HasFailed();
    out.fieldAvail = reader->GetFieldAvail();
    return out;
}

void ExpectSameEveryWay(const std::string& text, const char* name = "name") {
    const Outcome expected = Walked(text, 0, Walk::Operations, name);
    for (const int32_t step : {0, 1, 2, 3, 7, 64}) {
        EXPECT_EQ(Walked(text, step, Walk::Fast, name), expected)
            << "step " << step << ": " << text;
        if (step <= 1) {
            EXPECT_EQ(Walked(text, step, Walk::Forwarded, name), expected) << text;
        }
    }
}

std::string Nested(int levels, const std::string& inner) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "c x {\n";
    text += inner;
    for (int i = 0; i < levels; ++i) text += "};\n";
    return text;
}

// Input the map does not read plainly, each where the loop meets it: at a
// field's start, in the values of a field of the name and of another, after
// a chunk, and faults of every kind.
const std::vector<std::string>& TrickyCases() {
    static const std::vector<std::string> cases = {
        "",
        "name a;",
        "name a b \"c d\" 1.5 -2 +x;",
        "name \"esc \\\" q\\\\ \\n \\t \\u{e9}\"; name b;",
        "label \"say \\\"hi\\\\\"; name a; label \"x\\\\\"; name b;",
        "# comment\nname a; # after\nname # inside\n b; x { # c\n name c; };",
        "name \"caf\xc3\xa9\" \"\xe2\x82\xac\"; other \"\xf0\x9f\x98\x80\"; name z;",
        "other \"\xff\"; name late;",
        "name \"\xc3\"; name late;",
        "# \xff\nname a;",
        "\"name\" q; \"na me\" r; \"\" s; name t;",
        "nam a; names b; name2 c; Name d; name e; _name f; kind g; mesh h;",
        "name.x a; name b;",
        "9name a;",
        "name a; } name b;",
        "name a; { name b; };",
        "name a name b;",
        "x { name a; } name b;",
        "x { name a; } \"s\"; name b;",
        "x { name a; } { name b; } { name c; };",
        "x { name a; };; name b;",
        "x 1 2 { name a; } { name b; } ; name c;",
        "name a; x { name b;",
        "name a; x { name b",
        "name \"open",
        "name a \"open\n;",
        "x \"ctl\x01\"; name a;",
        "name \"tab\tand\nline\"; name b;",
        "\xef\xbb\xbfname bom;",
        "name\r\n a\r\n;\r\n",
        "name a;" + std::string(200, ' ') + "name b;" + std::string(70, '\n') + "name c;",
        "x { y {} ; z { name deep; }; } ; name top;",
        std::string(70, 'n') + " a; name b; " + std::string(66, 'a') + " c;",
        // Names of sixteen bytes and more, and words that are no name past
        // their sixteenth byte.
        "abcdefghijklmnop a; abcdefghijklmnopq.r b; name c; abcdefghijklmnopqrstuvwxyz-1 d;",
        "abcdefghijklmno+ a; name b; abcdefghijklmnopqrstuvwxyzabcdefgh e; name \"\" \"q\"\"\";",
        "name " + std::string(70, 'v') + "; name \"" + std::string(200, 'w') + "\";",
        "name" + std::string(100, ' ') + std::string(100, 'w') + std::string(80, '\n') +
            "\"q\"\"r\"s\"t\" \"\" x { name in; } { };",
        "x $ ; name a;",
        "x \\n; name a;",
        "name a ~;",
        Nested(qvl_CUtilSnkSeqRead::kMaxDepth, "name at_limit;") + "name after;",
        Nested(qvl_CUtilSnkSeqRead::kMaxDepth + 1, "name past;") + "name after;",
        Nested(qvl_CUtilSnkSeqRead::kMaxDepth - 1, "name a; y { name b; }; name c;"),
    };
    return cases;
}

// Input where the loop passes over whole words of the block's map at once,
// each case placed at every offset within a word: runs of '}' (closing at
// every bit of a word), nesting up to and past the limit, stray '}', names
// that start like the one asked for, and words that are no name.
std::string Compact(int levels, const std::string& inner) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "c x {";
    text += inner;
    for (int i = 0; i < levels; ++i) text += "};";
    return text;
}

const std::vector<std::string>& WordCases() {
    constexpr int32_t kLimit = qvl_CUtilSnkSeqRead::kMaxDepth;
    static const std::vector<std::string> cases = {
        Compact(40, "kind a; name in;") + "name out;",
        Compact(3, "kind a;") + Compact(2, "name b;") + "} kind c; name d;",
        Compact(kLimit - 1, "kind a; y { kind b; name c; }; name d;") + "name after;",
        Compact(kLimit, "kind a; name at_limit;") + "name after;",
        Compact(kLimit, "kind a; y { name past; }; name c;") + "name after;",
        Compact(kLimit + 1, "name past;") + "name after;",
        Compact(kLimit, "kind a; name over { kind b; }; name c;") + "name after;",
        "kind a; } kind b; name c;",
        "x { kind a; }} kind b; name c;",
        "x { kind a; } kind b; name c;",
        "x { kind a }; kind b; name c;",
        "x { y { kind a 1 } { kind b; }; }; name c;",
        "x { kind a; } { kind b; } ; x { kind c; };; name d;",
        "x { kind a; }\n\n   \t; name b;",
        "name a \"b\" c; names d; nam e; n f; name9 g; na.me h; name{kind i;}; name",
        "kind a; 9kind b; name c;",
        "kind a; ki-nd b; name c;",
        "kind a; _kind b; kind9 c; name d;",
        "kind a;" + std::string(64, ' ') + "kind b;" + std::string(130, '\n') + "name c;",
        "kind \"a;b{c}\" \"\"; kind \"d\\\"\"; name e;",
        "kind a; # c; }\nname b;",
        // Escapes of one byte, which the map passes over in other fields'
        // strings, in runs of backslashes, and in the fields asked for.
        "kind \"a\\\\\" \"b\\n\\r\\t\\\\\\\"c\"; name d; kind \"\\\\\\\\\"; name \"e\\\"f\" g;",
        "name \"a\\\\\" \"\\tb\"; name \"c\\\"\"; kind \"" + std::string(61, 'x') +
            "\\\"\"; name h;",
        // Escapes the map does not pass over, faults among them.
        "kind \"\\u{41}\"; name \"\\u{42}\"; name c;",
        "kind \"a\\qb\"; name c;",
        "kind a\\\"b\"; name c;",
        "kind \"\\\n\"; name c;",
        "kind a; # \"\\\" \\\nname b; kind \"\\\"\";",
        std::string(70, 'n') + " a; name b; n" + std::string(64, 'a') + "; name c;",
        "name " + std::string(90, 'v') + " \"" + std::string(70, 'w') +
            "\" x; name a {kind b;}; name",
    };
    return cases;
}

// Fields before the case that bring it to offset in the text.
std::string PlacedAt(std::size_t offset, const std::string& text) {
    std::string filler;
    while (filler.size() + 12 < offset) filler += "fill 12345;\n";
    filler.append(offset - filler.size(), ' ');
    return filler + text;
}

}  // namespace

TEST(CollectStrs, CollectsWhatTheOperationsWalkDoesOnTrickyInput) {
    for (const std::string& text : TrickyCases()) ExpectSameEveryWay(text);
}

TEST(CollectStrs, CollectsWhatTheOperationsWalkDoesAcrossTheFirstBlockBoundary) {
    // The reader's first read is 128 KiB; the case meets its end at each of
    // its first seventy bytes (a name split over two blocks, a value, a
    // quote, an escape, a '}').
    constexpr std::size_t kFirstBlock = 128 * 1024;
    for (const std::string& text : TrickyCases()) {
        if (text.size() > 4096) continue;
        for (std::size_t back = 1; back <= 70; ++back) {
            const std::string placed = PlacedAt(kFirstBlock - back, text);
            EXPECT_EQ(Walked(placed, 0, Walk::Fast), Walked(placed, 0, Walk::Operations))
                << back << " bytes before the boundary: " << text;
        }
    }
}

TEST(CollectStrs, CollectsWhatTheOperationsWalkDoesWhereWholeWordsArePassedOver) {
    // Plain fields around each case, so that words of plain fields come
    // before and after it, and the case shifted through a word's 64 bytes.
    std::string plain;
    for (int i = 0; i < 12; ++i) plain += "kind static_mesh; pos 1.25 -2.25;\n";
    for (const std::string& text : WordCases()) {
        for (std::size_t shift = 0; shift < 64; ++shift) {
            const std::string placed = std::string(shift, ' ') + plain + text + plain + "name end;";
            // Asked for as a name, as a word that is no name, and by one byte.
            for (const char* name : {"name", "na.me", "n"}) {
                const Outcome expected = Walked(placed, 0, Walk::Operations, name);
                for (const int32_t step : {0, 7}) {
                    ASSERT_EQ(Walked(placed, step, Walk::Fast, name), expected)
                        << name << " shift " << shift << " step " << step << ": " << text;
                }
            }
            // From inside a chunk (the reader deeper than the walk): a '}'
            // that ends it ends the walk.
            const std::string inside = "outer w {\n" + placed + "};\nname outside;";
            ASSERT_EQ(Walked(inside, 0, Walk::Fast, "name", true),
                      Walked(inside, 0, Walk::Operations, "name", true))
                << "inside, shift " << shift << ": " << text;
        }
    }
}

TEST(CollectStrs, CollectsWhatTheOperationsWalkDoesOnRandomFragments) {
    // Fragments of the notation joined at random: mostly well formed, with
    // every kind of fault somewhere.
    static const char* const fragments[] = {"name ",
                                            "nam ",
                                            "kind ",
                                            "x ",
                                            "{",
                                            "}",
                                            ";",
                                            " ",
                                            "\n",
                                            "\t",
                                            "a ",
                                            "1.5 ",
                                            "\"s\" ",
                                            "\"a\\\"b\" ",
                                            "# c\n",
                                            "\"\xc3\xa9\" ",
                                            "\xff",
                                            "\"name\" ",
                                            "\"\\u{6e}ame\" ",
                                            "a.b ",
                                            "}; ",
                                            "; ",
                                            "{ name v; } ",
                                            "name w; ",
                                            "\"unterminated"};
    std::mt19937 rng(17);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int count = 1 + int(rng() % 60);
        for (int i = 0; i < count; ++i) text += fragments[rng() % std::size(fragments)];
        const Outcome expected = Walked(text, 0, Walk::Operations);
        ASSERT_EQ(Walked(text, 0, Walk::Fast), expected) << text;
        ASSERT_EQ(Walked(text, 3, Walk::Fast), expected) << text;
    }
}

TEST(CollectStrs, FindsTheNameAsAskedAndWalksFromWhereTheReaderIs) {
    const std::string text = "kind a; name b; mesh c; x { kind d; }; \"\" e;";
    EXPECT_EQ(Walked(text, 0, Walk::Fast, "kind").strs, (Strs{"a", "d"}));
    EXPECT_EQ(Walked(text, 0, Walk::Fast, "").strs, Strs{"e"});
    EXPECT_EQ(Walked(text, 0, Walk::Fast, "nothing").strs, Strs{});

    // Entered into the first chunk, the loop stays within it.
    const std::string nested = "x { name a; }; name b { name c; };";
    const qvl_CUtilPtr<qvl_CUtilStream> stream(
        new qvl_CUtilMemStream(qvl_CUtilStr("m"), nested.data(), nested.size()));
    const auto reader =
        qvl_CUtilSnkWork::CreateSeqReadStreamSimple(nullptr, qvl_CUtilStr(), stream.Get(), false);
    reader->BeginField();
    reader->BeginChunk();
    qvl_CUtilArray<qvl_CUtilStr> result;
    qvl_CUtilSnkWork::CollectStrs(result, qvl_CUtilStr("name"), reader.Get());
    EXPECT_EQ(Strings(result), Strs{"a"});
    reader->EndChunk();
    reader->EndField();
    qvl_CUtilSnkWork::CollectStrs(result, qvl_CUtilStr("name"), reader.Get());
    EXPECT_EQ(Strings(result), (Strs{"a", "b", "c"}));
    qvl_CUtilSnkWork::CollectStrs(result, qvl_CUtilStr("name"), nullptr);
    EXPECT_EQ(result.GetCount(), 3);
}
