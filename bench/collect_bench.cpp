// The candidate collector over a generated resource file, beside what it is
// measured against. The argument of each benchmark is the file's size in MiB.
//
//   BM_Collect/N               CollectCandidates over an N MiB resource file
//                              (nested chunks, a tenth of the fields named
//                              "name"): cached file, sequential reader, walk.
//   BM_CollectSimdjson/N       simdjson's On-Demand reader (AVX2 kernel) over
//                              the same tree as compact JSON, the file read
//                              into a buffer allocated before the timing,
//                              walking every object and array to the strings
//                              of every "name" array and making each one a
//                              string of the same kind in the same array.
//   BM_CollectRapidJson/N      RapidJSON's SAX reader over the same compact
//                              JSON read into memory: SSE2 on, in place
//                              (kParseInsituFlag: strings not copied), UTF-8
//                              checked (kParseValidateEncodingFlag) as the
//                              collector checks it; the same strings made.
//   BM_CollectFloorReadPass/N  the floor: the resource file read with read()
//                              in the collector's 64 KiB blocks, every byte
//                              of each block passed over once (memchr for a
//                              zero byte, which the file holds none of).
//   BM_CollectFloorRead/N      the read alone, same blocks: the kernel's part.
//   BM_CollectQuoteStops/N     the same blocks with memchr called once a
//                              quote: what stopping at every string's two
//                              ends costs, without looking at what lies
//                              between (the floor used before; not a floor).
//   BM_CollectWalkReplay/N     the collector's walk alone: the same file's
//                              names, strings and chunks, read once before
//                              the timing, handed to the walk from memory by
//                              a reader that does nothing else (each wanted
//                              string still made anew, as a reader must).
//                              What the walk's calls through the reader's
//                              interface cost a field before any byte is
//                              read: evidence of where the time goes, not a
//                              bound (it goes through the same interface).
//   BM_CollectPeakMemory/N     one CollectCandidates in a fresh child process
//                              (this program started again), with malloc
//                              behind the allocation hooks: the resident
//                              high-water mark above what the child held
//                              before (peak_MiB, from VmHWM after resetting
//                              it), the live heap the result holds afterwards
//                              (result_MiB, from mallinfo2), and their
//                              difference (work_MiB), the collector's own
//                              working memory. Its time is that of starting
//                              the child and is of no interest.
//
// Every benchmark that collects checks its count of values against the count
// the generator wrote, and the values themselves (a hash of them in order)
// once after the timing; a mismatch fails it. It reports the count as
// "values", the sizes of both files as qvl_bytes and json_bytes. All read
// their files from the page cache; the byte rate is that of the file each
// one reads. The files are generated once per run into a temporary folder and
// removed at exit.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

// SIMD on, as a user after speed builds it (SSE2: SSE4.2 would need the
// whole program built for it); it needs an in-memory stream. With UTF-8
// checked, RapidJSON scans strings byte by byte; the SIMD is its white space
// skip.
#define RAPIDJSON_SSE2
#include <rapidjson/reader.h>

#include "bench_support.h"
#include "gui_actor_collect.h"
#include "quorvel/sys.h"
#include "quorvel/util_stream.h"
#ifdef QVL_HAVE_SIMDJSON
#include "collect_simdjson.h"
#endif

namespace {

constexpr const char* kName = "name";
constexpr std::size_t kBlock = 64 * 1024;  // the collector's file block

// ---- the generated files ------------------------------------------------------

// Writes one tree twice: as the text data format, laid out one field a line
// and indented as resource files are, and as compact JSON without any white
// space (a chunk is an object, a field a key whose array holds its strings,
// then its chunks), unless told to write the text format only.
class TwinWriter {
public:
    explicit TwinWriter(bool json) : m_withJson(json) {}

    void BeginField(const std::string& name) {
        Indent();
        m_qvl += name;
        JsonComma();
        Json('"' + name + "\":[");
        m_first.push_back(true);
    }
    void Quoted(const std::string& value) {  // value holds no quote or backslash
        m_qvl += " \"" + value + '"';
        JsonValue('"' + value + '"');
    }
    void Bare(const std::string& value) {
        m_qvl += ' ' + value;
        JsonValue('"' + value + '"');
    }
    // A string with a quote and a backslash, escaped in both notations.
    void Escaped(const std::string& a, const std::string& b) {
        m_qvl += " \"" + a + "\\\"" + b + "\\\\\"";
        JsonValue('"' + a + "\\\"" + b + "\\\\\"");
    }
    void BeginChunk() {
        m_qvl += " {\n";
        ++m_depth;
        JsonValue("{");
        m_first.push_back(true);
    }
    void EndChunk() {
        --m_depth;
        Indent();
        m_qvl += '}';
        Json("}");
        m_first.pop_back();
    }
    void EndField() {
        m_qvl += ";\n";
        Json("]");
        m_first.pop_back();
    }
    void End() { Json("}"); }

    std::string m_qvl;
    std::string m_json = "{";

private:
    void Indent() { m_qvl.append(std::size_t(m_depth) * 4, ' '); }
    void Json(const std::string& text) {
        if (m_withJson) m_json += text;
    }
    void JsonComma() {
        if (!m_first.back()) Json(",");
        m_first.back() = false;
    }
    void JsonValue(const std::string& text) {
        JsonComma();
        Json(text);
    }

    bool m_withJson;
    int m_depth = 0;
    std::vector<bool> m_first{true};
};

// FNV-1a over the values in order, each followed by a byte no UTF-8 text
// holds: what a reader collected is told from what the generator wrote.
class ValueHash {
public:
    void Add(const char* text, std::size_t len) {
        for (std::size_t i = 0; i < len; ++i) Byte(uint8_t(text[i]));
        Byte(0xFF);
    }
    uint64_t Get() const { return m_h; }

private:
    void Byte(uint8_t b) { m_h = (m_h ^ b) * 0x100000001B3ull; }
    uint64_t m_h = 0xCBF29CE484222325ull;
};

// Chunks nested up to four deep; every tenth field is named "name" and holds
// one or two candidates; the others hold numbers, words, texts or chunks.
class ResourceMaker {
public:
    ResourceMaker(std::size_t bytes, bool json) : m_out(json), m_rng(7) {
        while (m_out.m_qvl.size() < bytes) Field(0);
        m_out.End();
    }
    TwinWriter m_out;
    int64_t m_values = 0;  // the strings of the fields named "name"
    ValueHash m_hash;      // and their texts, in file order

private:
    void Field(int depth) {
        if (++m_fields % 10 == 0) {
            m_out.BeginField(kName);
            const std::string candidate = "cand_" + std::to_string(m_fields);
            m_out.Quoted(candidate);
            Wanted(candidate);
            if (Below(4) == 0) {
                const std::string alternative = "alt_" + std::to_string(m_fields);
                m_out.Bare(alternative);
                Wanted(alternative);
            }
            m_out.EndField();
            return;
        }
        static const char* const names[] = {"pos", "label", "kind", "props", "mesh", "group"};
        const int kind = Below(depth < 4 ? 6 : 4);
        m_out.BeginField(names[kind]);
        switch (kind) {
            case 0:
                for (int i = 0; i < 3; ++i) m_out.Bare(std::to_string(Below(2000) - 1000) + ".25");
                break;
            case 1:
                if (Below(8) == 0)
                    m_out.Escaped("say ", "hi");
                else
                    m_out.Quoted("A label with words " + std::to_string(m_fields));
                break;
            case 2: m_out.Bare(Below(2) ? "static_mesh" : "light"); break;
            case 3: m_out.Quoted("models/prop_" + std::to_string(Below(500)) + ".mdl"); break;
            default: {
                m_out.Bare("id" + std::to_string(m_fields));
                const int chunks = 1 + Below(2);
                for (int c = 0; c < chunks; ++c) {
                    m_out.BeginChunk();
                    const int fields = 2 + Below(5);
                    for (int f = 0; f < fields; ++f) Field(depth + 1);
                    m_out.EndChunk();
                }
            }
        }
        m_out.EndField();
    }
    void Wanted(const std::string& value) {
        ++m_values;
        m_hash.Add(value.data(), value.size());
    }
    int Below(int n) { return int(m_rng() % uint32_t(n)); }

    std::mt19937 m_rng;
    int64_t m_fields = 0;
};

struct Files {
    std::string qvl, json;  // json empty when only the text format was written
    int64_t values = 0;     // what every reader of either file must collect
    uint64_t hash = 0;      // the ValueHash of those values, in order
    int64_t qvlBytes = 0, jsonBytes = 0;
};

class FileStore {
public:
    ~FileStore() {
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    // The files of mib MiB; the JSON twin only when asked for (the largest
    // size is read by the collector alone).
    const Files& For(int mib, bool json = true) {
        auto it = m_files.find(mib);
        if (it != m_files.end() && (!json || !it->second.json.empty())) return it->second;
        if (m_dir.empty()) {
            char tmpl[] = "/tmp/qvl_collect_bench_XXXXXX";
            if (!mkdtemp(tmpl)) std::abort();
            m_dir = tmpl;
        }
        const ResourceMaker made(std::size_t(mib) << 20, json);
        Files files;
        files.qvl = m_dir + "/res" + std::to_string(mib) + ".qvl";
        files.values = made.m_values;
        files.hash = made.m_hash.Get();
        std::ofstream(files.qvl, std::ios::binary) << made.m_out.m_qvl;
        files.qvlBytes = int64_t(made.m_out.m_qvl.size());
        if (json) {
            files.json = m_dir + "/res" + std::to_string(mib) + ".json";
            std::ofstream(files.json, std::ios::binary) << made.m_out.m_json;
            files.jsonBytes = int64_t(made.m_out.m_json.size());
        }
        return m_files[mib] = files;
    }

private:
    std::string m_dir;
    std::map<int, Files> m_files;
};

FileStore g_files;

// The timed loop every collecting benchmark runs: collect (which answers
// nullptr, or why it failed) into a fresh array each iteration, the result
// kept alive. Then the checks: the count of the timed iterations, and the
// values themselves of one more collection after the timing, against what
// the generator wrote; a mismatch fails the benchmark. bytesRead is the size
// of the file this reader reads, for the byte rate.
template <typename Collect>
void CollectLoop(benchmark::State& state, const Files& files, int64_t bytesRead, Collect collect) {
    int64_t count = 0;
    for (auto _ : state) {
        qvl_CUtilArray<qvl_CUtilStr> result;
        if (const char* why = collect(result)) {
            state.SkipWithError(why);
            return;
        }
        count = result.GetCount();
        benchmark::DoNotOptimize(result.GetData());
    }
    state.counters["values"] = double(count);
    state.counters["qvl_bytes"] = double(files.qvlBytes);
    state.counters["json_bytes"] = double(files.jsonBytes);
    state.SetBytesProcessed(state.iterations() * bytesRead);
    if (count != files.values) {
        const std::string why = "collected " + std::to_string(count) + " values, the file holds " +
                                std::to_string(files.values);
        state.SkipWithError(why.c_str());
        return;
    }
    qvl_CUtilArray<qvl_CUtilStr> result;
    ValueHash hash;
    if (!collect(result))
        for (int32_t i = 0; i < result.GetCount(); ++i)
            hash.Add(result[i].GetText(), std::size_t(result[i].GetLen()));
    if (hash.Get() != files.hash) state.SkipWithError("the values collected are not the file's");
}

// Reads the whole file into buffer (already large enough), as a reader that
// wants the document in memory must; answers the bytes read, -1 on failure.
int64_t ReadWhole(const std::string& path, char* buffer, std::size_t capacity) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    std::size_t got = 0;
    ssize_t n;
    while (got < capacity && (n = read(fd, buffer + got, capacity - got)) > 0)
        got += std::size_t(n);
    close(fd);
    return int64_t(got);
}

// ---- the collector's chain ----------------------------------------------------

class Chain {
public:
    explicit Chain(const std::string& file) : m_edited(new qvl_CUtilSnkChunk()) {
        m_env.m_file = qvl_CUtilStr(file.c_str());
        qvl_CUtilPtr<qvl_CUtilSnkField> actor(new qvl_CUtilSnkField(qvl_CUtilStr("actor")));
        actor->m_strs.InsertBack(qvl_CUtilStr("hero"));
        m_edited->AddField(actor.Get());
    }
    void Collect(qvl_CUtilArray<qvl_CUtilStr>& result) {
        CollectCandidates(result, &m_env, qvl_CUtilStr("bench.qvl:1:1"), &m_owner, m_edited.Get(),
                          qvl_CUtilStr("actor"), qvl_CUtilStr("res"), qvl_CUtilStr(kName));
    }

private:
    qvl_bench::ResEnv m_env;
    qvl_bench::ResOwner m_owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_edited;
};

void BM_Collect(benchmark::State& state) {
    const Files& files = g_files.For(int(state.range(0)));
    Chain chain(files.qvl);
    CollectLoop(state, files, files.qvlBytes, [&](qvl_CUtilArray<qvl_CUtilStr>& result) {
        chain.Collect(result);
        return static_cast<const char*>(nullptr);
    });
}

// ---- simdjson's On-Demand reader --------------------------------------------------

#ifdef QVL_HAVE_SIMDJSON
void AppendValue(void* context, const char* text, std::size_t len) {
    static_cast<qvl_CUtilArray<qvl_CUtilStr>*>(context)->InsertBack(qvl_CUtilStr(text, len));
}

void BM_CollectSimdjson(benchmark::State& state) {
    // The reader's kernel is compiled for AVX2: elsewhere it would not run.
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi") ||
        !__builtin_cpu_supports("pclmul")) {
        state.SkipWithError("the processor lacks AVX2, BMI or PCLMUL");
        return;
    }
    const Files& files = g_files.For(int(state.range(0)));
    const std::size_t capacity = std::size_t(files.jsonBytes);
    std::vector<char> buffer(capacity + SimdjsonCollector::Padding());
    SimdjsonCollector reader(capacity);
    state.SetLabel(SimdjsonCollector::Kernel());
    CollectLoop(state, files, files.jsonBytes, [&](qvl_CUtilArray<qvl_CUtilStr>& result) {
        const int64_t len = ReadWhole(files.json, buffer.data(), capacity);
        if (len != files.jsonBytes ||
            !reader.Collect(buffer.data(), std::size_t(len), kName, AppendValue, &result))
            return "the JSON file does not read or parse";
        return static_cast<const char*>(nullptr);
    });
}
#else
void BM_CollectSimdjson(benchmark::State& state) {
    state.SkipWithError("built without simdjson (libsimdjson-dev)");
}
#endif

// ---- RapidJSON's SAX reader -----------------------------------------------------

// Collects every string directly inside an array that is the value of a
// "name" key: the fields named so, at any depth, in file order.
class SaxCollector : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SaxCollector> {
public:
    explicit SaxCollector(qvl_CUtilArray<qvl_CUtilStr>& result) : m_result(result) {}

    bool Key(const char* text, rapidjson::SizeType len, bool) {
        m_keyMatches = len == std::strlen(kName) && std::memcmp(text, kName, len) == 0;
        return true;
    }
    bool StartArray() {
        m_matching.push_back(m_keyMatches);
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        m_matching.pop_back();
        return true;
    }
    bool StartObject() {
        m_matching.push_back(false);
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        m_matching.pop_back();
        return true;
    }
    bool String(const char* text, rapidjson::SizeType len, bool) {
        if (!m_matching.empty() && m_matching.back())
            m_result.InsertBack(qvl_CUtilStr(text, std::size_t(len)));
        return true;
    }
    bool Default() { return true; }

private:
    qvl_CUtilArray<qvl_CUtilStr>& m_result;
    bool m_keyMatches = false;
    std::vector<bool> m_matching;
};

void BM_CollectRapidJson(benchmark::State& state) {
    const Files& files = g_files.For(int(state.range(0)));
    const std::size_t capacity = std::size_t(files.jsonBytes);
    // A zero byte ends the text; the SIMD scans read whole aligned 16 bytes.
    std::vector<char> buffer(capacity + 16);
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;
    CollectLoop(state, files, files.jsonBytes, [&](qvl_CUtilArray<qvl_CUtilStr>& result) {
        // Read anew each time: parsing in place overwrites the text.
        const int64_t len = ReadWhole(files.json, buffer.data(), capacity);
        if (len != files.jsonBytes) return "cannot read the JSON file";
        buffer[std::size_t(len)] = '\0';
        rapidjson::InsituStringStream stream(buffer.data());
        SaxCollector handler(result);
        rapidjson::Reader reader;
        if (!reader.Parse<kFlags>(stream, handler)) return "the JSON file does not parse";
        return static_cast<const char*>(nullptr);
    });
}

// ---- the floor and what the old one measured ----------------------------------

// Reads the resource file with read() in the collector's block size and hands
// each block to pass; answers the sum of what pass answered, -1 on failure.
template <typename Pass>
int64_t ReadBlocks(const std::string& path, char* block, Pass pass) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    int64_t sum = 0;
    ssize_t n;
    while ((n = read(fd, block, kBlock)) > 0) sum += pass(block, std::size_t(n));
    close(fd);
    return n < 0 ? -1 : sum;
}

// Zero bytes of a block: one memchr over all of it, as the file holds none.
int64_t CountZeros(const char* p, std::size_t n) {
    int64_t zeros = 0;
    const char* end = p + n;
    while ((p = static_cast<const char*>(std::memchr(p, 0, std::size_t(end - p))))) {
        ++zeros;
        ++p;
    }
    return zeros;
}

int64_t CountQuotes(const char* p, std::size_t n) {
    int64_t quotes = 0;
    const char* end = p + n;
    while ((p = static_cast<const char*>(std::memchr(p, '"', std::size_t(end - p))))) {
        ++quotes;
        ++p;
    }
    return quotes;
}

template <typename Pass>
void FloorOver(benchmark::State& state, const char* counter, Pass pass) {
    const Files& files = g_files.For(int(state.range(0)));
    std::vector<char> block(kBlock);
    int64_t found = 0;
    for (auto _ : state) {
        found = ReadBlocks(files.qvl, block.data(), pass);
        if (found < 0) {
            state.SkipWithError("cannot read the resource file");
            return;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters[counter] = double(found);
    state.counters["qvl_bytes"] = double(files.qvlBytes);
    state.SetBytesProcessed(state.iterations() * files.qvlBytes);
}

void BM_CollectFloorReadPass(benchmark::State& state) {
    FloorOver(state, "zero_bytes", CountZeros);
}

void BM_CollectFloorRead(benchmark::State& state) {
    // The first byte of each block read, so that the read itself is used.
    FloorOver(state, "blocks", [](const char* p, std::size_t) { return int64_t(p[0] != 0); });
}

void BM_CollectQuoteStops(benchmark::State& state) { FloorOver(state, "quotes", CountQuotes); }

// ---- the walk alone ----------------------------------------------------------------

// A sequential reader over tokens read before: each operation looks at the
// next token only. The strings lie one after another in one arena, as they
// lay in the file, so that reading them meets no more cache misses than a
// reader of the file meets; a token takes eight bytes, so that the tokens of
// a file are no more to load than the file itself.
class ReplayReader final : public qvl_CUtilSnkSeqRead {
public:
    enum Kind : uint8_t { kName, kStr, kOpen, kClose, kEnd, kStop };
    // The kind in the low three bits, a string's length in the next 21, and
    // the index of a name in names or of a string's text in the arena above.
    struct Token {
        Token(Kind kind, std::size_t len, std::size_t index)
            : bits(uint64_t(kind) | (uint64_t(len) << 3) | (uint64_t(index) << 24)) {}
        Kind kind() const { return Kind(bits & 7); }
        uint32_t len() const { return uint32_t(bits >> 3) & 0x1FFFFF; }
        std::size_t index() const { return std::size_t(bits >> 24); }
        uint64_t bits;
    };
    ReplayReader(const std::vector<Token>& tokens, const std::vector<qvl_CUtilStr>& names,
                 const std::string& arena)
        : m_t(tokens.data()), m_names(names.data()), m_arena(arena.data()) {}

    int32_t GetFieldAvail() override { return m_t->kind() == kName ? 1 : 0; }
    qvl_CUtilStr BeginField() override {
        return m_t->kind() == kName ? m_names[(m_t++)->index()] : qvl_CUtilStr();
    }
    void EndField() override {
        for (int depth = 0; m_t->kind() != kStop; ++m_t) {
            if (m_t->kind() == kOpen) ++depth;
            if (m_t->kind() == kClose) --depth;
            if (m_t->kind() == kEnd && depth == 0) break;
        }
        if (m_t->kind() == kEnd) ++m_t;
    }
    bool HasFailed() const override { return false; }
    int32_t GetStrAvail() override { return m_t->kind() == kStr ? 1 : 0; }
    qvl_CUtilStr ReadStr() override {
        if (m_t->kind() != kStr) return qvl_CUtilStr();
        const Token& t = *m_t++;
        return qvl_CUtilStr(m_arena + t.index(), t.len());
    }
    int32_t GetChunkAvail() override {
        while (m_t->kind() == kStr) ++m_t;
        return m_t->kind() == kOpen ? 1 : 0;
    }
    void BeginChunk() override {
        if (GetChunkAvail() > 0) ++m_t;
    }
    void EndChunk() override {
        for (int depth = 0; m_t->kind() != kStop; ++m_t) {
            if (m_t->kind() == kOpen) ++depth;
            if (m_t->kind() == kClose && depth-- == 0) break;
        }
        if (m_t->kind() == kClose) ++m_t;
    }

private:
    const Token* m_t;
    const qvl_CUtilStr* m_names;
    const char* m_arena;
};

struct Replay {
    std::vector<ReplayReader::Token> tokens;
    std::vector<qvl_CUtilStr> names;
    std::string arena;

    // False when a string is too long for a token.
    bool Record(qvl_CUtilSnkSeqRead* r) {
        using T = ReplayReader;
        while (r->GetFieldAvail() > 0) {
            tokens.push_back({T::kName, 0, NameIndex(r->BeginField())});
            while (r->GetStrAvail() > 0) {
                const qvl_CUtilStr value = r->ReadStr();
                if (value.GetLen() > 0x1FFFFF) return false;
                tokens.push_back({T::kStr, std::size_t(value.GetLen()), arena.size()});
                arena.append(value.GetText(), std::size_t(value.GetLen()));
            }
            while (r->GetChunkAvail() > 0) {
                r->BeginChunk();
                tokens.push_back({T::kOpen, 0, 0});
                if (!Record(r)) return false;
                r->EndChunk();
                tokens.push_back({T::kClose, 0, 0});
            }
            r->EndField();
            tokens.push_back({T::kEnd, 0, 0});
        }
        return true;
    }
    std::size_t NameIndex(const qvl_CUtilStr& name) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i].Compare(name) == 0) return i;
        names.push_back(name);
        return names.size() - 1;
    }
};

void BM_CollectWalkReplay(benchmark::State& state) {
    const Files& files = g_files.For(int(state.range(0)));
    Replay replay;
    {
        const qvl_CUtilPtr<qvl_CUtilStream> stream(new qvl_CUtilCachedFile(
            nullptr, qvl_CUtilStr(), qvl_CUtilStr(), qvl_CUtilStr(files.qvl.c_str()), 2, -1));
        const auto reader = qvl_CUtilSnkWork::CreateSeqReadStreamSimple(nullptr, qvl_CUtilStr(),
                                                                        stream.Get(), false);
        if (!replay.Record(reader.Get()) || reader->HasFailed()) {
            state.SkipWithError("the resource file does not read");
            return;
        }
    }
    replay.tokens.push_back({ReplayReader::kStop, 0, 0});
    const qvl_CUtilStr name(kName);
    CollectLoop(state, files, files.qvlBytes, [&](qvl_CUtilArray<qvl_CUtilStr>& result) {
        const qvl_CUtilPtr<ReplayReader> reader(
            new ReplayReader(replay.tokens, replay.names, replay.arena));
        CollectFieldValues(result, name, reader.Get());
        return static_cast<const char*>(nullptr);
    });
}

// ---- peak memory ------------------------------------------------------------------

int64_t StatusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t keyLen = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, keyLen, key) == 0) return std::atoll(line.c_str() + keyLen + 1);
    return -1;
}

int64_t LiveHeap() {
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks + info.hblkhd);
}

struct PeakFigures {
    int64_t peak = -1;    // bytes of resident high water above the start
    int64_t result = -1;  // live heap bytes the result holds
    int64_t count = 0;
};

// Storage from malloc, for the child's new hooks: mallinfo2 sees only
// malloc's heap, and the default hooks keep small objects in a pool of their
// own. The default delete hooks stay: they free malloc blocks with free().
void* MallocStorage(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

// Runs in a fresh process (the benchmark program started again), so that no
// memory freed earlier is there to be reused unseen: resets the high-water
// mark to what the process holds now (5 into clear_refs), collects once and
// writes the figures to fd. Everything allocated through the hooks comes
// from malloc here, so that the result's heap is counted whole.
int PeakChild(const char* file, int fd) {
    qvl_SysNewFunc = MallocStorage;
    qvl_SysNewArrayFunc = MallocStorage;
    Chain chain(file);
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const int64_t rssBefore = StatusKiB("VmRSS:");
    const int64_t heapBefore = LiveHeap();
    qvl_CUtilArray<qvl_CUtilStr> result;
    chain.Collect(result);
    PeakFigures figures;
    figures.peak = (StatusKiB("VmHWM:") - rssBefore) * 1024;
    figures.result = LiveHeap() - heapBefore;
    figures.count = result.GetCount();
    return write(fd, &figures, sizeof figures) == ssize_t(sizeof figures) ? 0 : 1;
}

constexpr const char* kPeakChildFlag = "--collect-peak-child";

PeakFigures MeasureInChild(const std::string& file) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        execl("/proc/self/exe", "bench_collect_bench", kPeakChildFlag, file.c_str(), fd.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    PeakFigures figures;
    if (read(pipeFds[0], &figures, sizeof figures) != ssize_t(sizeof figures)) figures = {};
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return figures;
}

void BM_CollectPeakMemory(benchmark::State& state) {
    // The largest file is read by the collector alone: no JSON twin for it.
    const Files& files = g_files.For(int(state.range(0)), false);
    PeakFigures figures;
    for (auto _ : state) figures = MeasureInChild(files.qvl);
    if (figures.peak < 0) {
        state.SkipWithError("the child process gave no figures");
        return;
    }
    const double mib = 1024.0 * 1024.0;
    state.counters["peak_MiB"] = double(figures.peak) / mib;
    state.counters["result_MiB"] = double(figures.result) / mib;
    state.counters["work_MiB"] = double(figures.peak - figures.result) / mib;
    if (figures.count != files.values) {
        state.SkipWithError("the child collected another count of values than the file holds");
        return;
    }
    state.counters["values"] = double(figures.count);
    state.counters["qvl_bytes"] = double(files.qvlBytes);
}

}  // namespace

BENCHMARK(BM_Collect)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectSimdjson)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectRapidJson)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectFloorReadPass)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectFloorRead)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectQuoteStops)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectWalkReplay)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
// 512 MiB: the working memory's curve over a factor of 64; one child run
// collects the file once (about half a second), the file made once a run.
BENCHMARK(BM_CollectPeakMemory)
    ->Arg(8)
    ->Arg(64)
    ->Arg(512)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kPeakChildFlag) == 0)
        return PeakChild(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
