// The sequential reader: the walk's contract (what each operation offers,
// what is skipped), faults met while skipping, the nesting limit, block
// boundaries, and the streams it reads (memory, cached file).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "chunk_util.h"
#include "quorvel/util_snk.h"
#include "quorvel/util_stream.h"
#include "recording_env.h"
#include "temp_tree.h"
#include "trickle_stream.h"

using namespace qvl_test;

namespace {

qvl_CUtilPtr<qvl_CUtilSnkSeqRead> Reader(RecordingHandler& handler, const std::string& text,
                                         const char* info = "") {
    const qvl_CUtilPtr<qvl_CUtilStream> stream(
        new qvl_CUtilMemStream(qvl_CUtilStr("t.qvl"), text.data(), text.size()));
    return qvl_CUtilSnkWork::CreateSeqReadStreamSimple(&handler, qvl_CUtilStr(info), stream.Get(),
                                                       false);
}

// Reads everything, in the form of Dump.
std::string WalkDump(qvl_CUtilSnkSeqRead* r) {
    std::string out;
    while (r->GetFieldAvail() > 0) {
        if (!out.empty()) out += "; ";
        out += Std(r->BeginField()) + "=[";
        for (bool first = true; r->GetStrAvail() > 0; first = false)
            out += (first ? "" : ",") + Std(r->ReadStr());
        out += "]";
        while (r->GetChunkAvail() > 0) {
            r->BeginChunk();
            out += "{" + WalkDump(r) + "}";
            r->EndChunk();
        }
        r->EndField();
    }
    return out;
}

}  // namespace

TEST(SnkSeqRead, OffersFieldsStringsAndChunksInOrder) {
    RecordingHandler handler;
    const auto r = Reader(handler, "a 1 \"two\" {b x;} {}; c;\n");
    ASSERT_GT(r->GetFieldAvail(), 0);
    EXPECT_EQ(Std(r->BeginField()), "a");
    EXPECT_EQ(r->GetFieldAvail(), 0);  // inside a field, no field is offered
    ASSERT_GT(r->GetStrAvail(), 0);
    EXPECT_EQ(Std(r->ReadStr()), "1");
    EXPECT_EQ(Std(r->ReadStr()), "two");
    EXPECT_EQ(r->GetStrAvail(), 0);
    EXPECT_EQ(Std(r->ReadStr()), "");  // nothing left: empty
    ASSERT_GT(r->GetChunkAvail(), 0);
    r->BeginChunk();
    ASSERT_GT(r->GetFieldAvail(), 0);
    EXPECT_EQ(Std(r->BeginField()), "b");
    EXPECT_EQ(Std(r->ReadStr()), "x");
    r->EndField();
    EXPECT_EQ(r->GetFieldAvail(), 0);
    r->EndChunk();
    EXPECT_EQ(r->GetStrAvail(), 0);  // strings come before chunks
    ASSERT_GT(r->GetChunkAvail(), 0);
    r->BeginChunk();
    EXPECT_EQ(r->GetFieldAvail(), 0);
    r->EndChunk();
    EXPECT_EQ(r->GetChunkAvail(), 0);
    r->EndField();
    EXPECT_EQ(Std(r->BeginField()), "c");
    EXPECT_EQ(r->GetStrAvail(), 0);
    EXPECT_EQ(r->GetChunkAvail(), 0);
    r->EndField();
    EXPECT_EQ(r->GetFieldAvail(), 0);
    EXPECT_FALSE(r->HasFailed());
    EXPECT_TRUE(handler.reports.empty());
}

TEST(SnkSeqRead, PassesOverWhatIsNotRead) {
    RecordingHandler handler;
    // GetChunkAvail passes over strings not read.
    auto r = Reader(handler, "a x y \"z\" {b 1;}; c 2;");
    r->BeginField();
    ASSERT_GT(r->GetChunkAvail(), 0);
    r->BeginChunk();
    EXPECT_EQ(Std(r->BeginField()), "b");

    // EndField skips the strings and whole chunks left, nested ones included.
    r = Reader(handler, "a 1 2 {x {y \"}\";};} {z;};\nb 3;");
    r->BeginField();
    EXPECT_EQ(Std(r->ReadStr()), "1");
    r->EndField();
    EXPECT_EQ(Std(r->BeginField()), "b");
    EXPECT_EQ(Std(r->ReadStr()), "3");

    // EndChunk leaves the chunk from anywhere inside it, even mid-field.
    r = Reader(handler, "a {x 1; y {deep;}; z 2;} {w;}; b;");
    r->BeginField();
    r->BeginChunk();
    EXPECT_EQ(Std(r->BeginField()), "x");
    r->EndChunk();
    ASSERT_GT(r->GetChunkAvail(), 0);
    r->BeginChunk();
    EXPECT_EQ(Std(r->BeginField()), "w");
    r->EndField();
    r->EndChunk();
    r->EndField();
    EXPECT_EQ(Std(r->BeginField()), "b");
    r->EndField();
    EXPECT_EQ(r->GetFieldAvail(), 0);
    EXPECT_TRUE(handler.reports.empty());
}

// What an Avail call announces is there: a name or string cut off by a
// fault is reported by the Avail call, which then answers 0.
TEST(SnkSeqRead, AvailAnswersOnlyForWholeNamesAndStrings) {
    RecordingHandler handler;
    auto r = Reader(handler, "a x \"cut");
    r->BeginField();
    EXPECT_EQ(Std(r->ReadStr()), "x");
    EXPECT_EQ(r->GetStrAvail(), 0);
    EXPECT_TRUE(r->HasFailed());
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0].Context(), "t.qvl:1:5");

    handler.Clear();
    r = Reader(handler, "a 1; b.c 2;");
    r->BeginField();
    r->EndField();
    EXPECT_EQ(r->GetFieldAvail(), 0);
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0].id, "util/snk/text.name_expected");

    // A name read ahead and then left: the reader is inside that field.
    handler.Clear();
    r = Reader(handler, "o { a 1 {x;}; b 2; }; next;");
    r->BeginField();
    r->BeginChunk();
    ASSERT_GT(r->GetFieldAvail(), 0);
    r->EndChunk();
    r->EndField();
    EXPECT_EQ(Std(r->BeginField()), "next");
    EXPECT_TRUE(handler.reports.empty());
}

TEST(SnkSeqRead, CallsOutOfPlaceDoNothing) {
    RecordingHandler handler;
    const auto r = Reader(handler, "a 1; b 2;");
    r->EndChunk();  // no chunk entered
    r->EndField();  // no field entered
    r->BeginChunk();
    EXPECT_EQ(r->GetStrAvail(), 0);
    EXPECT_EQ(Std(r->ReadStr()), "");
    EXPECT_EQ(Std(r->BeginField()), "a");
    EXPECT_EQ(Std(r->BeginField()), "");  // already inside a field
    r->EndField();
    EXPECT_EQ(WalkDump(r.Get()), "b=[2]");
    EXPECT_TRUE(handler.reports.empty());
}

// Skipped parts are checked as strictly as read ones: a fault there is
// reported once, and nothing is offered after it.
TEST(SnkSeqRead, FaultsInSkippedPartsEndTheReading) {
    struct Case {
        const char* text;
        const char* id;
        const char* pos;
    } const cases[] = {
        {"a {x \"open;}; b 1;", "util/snk/text.unterminated_string", "t.qvl:1:6"},
        {"a { y 1 }; b 1;", "util/snk/text.missing_semicolon", "t.qvl:1:9"},
        {"a {{}}; b 1;", "util/snk/text.name_expected", "t.qvl:1:4"},
        {"a \"\\x\"; b 1;", "util/snk/text.bad_escape", "t.qvl:1:4"},
        {"a {\n  c \"\xFF\";\n}; b 1;", "util/snk/text.not_utf8", "t.qvl:2:6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingHandler handler;
        const auto r = Reader(handler, c.text, "desc.qvl:4:2");
        ASSERT_GT(r->GetFieldAvail(), 0);
        EXPECT_EQ(Std(r->BeginField()), "a");
        r->EndField();
        EXPECT_TRUE(r->HasFailed());
        EXPECT_EQ(r->GetFieldAvail(), 0);
        EXPECT_EQ(Std(r->BeginField()), "");
        EXPECT_EQ(r->GetStrAvail(), 0);
        EXPECT_EQ(r->GetChunkAvail(), 0);
        r->BeginChunk();
        r->EndChunk();
        r->EndField();
        ASSERT_EQ(handler.reports.size(), 1u);
        EXPECT_EQ(handler.reports[0].id, c.id);
        EXPECT_EQ(handler.reports[0].Context(), c.pos);
        // The report names who was reading.
        EXPECT_NE(handler.reports[0].rendered.find("desc.qvl:4:2"), std::string::npos);
    }
}

TEST(SnkSeqRead, RefusesNestingPastTheLimitAndKeepsWhatCameBefore) {
    const int levels = 100000;
    std::string text;
    for (int i = 0; i < levels; ++i) text += "v " + std::to_string(i) + " {";
    for (int i = 0; i < levels; ++i) text += "};";
    RecordingHandler handler;
    const auto r = Reader(handler, text);
    // A walk that recurses once per level, as the collector's does.
    std::vector<std::string> values;
    std::function<void()> walk = [&] {
        while (r->GetFieldAvail() > 0) {
            r->BeginField();
            while (r->GetStrAvail() > 0) values.push_back(Std(r->ReadStr()));
            while (r->GetChunkAvail() > 0) {
                r->BeginChunk();
                walk();
                r->EndChunk();
            }
            r->EndField();
        }
    };
    walk();
    EXPECT_TRUE(r->HasFailed());
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0].id, "util/snk/text.too_deep");
    const int limit = qvl_CUtilSnkSeqRead::kMaxDepth;
    ASSERT_EQ(values.size(), std::size_t(limit + 1));
    EXPECT_EQ(values.front(), "0");
    EXPECT_EQ(values.back(), std::to_string(limit));
}

namespace {
std::string SkipDump(qvl_CUtilSnkSeqRead* r);
}  // namespace

TEST(SnkSeqRead, BlockBoundariesChangeNothing) {
    // Strings longer than a block, with escapes and multi-byte characters at
    // every offset, and names split across reads.
    std::string longText;
    for (int i = 0; i < 70000; ++i)
        longText += i % 997 == 0 ? "\\\"" : (i % 1009 == 0 ? "\xC3\xA9" : "x");
    const std::string text = "long_field_name_over_many_reads \"" + longText + "\" word_value_" +
                             std::string(100, 'w') +
                             " {inner \"\\u{1F600}\";};\n# comment \xE2\x82\xAC\nlast 1;";
    RecordingHandler handler;
    const std::string whole = WalkDump(Reader(handler, text).Get());
    ASSERT_TRUE(handler.reports.empty());
    for (int32_t step : {1, 2, 3, 7, 4096, 65535}) {
        const qvl_CUtilPtr<TrickleStream> stream(new TrickleStream(text, step));
        const auto r = qvl_CUtilSnkWork::CreateSeqReadStreamSimple(&handler, qvl_CUtilStr(),
                                                                   stream.Get(), false);
        EXPECT_EQ(WalkDump(r.Get()), whole) << "step " << step;
    }
    // Passing over the values, whatever the cuts, meets the same fields.
    const std::string names = SkipDump(Reader(handler, text).Get());
    EXPECT_EQ(names, "long_field_name_over_many_reads;{inner;}last;");
    for (int32_t step : {1, 2, 3, 7, 4096, 65535}) {
        const qvl_CUtilPtr<TrickleStream> stream(new TrickleStream(text, step));
        EXPECT_EQ(SkipDump(qvl_CUtilSnkWork::CreateSeqReadStreamSimple(&handler, qvl_CUtilStr(),
                                                                       stream.Get(), false)
                               .Get()),
                  names)
            << "step " << step;
    }
    EXPECT_TRUE(handler.reports.empty());
    EXPECT_NE(whole.find("long_field_name_over_many_reads=["), std::string::npos);

    // Positions of faults do not depend on how the stream was cut either.
    const std::string bad = text + "\nlater { x 1 \"\xC3";
    handler.Clear();
    WalkDump(Reader(handler, bad).Get());
    ASSERT_EQ(handler.reports.size(), 1u);
    const std::string expected = handler.reports[0].Context();
    EXPECT_EQ(expected, "t.qvl:4:14");
    for (int32_t step : {1, 5, 65536}) {
        handler.Clear();
        const qvl_CUtilPtr<TrickleStream> stream(new TrickleStream(bad, step));
        WalkDump(qvl_CUtilSnkWork::CreateSeqReadStreamSimple(&handler, qvl_CUtilStr(), stream.Get(),
                                                             false)
                     .Get());
        ASSERT_EQ(handler.reports.size(), 1u);
        EXPECT_EQ(handler.reports[0].Context(), expected) << "step " << step;
        handler.Clear();
        const qvl_CUtilPtr<TrickleStream> skipped(new TrickleStream(bad, step));
        SkipDump(qvl_CUtilSnkWork::CreateSeqReadStreamSimple(&handler, qvl_CUtilStr(),
                                                             skipped.Get(), false)
                     .Get());
        ASSERT_EQ(handler.reports.size(), 1u);
        EXPECT_EQ(handler.reports[0].Context(), expected) << "passed over, step " << step;
    }
}

namespace {

// The field names and chunks, with every string passed over unread.
std::string SkipDump(qvl_CUtilSnkSeqRead* r) {
    std::string out;
    while (r->GetFieldAvail() > 0) {
        out += Std(r->BeginField()) + ";";
        while (r->GetChunkAvail() > 0) {
            r->BeginChunk();
            out += "{" + SkipDump(r) + "}";
            r->EndChunk();
        }
        r->EndField();
    }
    return out;
}

// The field names only, each field left at once with what it holds.
std::string LeaveDump(qvl_CUtilSnkSeqRead* r) {
    std::string out;
    while (r->GetFieldAvail() > 0) {
        out += Std(r->BeginField()) + ";";
        r->EndField();
    }
    return out;
}

std::string FirstReport(const RecordingHandler& handler) {
    if (handler.reports.empty()) return "none";
    return handler.reports[0].id + " at " + handler.reports[0].Context() + " of " +
           std::to_string(handler.reports.size());
}

bool IsWordChar(int b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' ||
           b == '.' || b == '+' || b == '-';
}
bool IsSpaceChar(int b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }
bool IsNotation(int b) { return b == '"' || b == '#' || b == '{' || b == '}' || b == ';'; }

}  // namespace

// Every byte value, at offsets around sixteen and sixty-four bytes, inside a bare value
// and inside a name: reading the values, passing over them and leaving the
// field at once class it alike, and as the notation says (word characters
// join a word, white space parts words, anything else is reported where it
// stands).
TEST(SnkSeqRead, EveryByteIsClassedAlikeWhetherReadOrPassedOver) {
    for (int b = 0; b < 256; ++b) {
        // Runs ending on both sides of each boundary of the scans (sixteen
        // bytes) and of the block's map (words of sixty-four).
        for (int k : {0, 1, 7, 15, 16, 17, 31, 62, 63, 64, 65}) {
            const std::string run(std::size_t(k), 'w');
            const std::string value = run + char(b) + "w";
            const std::string texts[] = {"f " + value + " z;\ng 1;\n",
                                         "n" + run + char(b) + "m v;\ng 1;\n"};
            for (const std::string& text : texts) {
                SCOPED_TRACE("byte " + std::to_string(b) + ", offset " + std::to_string(k) + ": " +
                             text);
                RecordingHandler read, skipped, left;
                const std::string dump = WalkDump(Reader(read, text).Get());
                const std::string names = SkipDump(Reader(skipped, text).Get());
                LeaveDump(Reader(left, text).Get());
                EXPECT_EQ(FirstReport(skipped), FirstReport(read));
                EXPECT_EQ(FirstReport(left), FirstReport(read));
                if (IsNotation(b)) continue;
                const bool isValue = text[0] == 'f';
                const std::string column = std::to_string(isValue ? 3 + k : 2 + k);
                if (IsWordChar(b) && isValue) {
                    EXPECT_EQ(dump, "f=[" + value + ",z]; g=[1]");
                } else if (IsWordChar(b) && (b == '.' || b == '+' || b == '-')) {
                    EXPECT_EQ(FirstReport(read), "util/snk/text.name_expected at t.qvl:1:1 of 1");
                } else if (IsWordChar(b)) {
                    EXPECT_EQ(dump, "n" + run + char(b) + "m=[v]; g=[1]");
                    EXPECT_EQ(names, "n" + run + char(b) + "m;g;");
                } else if (IsSpaceChar(b) && isValue) {
                    EXPECT_EQ(dump, "f=[" + (k ? run + "," : "") + "w,z]; g=[1]");
                } else if (IsSpaceChar(b)) {
                    EXPECT_EQ(dump, "n" + run + "=[m,v]; g=[1]");
                } else {
                    ASSERT_EQ(read.reports.size(), 1u);
                    EXPECT_EQ(read.reports[0].Context(), "t.qvl:1:" + column);
                }
            }
        }
    }
}

namespace {

// The tree's field names and chunks, in the form of SkipDump.
std::string TreeNames(const qvl_CUtilSnkChunk* chunk) {
    std::string out;
    for (int32_t i = 0; i < chunk->FieldCount(); ++i) {
        const qvl_CUtilSnkField* f = chunk->FieldAt(i);
        out += Std(f->m_name) + ";";
        for (int32_t k = 0; k < f->m_chunks.GetCount(); ++k)
            out += "{" + TreeNames(f->ChunkAt(k)) + "}";
    }
    return out;
}

}  // namespace

// Random token soup, mostly malformed: read in full or with every string
// passed over, the reader meets what the tree reader builds, or the same
// fault at the same place. Quotes inside comments and escapes, long names
// and runs of blanks move the tokens across the words of the block's map.
TEST(SnkSeqRead, AgreesWithTheTreeReader) {
    std::mt19937 rng(7);
    const std::string longName(70, 'n');
    const std::string blanks(61, ' ');
    const std::string words[] = {"a",      "b",    "\"s p\"", "\"\\n\"",  "1.5",
                                 "{",      "}",    ";",       "\"\"",     "n",
                                 " ",      "\n",   "# \"\n",  "\"\\\"\"", "\"\xC3\xA9\"",
                                 longName, blanks, "\"#\"",   "x\"y\"",   "\"a\"b"};
    const std::size_t kinds = sizeof(words) / sizeof(words[0]);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int n = int(rng() % 30);
        for (int i = 0; i < n; ++i) text += words[rng() % kinds] + (rng() % 3 ? " " : "");
        RecordingHandler treeHandler, seqHandler, skipHandler;
        const auto tree = qvl_CUtilSnkText::ReadText(&treeHandler, qvl_CUtilStr("t.qvl"),
                                                     text.data(), text.size());
        const std::string walked = WalkDump(Reader(seqHandler, text).Get());
        const std::string skipped = SkipDump(Reader(skipHandler, text).Get());
        ASSERT_EQ(treeHandler.reports.size(), seqHandler.reports.size()) << text;
        EXPECT_EQ(FirstReport(skipHandler), FirstReport(treeHandler)) << text;
        if (treeHandler.reports.empty()) {
            EXPECT_EQ(walked, Dump(tree.Get())) << text;
            EXPECT_EQ(skipped, TreeNames(tree.Get())) << text;
        } else {
            EXPECT_EQ(treeHandler.reports[0].id, seqHandler.reports[0].id) << text;
            EXPECT_EQ(treeHandler.reports[0].Context(), seqHandler.reports[0].Context()) << text;
        }
    }
}

TEST(SnkSeqRead, NullStreamReadsAsEmpty) {
    RecordingHandler handler;
    const auto r =
        qvl_CUtilSnkWork::CreateSeqReadStreamSimple(&handler, qvl_CUtilStr("i"), nullptr, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetFieldAvail(), 0);
    EXPECT_FALSE(r->HasFailed());
    EXPECT_TRUE(handler.reports.empty());
}

TEST(UtilMemStream, ReadsInPiecesUntilItsEndOrClose) {
    const qvl_CUtilPtr<qvl_CUtilMemStream> s(
        new qvl_CUtilMemStream(qvl_CUtilStr("m"), "abcdef", 6));
    char buf[8] = {};
    EXPECT_EQ(s->Read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_EQ(s->Read(buf, 0), 0);
    EXPECT_EQ(s->Read(buf, 8), 2);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(s->Read(buf, 8), 0);
    EXPECT_EQ(Std(s->GetSourceName()), "m");
    const qvl_CUtilPtr<qvl_CUtilMemStream> t(new qvl_CUtilMemStream(qvl_CUtilStr("m"), "abc", 3));
    t->Close();
    EXPECT_EQ(t->Read(buf, 8), 0);
}

TEST(UtilCachedFile, StreamsAFileAndReportsOneThatCannotBeRead) {
    TempTree dir;
    std::string content(200000, 'q');
    content[199999] = 'z';
    const std::string path = dir.Write("data.bin", content);
    RecordingHandler handler;
    const qvl_CUtilStr info("desc.qvl:3:1");

    const qvl_CUtilPtr<qvl_CUtilCachedFile> file(new qvl_CUtilCachedFile(
        &handler, info, qvl_CUtilStr(dir.Path().c_str()), qvl_CUtilStr("data.bin"), 2, -1));
    EXPECT_TRUE(file->IsOpen());
    EXPECT_EQ(Std(file->GetSourceName()), path);
    std::string read;
    char buf[65536];
    for (int32_t n; (n = file->Read(buf, int32_t(sizeof buf))) > 0;)
        read.append(buf, std::size_t(n));
    EXPECT_EQ(read, content);
    file->Close();
    EXPECT_EQ(file->Read(buf, 10), 0);
    EXPECT_TRUE(handler.reports.empty());

    struct Case {
        std::string base, name;
        int32_t mode;
        const char* id;
    } const cases[] = {
        {"", dir.At("missing.qvl"), 2, "util/stream/cached_file.cannot_open"},
        {"", dir.Path(), 2, "util/stream/cached_file.cannot_open"},  // a folder
        {"", "", 2, "util/stream/cached_file.cannot_open"},
        {"", path, 1, "util/stream/cached_file.bad_mode"},
        // Not the file before the zero byte.
        {"", path + std::string(1, '\0') + ".other", 2, "util/stream/cached_file.cannot_open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.Clear();
        const qvl_CUtilPtr<qvl_CUtilCachedFile> none(
            new qvl_CUtilCachedFile(&handler, info, qvl_CUtilStr(c.base.c_str()),
                                    qvl_CUtilStr(c.name.data(), c.name.size()), c.mode, -1));
        EXPECT_FALSE(none->IsOpen());
        EXPECT_EQ(none->Read(buf, 10), 0);
        ASSERT_EQ(handler.reports.size(), 1u);
        EXPECT_EQ(handler.reports[0].id, c.id);
        EXPECT_EQ(handler.reports[0].Context(), "desc.qvl:3:1");
        EXPECT_NE(handler.reports[0].rendered.find("\"" + c.name + "\""), std::string::npos)
            << handler.reports[0].rendered;
    }
}
