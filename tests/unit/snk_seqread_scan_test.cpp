// The sequential reader's byte scans: the byte-by-byte set, built on every
// machine, against the test's own reading of the notation's classes, and
// every sixteen-byte set the build has against the byte-by-byte set, from
// every start to every end of random texts (an end inside a run is where a
// block stops), with other bytes behind the end that must be ignored.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "util_snk_seqread_scan.h"

namespace {

using Scan = const char* (*)(const char*, const char*);

// One set of scans, in a fixed order.
struct ScanSet {
    const char* name;
    Scan scans[6];
};
const char* const kScanNames[6] = {"SpaceEnd", "ValueRunEnd",   "WordEnd",
                                   "IdentEnd", "ShortIdentEnd", "PlainEnd"};

// The scans of one namespace of qvl_snkscan, by name.
#define QVL_SCAN_SET(ns)                                                                       \
    ScanSet {                                                                                  \
#ns, {                                                                                 \
            qvl_snkscan::ns::SpaceEnd, qvl_snkscan::ns::ValueRunEnd, qvl_snkscan::ns::WordEnd, \
                qvl_snkscan::ns::IdentEnd, qvl_snkscan::ns::ShortIdentEnd,                     \
                qvl_snkscan::ns::PlainEnd                                                      \
        }                                                                                      \
    }

const ScanSet kReference = QVL_SCAN_SET(bytes);

// The sixteen-byte sets this build has.
std::vector<ScanSet> FastSets() {
    std::vector<ScanSet> sets;
#if defined(__SSE2__)
    sets.push_back(QVL_SCAN_SET(sse2));
#endif
    return sets;
}

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsIdent(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsWord(unsigned char c) { return IsIdent(c) || c == '.' || c == '+' || c == '-'; }
bool IsValueRun(unsigned char c) { return IsSpace(c) || IsWord(c); }
bool IsPlain(unsigned char c) { return c != '"' && c != '\\' && c >= 0x20 && c < 0x80; }

// What each scan goes on over, in the order of ScanSet.
bool (*const kGoesOn[6])(unsigned char) = {IsSpace, IsValueRun, IsWord, IsIdent, IsIdent, IsPlain};

const char* EndByBytes(const char* p, const char* end, bool (*goesOn)(unsigned char)) {
    while (p < end && goesOn((unsigned char)*p)) ++p;
    return p;
}

// Long runs of each class, so that runs cross the sixteen-byte loads, with
// the bytes that end them: quotes, escapes, controls, multi-byte text.
std::string RandomText(std::mt19937& rng, std::size_t len) {
    static const char* const kRuns[] = {"  ",
                                        "\t",
                                        "\r\n",
                                        "abc",
                                        "XYZ_09",
                                        ".+-",
                                        "\"",
                                        "\\",
                                        "#",
                                        "{};",
                                        "/@[`",
                                        "\x01",
                                        "\x7F",
                                        "\x80",
                                        "\xC3\xA9",
                                        "\xFF",
                                        "wwwwwwwwwwwwwwww"};
    std::string text;
    while (text.size() < len) text += kRuns[rng() % (sizeof(kRuns) / sizeof(kRuns[0]))];
    text.resize(len);
    return text;
}

// Every start and end in the text, the bytes behind each end left as they
// are: the scans must stop at the end whatever follows it.
void CompareEverywhere(const std::string& text, const ScanSet& set, int scan,
                       const char* (*expected)(const char*, const char*, int)) {
    // Room the sixteen-byte scans may load past the text.
    const std::string buffer = text + std::string(16, 'w');
    const char* base = buffer.data();
    for (std::size_t from = 0; from <= text.size(); ++from) {
        for (std::size_t to = from; to <= text.size(); ++to) {
            const char* got = set.scans[scan](base + from, base + to);
            const char* want = expected(base + from, base + to, scan);
            ASSERT_EQ(got - base, want - base) << set.name << "::" << kScanNames[scan] << " from "
                                               << from << " to " << to << " in \"" << text << "\"";
        }
    }
}

const char* ByTheTest(const char* p, const char* end, int scan) {
    return EndByBytes(p, end, kGoesOn[scan]);
}
const char* ByTheReference(const char* p, const char* end, int scan) {
    return kReference.scans[scan](p, end);
}

}  // namespace

TEST(SnkSeqReadScan, TheByteByByteScansReadTheNotationsClasses) {
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        const std::string text = RandomText(rng, rng() % 70);
        for (int scan = 0; scan < 6; ++scan) CompareEverywhere(text, kReference, scan, ByTheTest);
    }
    // Every byte value, on its own and after a run of its scan's class.
    for (int b = 0; b < 256; ++b)
        for (const std::string& text : {std::string(1, char(b)), "abc" + std::string(1, char(b))})
            for (int scan = 0; scan < 6; ++scan)
                CompareEverywhere(text, kReference, scan, ByTheTest);
}

TEST(SnkSeqReadScan, EverySixteenByteScanStopsWhereTheByteByByteScanStops) {
#if defined(__SSE2__)
    ASSERT_FALSE(FastSets().empty());
#endif
    std::mt19937 rng(9);
    for (const ScanSet& set : FastSets()) {
        for (int round = 0; round < 200; ++round) {
            const std::size_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 48};
            const std::size_t kinds = sizeof(lengths) / sizeof(lengths[0]);
            const std::size_t len = round < int(kinds) ? lengths[round] : rng() % 80;
            const std::string text = RandomText(rng, len);
            for (int scan = 0; scan < 6; ++scan) CompareEverywhere(text, set, scan, ByTheReference);
        }
        // Every byte value at every offset of the sixteen-byte loads.
        for (int b = 0; b < 256; ++b) {
            for (std::size_t k = 0; k < 34; ++k) {
                const std::string text = std::string(k, 'w') + char(b) + " \"x";
                for (int scan = 0; scan < 6; ++scan)
                    CompareEverywhere(text, set, scan, ByTheReference);
            }
        }
    }
}
