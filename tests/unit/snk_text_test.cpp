// The text data format: what the tree reader makes of text, the infos it
// gives, every kind of malformed input with its report and position, the
// writer's layout and the round trip over random trees; and the string
// literal of the same notation.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chunk_util.h"
#include "quorvel/util_snk.h"
#include "recording_env.h"
#include "temp_tree.h"

using namespace qvl_test;

namespace {

// The text goes in with its length, not as a C string, so input holding a zero byte reaches the
// reader whole. The reports stay in the caller's handler, and the returned pointer keeps the tree
// alive.
qvl_CUtilPtr<qvl_CUtilSnkChunk> Read(RecordingHandler& handler, const std::string& text,
                                     const char* source = "f.qvl") {
    return qvl_CUtilSnkText::ReadText(&handler, qvl_CUtilStr(source), text.data(), text.size());
}

// A report fails the calling test, but the dump is returned either way. What follows << is
// evaluated on failure alone, so reports[0] is not touched while the vector is empty. The pointer
// that Read returns is a temporary lasting to the end of the statement, long enough for Dump to
// walk the tree.
std::string DumpOf(const std::string& text) {
    RecordingHandler handler;
    const std::string dump = Dump(Read(handler, text).Get());
    EXPECT_TRUE(handler.reports.empty()) << text << " -> " << handler.reports[0].rendered;
    return dump;
}

}  // namespace

TEST(SnkText, ReadsFieldsStringsAndChunks) {
    EXPECT_EQ(DumpOf(""), "");
    EXPECT_EQ(DumpOf("  # only a comment\n\n"), "");
    EXPECT_EQ(DumpOf("label \"Target\";"), "label=[Target]");
    // Values stay text: the plus sign and the exponent of +3e4 come back as written, with no
    // conversion to a number.
    EXPECT_EQ(DumpOf("pos 1.5 -2 +3e4 a_b;"), "pos=[1.5,-2,+3e4,a_b]");
    EXPECT_EQ(DumpOf("empty; e \"\";"), "empty=[]; e=[]");
    // One field can carry strings and several chunks. The bare {} in the middle is a chunk too,
    // and it keeps its place between the other two.
    EXPECT_EQ(DumpOf("t a {x 1;} {} {y 2; y 3;};"), "t=[a]{x=[1]}{}{y=[2]; y=[3]}");
    EXPECT_EQ(DumpOf("a{b{c{d x;};};};"), "a=[]{b=[]{c=[]{d=[x]}}}");
    EXPECT_EQ(DumpOf("n 1; n 2;  # repeated names stay\nn 3;"), "n=[1]; n=[2]; n=[3]");
    // Tokens need no white space between them where they cannot run together.
    EXPECT_EQ(DumpOf("a\"x\"\"y\"{b;};"), "a=[x,y]{b=[]}");
    // A quoted name may hold a space or nothing at all. Without the quotes, odd name would read as
    // a field odd whose first value is name.
    EXPECT_EQ(DumpOf("\"odd name\" v; \"\" w;"), "odd name=[v]; =[w]");
    // A byte order mark at the start is not part of the text.
    EXPECT_EQ(DumpOf("\xEF\xBB\xBF"
                     "a 1;"),
              "a=[1]");
}

TEST(SnkText, DecodesEscapesAndKeepsUtf8) {
    struct Case {
        const char* literal;
        std::string value;
    } const cases[] = {
        {R"("a\"b")", "a\"b"},
        {R"("back\\slash")", "back\\slash"},
        {R"("\n\r\t")", "\n\r\t"},
        {R"("\u{41}\u{e9}\u{20AC}\u{1F600}")", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {R"("\u{0}")", std::string(1, '\0')},
        {R"("\u{00007F}")", "\x7F"},
        {"\"raw\ttab and\nline\"", "raw\ttab and\nline"},
        {"\"gr\xC3\xB6\xC3\x9F"
         "e \xE6\x97\xA5\"",
         "gr\xC3\xB6\xC3\x9F"
         "e \xE6\x97\xA5"},
        {R"("# not a comment { } ;")", "# not a comment { } ;"},
    };
    // The literal becomes the single value of a field v. A failing ASSERT leaves the whole test,
    // so the cases after it do not run; the ASSERTs stand before the accesses that depend on them.
    for (const Case& c : cases) {
        RecordingHandler handler;
        const auto chunk = Read(handler, std::string("v ") + c.literal + ";");
        ASSERT_TRUE(handler.reports.empty()) << c.literal << ": " << handler.reports[0].rendered;
        const qvl_CUtilSnkField* f = chunk->FieldAt(0);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->m_strs.GetCount(), 1);
        EXPECT_EQ(Std(f->m_strs.RefAt(0)), c.value) << c.literal;
    }
}

// Positions are line:column, both counted from 1, of a field's name or a chunk's opening brace.
// Two spaces put second at column 3; its six letters and a space put the brace at 3 + 6 + 1 = 10.
// A tab counts as one column, so inner stands at 3:2.
TEST(SnkText, InfosGiveFileLineAndColumn) {
    RecordingHandler handler;
    const auto chunk = Read(handler,
                            "first 1;\n"
                            "  second {\n"
                            "\tinner x; } {};\n"
                            "\"\xC3\xA9\" a; third b;  # columns count characters\n",
                            "res/a.qvl");
    ASSERT_TRUE(handler.reports.empty());
    // The outermost chunk has no brace to point at, so its info is the source name alone.
    EXPECT_EQ(Std(chunk->m_info), "res/a.qvl");
    ASSERT_EQ(chunk->FieldCount(), 4);
    EXPECT_EQ(Std(chunk->FieldAt(0)->m_info), "res/a.qvl:1:1");
    const qvl_CUtilSnkField* second = chunk->FieldAt(1);
    EXPECT_EQ(Std(second->m_info), "res/a.qvl:2:3");
    EXPECT_EQ(Std(second->ChunkAt(0)->m_info), "res/a.qvl:2:10");
    EXPECT_EQ(Std(second->ChunkAt(0)->FieldAt(0)->m_info), "res/a.qvl:3:2");
    EXPECT_EQ(Std(second->ChunkAt(1)->m_info), "res/a.qvl:3:13");
    EXPECT_EQ(Std(chunk->FieldAt(2)->m_info), "res/a.qvl:4:1");
    // The quoted name fills columns 1 to 3, a is at 5 and third at 8. Counting bytes would give 9,
    // because the accented letter takes two bytes in UTF-8.
    EXPECT_EQ(Std(chunk->FieldAt(3)->m_info), "res/a.qvl:4:8");
}

// Every kind of malformed input: one report with its id and the position it
// names (also its context), and the tree read up to that point.
TEST(SnkText, MalformedInputIsReportedOnceWithItsPosition) {
    struct Case {
        // The case with a zero byte needs a std::string built with its length, 8; taken as a C
        // string it would end after the x.
        std::string text;
        const char* id;
        // Which place is named depends on the fault: the opening quote for an unterminated string,
        // the backslash for a bad escape, the offending byte for bad UTF-8, the token found
        // instead for a missing semicolon, and the place just past the last character for
        // truncated input. So "a 1", three characters long, gives 1:4.
        const char* pos;
        // A field whose name was read is kept, with the strings completed before the fault. In the
        // second case x was closed and stays, while the open y is dropped.
        const char* kept;
    } const cases[] = {
        {"a 1;\nb \"open", "util/snk/text.unterminated_string", "f.qvl:2:3", "a=[1]; b=[]"},
        {"a \"x\" \"y", "util/snk/text.unterminated_string", "f.qvl:1:7", "a=[x]"},
        {"a 1;\n}\nb 2;", "util/snk/text.stray_close", "f.qvl:2:1", "a=[1]"},
        {"a { b 1 };", "util/snk/text.missing_semicolon", "f.qvl:1:9", "a=[]{b=[1]}"},
        {"a 1", "util/snk/text.truncated", "f.qvl:1:4", "a=[1]"},
        {"a {x;} b;", "util/snk/text.missing_semicolon", "f.qvl:1:8", "a=[]{x=[]}"},
        {"a {x;} \"s\";", "util/snk/text.missing_semicolon", "f.qvl:1:8", "a=[]{x=[]}"},
        {"a 1;\nb { c { d 2; };", "util/snk/text.truncated", "f.qvl:2:16",
         "a=[1]; b=[]{c=[]{d=[2]}}"},
        {"a \"ok\xFF\";", "util/snk/text.not_utf8", "f.qvl:1:6", "a=[]"},
        {"a \"\xC3\";", "util/snk/text.not_utf8", "f.qvl:1:4", "a=[]"},
        {"a \"\xC0\xAF\";", "util/snk/text.not_utf8", "f.qvl:1:4", "a=[]"},      // overlong
        {"a \"\xED\xA0\x80\";", "util/snk/text.not_utf8", "f.qvl:1:4", "a=[]"},  // surrogate
        {"a 1; # \xFE comment\nb 2;", "util/snk/text.not_utf8", "f.qvl:1:8", "a=[1]"},
        {"a 1; \xFF", "util/snk/text.not_utf8", "f.qvl:1:6", "a=[1]"},
        {"a \"\\q\";", "util/snk/text.bad_escape", "f.qvl:1:4", "a=[]"},
        {"a \"\\u{}\";", "util/snk/text.bad_escape", "f.qvl:1:4", "a=[]"},
        {"a \"\\u{110000}\";", "util/snk/text.bad_escape", "f.qvl:1:4", "a=[]"},
        {"a \"\\u{D800}\";", "util/snk/text.bad_escape", "f.qvl:1:4", "a=[]"},
        {"a \"\\u{1234567}\";", "util/snk/text.bad_escape", "f.qvl:1:4", "a=[]"},
        {"a \"\\u41\";", "util/snk/text.bad_escape", "f.qvl:1:4", "a=[]"},
        {std::string("a \"x\0y\";", 8), "util/snk/text.control_char", "f.qvl:1:5", "a=[]"},
        {"a 1;\n1a 2;", "util/snk/text.name_expected", "f.qvl:2:1", "a=[1]"},
        {"a.b c;", "util/snk/text.name_expected", "f.qvl:1:1", ""},
        {"{ a; };", "util/snk/text.name_expected", "f.qvl:1:1", ""},
        {"a; ;", "util/snk/text.name_expected", "f.qvl:1:4", "a=[]"},
        {"a @;", "util/snk/text.unexpected_char", "f.qvl:1:3", "a=[]"},
        {"a \xC3\xA9;", "util/snk/text.unexpected_char", "f.qvl:1:3", "a=[]"},
        {"\"name", "util/snk/text.unterminated_string", "f.qvl:1:1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingHandler handler;
        const auto chunk = Read(handler, c.text);
        // The count is checked before reports[0] is used. It also catches a reader that goes on
        // after a fault and reports what follows from it.
        ASSERT_EQ(handler.reports.size(), 1u);
        const Report& r = handler.reports[0];
        EXPECT_EQ(r.id, c.id);
        EXPECT_EQ(r.Context(), c.pos);
        // Searching backwards from offset 0 can match at the very start alone, so this is a test
        // for a prefix.
        EXPECT_EQ(r.rendered.rfind(std::string(c.pos) + ": ", 0), 0u) << r.rendered;
        EXPECT_EQ(Dump(chunk.Get()), c.kept);
    }
}

TEST(SnkText, NestingDeeperThanTheLimitIsRefusedOnce) {
    // 100,000 levels: read recursively without a bound, this would exhaust the stack.
    const int levels = 100000;
    // Each level opens on a line of its own and carries its number as a string. Level i is
    // therefore on line i + 1, which lets the checks below tell where reading stopped.
    std::string text;
    for (int i = 0; i < levels; ++i) text += "v \"" + std::to_string(i) + "\" {\n";
    for (int i = 0; i < levels; ++i) text += "};\n";
    RecordingHandler handler;
    const auto chunk = Read(handler, text);
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0].id, "util/snk/text.too_deep");
    // The expected values follow from kMaxDepth, so a changed limit needs no edit here as long as
    // it stays below the 100,000 levels of the text; otherwise nothing would be refused.
    const int limit = qvl_CUtilSnkSeqRead::kMaxDepth;
    // The refused brace belongs to level number limit, on line limit + 1. Before it come v, a
    // space, a quote, the digits, a quote and a space, which is 5 characters plus the digits, so
    // the brace is at 6 plus the digits: column 9 for a three-digit number.
    EXPECT_EQ(handler.reports[0].Context(), "f.qvl:" + std::to_string(limit + 1) + ":" +
                                                std::to_string(6 + std::to_string(limit).size()));
    // The levels above the refused one are kept.
    int depth = 0;
    // Follows the first chunk of the first field downwards, checking that each level holds its own
    // number. The field of level limit is kept with its string although its chunk was refused, so
    // levels 0 to limit are counted, one more than the limit.
    for (const qvl_CUtilSnkChunk* c = chunk.Get(); c && c->FieldCount() > 0; ++depth) {
        ASSERT_EQ(Std(c->FieldAt(0)->m_strs.RefAt(0)), std::to_string(depth));
        c = c->FieldAt(0)->ChunkAt(0);
    }
    EXPECT_EQ(depth, limit + 1);

    // Exactly at the limit everything is read.
    std::string atLimit;
    // This text opens exactly limit braces, one fewer than it took to be refused above.
    for (int i = 0; i < limit; ++i) atLimit += "c {";
    for (int i = 0; i < limit; ++i) atLimit += "};";
    // The handler still holds the report from the first text, which would fail the check for none
    // below.
    handler.Clear();
    Read(handler, atLimit);
    EXPECT_TRUE(handler.reports.empty());
}

// The tree covers the choices the writer makes: words that can stand bare against strings that
// need quotes or escapes, a field without values, chunks inside chunks, and an empty chunk next to
// a filled one.
TEST(SnkText, WriterLayout) {
    const auto chunk =
        ChunkBuilder()
            .Str("label", {"Target"})
            .Str("text", {"two words", "", "q\"b\\", "tab\there"})
            .Str("none", {})
            .Sub("sub",
                 ChunkBuilder().Str("x", {"1"}).Sub("deeper", ChunkBuilder().Str("y", {"2"})))
            .Subs("many", {ChunkBuilder(), ChunkBuilder().Str("z", {"3"})})
            .Str("odd name", {"v"})
            .Build();
    chunk->FieldAt(0)->m_strs.InsertBack(qvl_CUtilStr(std::string("ctl\x01\x7F", 5).c_str()));
    // Nested fields are indented by four spaces a level. An empty chunk is written as {} on the
    // line of its field, and a semicolon follows the last value or closing brace.
    EXPECT_EQ(Std(qvl_CUtilSnkText::Write(chunk.Get())),
              "label Target \"ctl\\u{1}\\u{7f}\";\n"
              "text \"two words\" \"\" \"q\\\"b\\\\\" \"tab\\there\";\n"
              "none;\n"
              "sub {\n"
              "    x 1;\n"
              "    deeper {\n"
              "        y 2;\n"
              "    };\n"
              "};\n"
              "many {} {\n"
              "    z 3;\n"
              "};\n"
              "\"odd name\" v;\n");
    EXPECT_EQ(Std(qvl_CUtilSnkText::Write(nullptr)), "");
}

// Text that is not UTF-8 cannot be written as text; it becomes U+FFFD rather
// than a file that cannot be read back.
TEST(SnkText, WriterReplacesBytesThatAreNotUtf8) {
    // As b is a hex digit, the literal has to be split after \xFF.
    const auto chunk = ChunkBuilder()
                           .Str("v", {"a\xFF"
                                      "b"})
                           .Build();
    const qvl_CUtilStr text = qvl_CUtilSnkText::Write(chunk.Get());
    // The one bad byte becomes the three bytes of U+FFFD, and the string is written in quotes. The
    // replacement loses the original byte, so this tree would not pass the round trip test.
    EXPECT_EQ(Std(text),
              "v \"a\xEF\xBF\xBD"
              "b\";\n");
    RecordingHandler handler;
    Read(handler, Std(text));
    EXPECT_TRUE(handler.reports.empty());
}

namespace {

// Random trees over the troublesome material: quotes, backslashes, every
// control character, non-ASCII text, empty strings, words that look like
// notation, repeated and odd names, nested and empty chunks.
class TreeMaker {
public:
    // The seed alone decides the tree. The standard fixes the output of mt19937, and the numbers
    // are used directly, so a seed named in a failure message gives the same tree again on another
    // platform.
    explicit TreeMaker(uint32_t seed) : m_rng(seed) {}

    // Builds up to 7 fields at the top and up to 4 in a chunk further down, each with up to 3
    // strings and 2 chunks. Chunks at depth 4 get no children, which ends the recursion. The chunk
    // passed to AddChunk comes from a temporary pointer, so the field has to hold its own
    // reference.
    qvl_CUtilPtr<qvl_CUtilSnkChunk> Chunk(int depth) {
        qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk(new qvl_CUtilSnkChunk());
        const int fields = Below(depth == 0 ? 8 : 5);
        for (int i = 0; i < fields; ++i) {
            qvl_CUtilPtr<qvl_CUtilSnkField> f(new qvl_CUtilSnkField(Name()));
            const int strs = Below(4);
            for (int k = 0; k < strs; ++k) f->m_strs.InsertBack(Text());
            const int chunks = depth < 4 ? Below(3) : 0;
            for (int k = 0; k < chunks; ++k) f->AddChunk(Chunk(depth + 1).Get());
            chunk->AddField(f.Get());
        }
        return chunk;
    }

private:
    // Gives 0 to n - 1; n must be above 0, since it is the divisor.
    int Below(int n) { return int(m_rng() % uint32_t(n)); }

    // The doubled entries a and name make repeated names in one chunk more likely. Others, such as
    // 1st or the empty name, can be written in quotes alone.
    qvl_CUtilStr Name() {
        static const char* const names[] = {"a",   "name", "_x9", "Label",
                                            "a",   "name", "",    "two words",
                                            "1st", "a/b",  "q\"", "\xC3\xA9t\xC3\xA9"};
        return qvl_CUtilStr(names[Below(int(sizeof names / sizeof names[0]))]);
    }

    // Joins up to five pieces, each a complete UTF-8 sequence. A lone byte from 0x80 up must not
    // be added: the writer would replace it, and the round trip would fail.
    qvl_CUtilStr Text() {
        static const char* const pieces[] = {
            "\"",   "\\",   "\\n", "\n", "\r",       "\t",           " ",
            "#",    "{",    "}",   ";",  "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
            "\x7F", "word", "1.5", "-",  "u{41}",    "\\u{41}",      "abc"};
        std::string s;
        const int n = Below(6);
        for (int i = 0; i < n; ++i) {
            if (Below(5) == 0)
                s.push_back(char(Below(32)));  // any control character, NUL included
            else
                s += pieces[Below(int(sizeof pieces / sizeof pieces[0]))];
        }
        // Data and size are passed because a zero byte may stand anywhere in the string.
        return qvl_CUtilStr(s.data(), s.size());
    }

    std::mt19937 m_rng;
};

// Fields are compared in order, and IsFieldEqual goes on into their chunks. Infos do not count,
// which the round trip needs: made fields have none, while those read from text do. Both pointers
// must be non-null.
bool SameTree(const qvl_CUtilSnkChunk* a, const qvl_CUtilSnkChunk* b) {
    if (a->FieldCount() != b->FieldCount()) return false;
    for (int32_t i = 0; i < a->FieldCount(); ++i)
        if (!qvl_CUtilSnkWork::IsFieldEqual(a->FieldAt(i), b->FieldAt(i))) return false;
    return true;
}

}  // namespace

TEST(SnkText, RoundTripGivesTheSameTreeForRandomTrees) {
    for (uint32_t seed = 1; seed <= 500; ++seed) {
        const auto tree = TreeMaker(seed).Chunk(0);
        const qvl_CUtilStr text = qvl_CUtilSnkText::Write(tree.Get());
        RecordingHandler handler;
        const auto back = Read(handler, Std(text));
        ASSERT_TRUE(handler.reports.empty())
            << "seed " << seed << ": " << handler.reports[0].rendered << "\n"
            << Std(text);
        ASSERT_TRUE(SameTree(tree.Get(), back.Get())) << "seed " << seed << "\n" << Std(text);
        // Writing the tree that was read gives the same text, so one pass through the reader
        // already settles the form.
        EXPECT_EQ(Std(qvl_CUtilSnkText::Write(back.Get())), Std(text));
    }
}

TEST(SnkText, ReadFileReadsAndReportsMissingFiles) {
    TempTree dir;
    const std::string path = dir.Write("r.qvl", "a 1;\nb { c 2; };\n");
    RecordingHandler handler;
    bool ok = false;
    // The second argument tells where the request for the file came from; it does not become the
    // info of what is read.
    const auto chunk = qvl_CUtilSnkText::ReadFile(&handler, qvl_CUtilStr("desc:1:1"),
                                                  qvl_CUtilStr(path.c_str()), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(handler.reports.empty());
    EXPECT_EQ(Dump(chunk.Get()), "a=[1]; b=[]{c=[2]}");
    EXPECT_EQ(Std(chunk->m_info), path);
    EXPECT_EQ(Std(chunk->FieldAt(1)->ChunkAt(0)->FieldAt(0)->m_info), path + ":2:5");

    const std::string missing = dir.At("missing.qvl");
    const auto none = qvl_CUtilSnkText::ReadFile(&handler, qvl_CUtilStr("desc:1:1"),
                                                 qvl_CUtilStr(missing.c_str()), &ok);
    // ok was left true by the first call, so this shows that the failing call sets it.
    EXPECT_FALSE(ok);
    // A file that cannot be opened yields an empty chunk and not a null pointer, so the result can
    // be used without a check.
    EXPECT_EQ(none->FieldCount(), 0);
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0].id, "util/stream/cached_file.cannot_open");
    EXPECT_EQ(handler.reports[0].Context(), "desc:1:1");
    EXPECT_NE(handler.reports[0].rendered.find(missing), std::string::npos);

    // Malformed content: reported with the file's position and the reader's info.
    handler.Clear();
    const std::string bad = dir.Write("bad.qvl", "a 1;\nb");
    const auto part = qvl_CUtilSnkText::ReadFile(&handler, qvl_CUtilStr("desc:1:1"),
                                                 qvl_CUtilStr(bad.c_str()), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Dump(part.Get()), "a=[1]; b=[]");
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0].Context(), bad + ":2:2");
    EXPECT_NE(handler.reports[0].rendered.find("desc:1:1"), std::string::npos);
}

// Text is decoded if the whole of it is one valid literal, and otherwise comes back unchanged,
// quotes and backslashes included, without any report. A single quote character cannot serve as
// both opening and closing quote, and a quote in the middle ends the literal too early.
TEST(StrLit, ParseGivesAQuotedLiteralsValueAndOtherTextAsItStands) {
    struct Case {
        std::string text;
        std::string value;
    } const cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"\"quoted\"", "quoted"},
        {"\"\"", ""},
        {R"("a\"b\\c\n\t\u{e9}")", "a\"b\\c\n\t\xC3\xA9"},
        {"\"two\" \"parts\"", "\"two\" \"parts\""},  // not one literal
        {" \"padded\"", " \"padded\""},
        {"\"open", "\"open"},
        {"\"", "\""},
        {"\"bad \\q escape\"", "\"bad \\q escape\""},
        {"\"inner\"quote\"", "\"inner\"quote\""},
        {"\"\xFF\"", "\"\xFF\""},
        {"with \"quotes\" inside", "with \"quotes\" inside"},
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Std(qvl_CUtilStrLit::Parse(qvl_CUtilStr(c.text.c_str()))), c.value) << c.text;
    }
}

TEST(StrLit, QuoteIsReadBackByParse) {
    const std::string texts[] = {"",
                                 "plain",
                                 "a\"b",
                                 "\\",
                                 "line\nend\r\t",
                                 std::string("nul\0x", 5),
                                 "\xF0\x9F\x98\x80 smile",
                                 "\"already quoted\"",
                                 "\x01\x1F\x7F"};
    for (const std::string& t : texts) {
        // Built with its size so that the text nul\0x keeps all five bytes.
        const qvl_CUtilStr s(t.data(), t.size());
        const qvl_CUtilStr quoted = qvl_CUtilStrLit::Quote(s);
        // Even a plain word is quoted, unlike in the tree writer. Text that already has quotes
        // needs this: passed on bare, "already quoted" would lose its quotes in Parse.
        EXPECT_EQ(quoted.GetText()[0], '"');
        EXPECT_EQ(Std(qvl_CUtilStrLit::Parse(quoted)), t) << Std(quoted);
    }
    EXPECT_EQ(Std(qvl_CUtilStrLit::Quote(qvl_CUtilStr("say \"hi\""))), R"("say \"hi\"")");
}
