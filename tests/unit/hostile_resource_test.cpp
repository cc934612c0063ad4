// Hostile resource files read through the candidate collector, as the
// editors do on every focus and dialog: empty, cut off at every byte,
// unterminated strings, deep nesting, one huge string, binary noise and
// invalid UTF-8. None may crash or hang; each gives at most one report, from
// the reader or the stream, with the file's position; and what is offered is
// what the file held before the fault, never a damaged value.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "chunk_util.h"
#include "gui_actor_collect.h"
#include "recording_env.h"
#include "temp_tree.h"

using namespace qvl_test;

namespace {

using Strs = std::vector<std::string>;

// What the reader and the stream may say about a file; nothing else may be reported.
const std::set<std::string> kFileReports = {
    "util/snk/text.bad_escape",
    "util/snk/text.control_char",
    "util/snk/text.missing_semicolon",
    "util/snk/text.name_expected",
    "util/snk/text.stray_close",
    "util/snk/text.too_deep",
    "util/snk/text.truncated",
    "util/snk/text.unexpected_char",
    "util/snk/text.not_utf8",
    "util/snk/text.unterminated_string",
    "util/stream/cached_file.cannot_read",
};

// A small resource with every kind of value the walk meets: plain and quoted
// strings, escapes, UTF-8, comments, matching fields at several depths.
const char kSample[] =
    "name top;\n"
    "group {\n"
    "    name \"al\\\"pha\" beta;  # a comment\n"
    "    inner { name \"\\u{e9}t\\u{e9}\" \"caf\xc3\xa9\"; };\n"
    "};\n"
    "other x { name deep; } {};\n"
    "name last;\n";

bool IsUtf8(const std::string& s) {
    return wxString::FromUTF8(s.data(), s.size()).utf8_string() == s || s.empty();
}

// The edited chunk names the actor "hero", whose chunk names the resource;
// the environment finds it as res.qvl of a temporary folder.
class HostileResource : public ::testing::Test {
protected:
    void SetUp() override {
        owner.chunks["hero"] = ChunkBuilder().Str("res", {"hero_res"}).Build();
        env.lookup["conv:hero_res"] = dir.At("res.qvl");
    }

    Strs Collect(const std::string& bytes) {
        dir.Write("res.qvl", bytes);
        env.handler.Clear();
        qvl_CUtilArray<qvl_CUtilStr> result;
        CollectCandidates(result, &env, qvl_CUtilStr("desc.qvl:1:1"), &owner, edited.Get(),
                          qvl_CUtilStr("actor"), qvl_CUtilStr("res"), qvl_CUtilStr("name"));
        return Strings(result);
    }

    // At most one report, of the file's kind, pointing into the file and
    // naming the description it was read for.
    void ExpectFileReport(bool expected) {
        ASSERT_LE(env.handler.reports.size(), 1u);
        ASSERT_EQ(env.handler.reports.size(), expected ? 1u : 0u);
        if (!expected) return;
        const Report& r = env.handler.reports[0];
        EXPECT_TRUE(kFileReports.count(r.id)) << r.id;
        EXPECT_EQ(r.Context().rfind(dir.At("res.qvl") + ":", 0), 0u) << r.Context();
        EXPECT_NE(r.rendered.find("desc.qvl:1:1"), std::string::npos) << r.rendered;
    }

    TempTree dir;
    RecordingEnv env;
    RecordingOwner owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> edited = ChunkBuilder().Str("actor", {"hero"}).Build();
};

TEST_F(HostileResource, TheSampleReadsCleanly) {
    EXPECT_EQ(Collect(kSample),
              (Strs{"top", "al\"pha", "beta", "\xc3\xa9t\xc3\xa9", "caf\xc3\xa9", "deep", "last"}));
    ExpectFileReport(false);
}

TEST_F(HostileResource, CutOffAtEveryByteGivesWhatCameBeforeTheCut) {
    const std::string sample = kSample;
    const Strs full = Collect(sample);
    for (std::size_t cut = 0; cut <= sample.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        const Strs found = Collect(sample.substr(0, cut));
        // A cut inside a word leaves a shorter word, which reads as a value of
        // its own; a cut inside quotes leaves none. Every other value is whole.
        ASSERT_LE(found.size(), full.size());
        for (std::size_t i = 0; i + 1 < found.size(); ++i) ASSERT_EQ(found[i], full[i]);
        if (!found.empty()) {
            const std::string& last = found.back();
            ASSERT_EQ(full[found.size() - 1].compare(0, last.size(), last), 0) << last;
            ASSERT_TRUE(IsUtf8(last)) << last;
        }
        // The cut at the very end, and cuts after a whole field, are clean.
        const bool clean = env.handler.reports.empty();
        ExpectFileReport(!clean);
        if (cut == sample.size()) {
            EXPECT_TRUE(clean);
        }
    }
}

TEST_F(HostileResource, MalformedFilesAreReportedOnceAndKeepWhatCameFirst) {
    const std::string big(1 << 20, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        Strs found;
        const char* report;  // null: read cleanly
    };
    const Case cases[] = {
        {"empty file", "", {}, nullptr},
        {"only blanks and comments", "  \n\t# nothing here\n", {}, nullptr},
        {"unterminated string", "name a; name \"open", {"a"}, "util/snk/text.unterminated_string"},
        {"unterminated string at a line end",
         "name a \"open\nname b;",
         {"a"},
         "util/snk/text.unterminated_string"},
        {"unterminated huge string",
         "name a; name \"" + big,
         {"a"},
         "util/snk/text.unterminated_string"},
        {"escape cut off", "name a; name \"x\\", {"a"}, "util/snk/text.bad_escape"},
        {"bad escape", "name a; name \"\\q\";", {"a"}, "util/snk/text.bad_escape"},
        {"surrogate escape", "name a; name \"\\u{d800}\";", {"a"}, "util/snk/text.bad_escape"},
        {"escape past Unicode", "name a; name \"\\u{110000}\";", {"a"}, "util/snk/text.bad_escape"},
        {"field never closed", "name a; g { name b;", {"a", "b"}, "util/snk/text.truncated"},
        {"stray close", "name a; }; name b;", {"a"}, "util/snk/text.stray_close"},
        // A word ends at the first byte that cannot be in it, and is whole as read.
        {"raw control byte",
         std::string("name a; name b\x01;", 16),
         {"a", "b"},
         "util/snk/text.unexpected_char"},
        {"NUL byte",
         std::string("name a; name b\0c;", 17),
         {"a", "b"},
         "util/snk/text.unexpected_char"},
        {"raw control byte in quotes",
         std::string("name a; name \"b\x01\";", 18),
         {"a"},
         "util/snk/text.control_char"},
        {"lone continuation byte", "name a; name \x80;", {"a"}, "util/snk/text.not_utf8"},
        {"overlong encoding", "name a; name \xc0\xaf;", {"a"}, "util/snk/text.not_utf8"},
        {"encoded surrogate", "name a; name \xed\xa0\x80;", {"a"}, "util/snk/text.not_utf8"},
        {"sequence cut short", "name a; name \"\xe2\x82\";", {"a"}, "util/snk/text.not_utf8"},
        {"invalid byte in quotes", "name a; name \"ok\xff\";", {"a"}, "util/snk/text.not_utf8"},
        {"past U+10FFFF", "name a; name \xf4\x90\x80\x80;", {"a"}, "util/snk/text.not_utf8"},
        {"UTF-16 text", std::string("\xff\xfen\0a\0m\0e\0", 10), {}, "util/snk/text.not_utf8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Collect(c.bytes), c.found);
        ExpectFileReport(c.report != nullptr);
        if (c.report && !env.handler.reports.empty()) {
            EXPECT_EQ(env.handler.reports[0].id, c.report);
        }
    }
}

TEST_F(HostileResource, NestingIsBoundedWhereverItIsCutOff) {
    const int limit = qvl_CUtilSnkSeqRead::kMaxDepth;
    const auto nest = [](int levels, bool close) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += "c { name v" + std::to_string(i) + "; ";
        if (close)
            for (int i = 0; i < levels; ++i) text += "}; ";
        return text;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t found;
        bool report;
    };
    const Case cases[] = {
        {"at the limit", nest(limit, true), std::size_t(limit), false},
        {"one past the limit", nest(limit + 1, true), std::size_t(limit), true},
        {"never closed", nest(5000, false), std::size_t(limit), true},
        {"a million open braces", "name a; c " + std::string(1000000, '{'), 1, true},
        {"a million braces on one field",
         "c" + std::string(1000000, '{') + std::string(1000000, '}'), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Collect(c.bytes).size(), c.found);
        ExpectFileReport(c.report);
    }
}

TEST_F(HostileResource, AHundredMebibyteStringIsOneCandidate) {
    const std::size_t size = std::size_t(100) << 20;
    std::string text = "name before; name \"";
    text.append(size, 'q');
    text += "\" after;";
    const Strs found = Collect(text);
    ExpectFileReport(false);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], "before");
    EXPECT_EQ(found[1].size(), size);
    EXPECT_EQ(found[1].find_first_not_of('q'), std::string::npos);
    EXPECT_EQ(found[2], "after");
}

TEST_F(HostileResource, BinaryNoiseIsRefusedWithoutDamagedValues) {
    std::mt19937 rng(20261222);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Pure noise, then noise behind a clean start, then noise made of the
        // format's own characters, which reaches deeper into the reader.
        std::string noise(4096 + round * 512, '\0');
        const std::string alphabet = round % 3 == 2 ? "name{};\"\\ \n#xu" : "";
        for (char& ch : noise)
            ch = alphabet.empty() ? char(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
        const std::string bytes = round % 3 == 1 ? "name clean;\n" + noise : noise;
        const Strs found = Collect(bytes);
        ExpectFileReport(!env.handler.reports.empty());
        if (round % 3 == 1) {
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(found[0], "clean");
        }
        for (const std::string& s : found)
            EXPECT_TRUE(IsUtf8(s)) << "offered bytes that are no UTF-8";
    }
}

TEST_F(HostileResource, AFolderOrADeviceAsTheResourceFileIsReported) {
    env.lookup["conv:hero_res"] = dir.Path();
    EXPECT_EQ(Collect("name unused;"), Strs{});
    ASSERT_EQ(env.handler.reports.size(), 1u);
    EXPECT_EQ(env.handler.reports[0].id.rfind("util/stream/cached_file.", 0), 0u)
        << env.handler.reports[0].id;

    env.lookup["conv:hero_res"] = "/dev/null";
    env.handler.Clear();
    qvl_CUtilArray<qvl_CUtilStr> result;
    CollectCandidates(result, &env, qvl_CUtilStr("desc.qvl:1:1"), &owner, edited.Get(),
                      qvl_CUtilStr("actor"), qvl_CUtilStr("res"), qvl_CUtilStr("name"));
    EXPECT_EQ(result.GetCount(), 0);
    EXPECT_TRUE(env.handler.reports.empty()) << "an empty device reads as an empty file";
}

}  // namespace
