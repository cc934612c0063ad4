// Reading a project of many objects in the demo editor. No windows: the
// document alone, as the editor reads it before the object list is filled.
//
//   BM_EditorLoad/100000, /1000000          qvl_CEditorProject::Load of a
//                                           project of that many objects
//   BM_EditorLoadReadOnly/100000, /1000000  the anchor: the same files found,
//                                           read whole and parsed by the text
//                                           reader, their objects counted,
//                                           without the document's bookkeeping
//
//   BM_EditorFilter/100000, /1000000        the object list's filter as one
//                                           types "O_99" into its box: four
//                                           keystrokes, each choosing the rows
//                                           (the first looks at every object,
//                                           each after it at the rows before)
//
// Each project is written once, before its first timing, 1,000 objects to a
// file; every object names the next one in a one-entry dispatch table. The
// files are read from the page cache. Both benchmarks check that they found
// every object and that nothing was reported.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "qvl_editor_file.h"
#include "qvl_editor_filter.h"
#include "qvl_editor_project.h"
#include "quorvel/util_snk.h"

namespace {

namespace fs = std::filesystem;

constexpr int kObjectsPerFile = 1000;

class CountingHandler : public qvl_CUtilMsgHandler {
public:
    void MsgReport(const qvl_CUtilMsg&) override { ++count; }
    int count = 0;
};

// A project folder of n objects, removed when the program ends.
class Project {
public:
    explicit Project(int n) {
        std::string pattern = (fs::temp_directory_path() / "qvl_bench_load.XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        m_dir = pattern;
        fs::create_directories(m_dir + "/objects");
        std::ofstream(m_dir + "/classes.qvl")
            << "lamp { prop_dispatch { help \"h\"; label L; field_path on; }; };\n";
        for (int first = 0; first < n; first += kObjectsPerFile) {
            char name[32];
            std::snprintf(name, sizeof name, "/objects/f%05d.qvl", first / kObjectsPerFile);
            std::string text;
            for (int i = first; i < std::min(n, first + kObjectsPerFile); ++i)
                text += "object o_" + std::to_string(i) + " lamp {\n    on {\n        cmds on;\n" +
                        "        targets o_" + std::to_string((i + 1) % n) + ";\n    };\n};\n";
            std::ofstream(m_dir + name) << text;
        }
    }
    ~Project() {
        std::error_code ec;
        if (!m_dir.empty()) fs::remove_all(m_dir, ec);
    }
    const std::string& Dir() const { return m_dir; }

private:
    std::string m_dir;
};

const Project& ProjectOf(int n) {
    static std::map<int, std::unique_ptr<Project>> projects;
    std::unique_ptr<Project>& p = projects[n];
    if (!p) p = std::make_unique<Project>(n);
    return *p;
}

void BM_EditorLoad(benchmark::State& state) {
    const int n = int(state.range(0));
    const Project& project = ProjectOf(n);
    CountingHandler handler;
    std::size_t objects = 0;
    for (auto _ : state) {
        qvl_CEditorProject document;
        std::string error;
        if (!document.Load(project.Dir(), &handler, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        objects = document.ObjectCount();
        benchmark::DoNotOptimize(objects);
        // The document's trees go with it, inside the timing as in a reload.
    }
    if (objects != std::size_t(n) || handler.count != 0)
        state.SkipWithError("not every object read cleanly");
    state.counters["objects"] = double(objects);
}

// The same reading work with none of the document's: the folder listed and
// sorted, the class file and every object file read whole and parsed, each
// top-level "object" field with a name and a class counted.
void BM_EditorLoadReadOnly(benchmark::State& state) {
    const int n = int(state.range(0));
    const Project& project = ProjectOf(n);
    CountingHandler handler;
    std::size_t objects = 0;
    for (auto _ : state) {
        std::string text, error;
        if (!qvl_EditorReadWholeFile(project.Dir() + "/classes.qvl", text, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> classes =
            qvl_CUtilSnkText::ReadText(&handler, "classes.qvl", text.data(), text.size());
        benchmark::DoNotOptimize(classes.Get());
        std::vector<fs::path> files;
        std::error_code ec;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(project.Dir() + "/objects", ec))
            if (entry.path().extension() == ".qvl") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        objects = 0;
        std::vector<qvl_CUtilPtr<qvl_CUtilSnkChunk>> trees;
        for (const fs::path& file : files) {
            if (!qvl_EditorReadWholeFile(file.string(), text, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            const std::string source = file.lexically_relative(project.Dir()).string();
            trees.push_back(qvl_CUtilSnkText::ReadText(&handler, qvl_CUtilStr(source.c_str()),
                                                       text.data(), text.size()));
            const qvl_CUtilSnkChunk* root = trees.back().Get();
            for (int32_t i = 0; i < root->FieldCount(); ++i) {
                const qvl_CUtilSnkField* field = root->FieldAt(i);
                objects += field->m_name == "object" && field->m_strs.GetCount() == 2;
            }
        }
        benchmark::DoNotOptimize(objects);
    }
    if (objects != std::size_t(n) || handler.count != 0)
        state.SkipWithError("not every object read cleanly");
    state.counters["objects"] = double(objects);
}

// The document read once for all the filter's timings of that size.
const qvl_CEditorProject& DocumentOf(int n, CountingHandler& handler) {
    static std::map<int, std::unique_ptr<qvl_CEditorProject>> documents;
    std::unique_ptr<qvl_CEditorProject>& document = documents[n];
    if (!document) {
        document = std::make_unique<qvl_CEditorProject>();
        std::string error;
        document->Load(ProjectOf(n).Dir(), &handler, error);
    }
    return *document;
}

void BM_EditorFilter(benchmark::State& state) {
    const int n = int(state.range(0));
    CountingHandler handler;
    const qvl_CEditorProject& document = DocumentOf(n, handler);
    if (document.ObjectCount() != std::size_t(n) || handler.count != 0) {
        state.SkipWithError("not every object read cleanly");
        return;
    }
    // The objects o_99, o_990 ... o_999999 (and o_99 ... below n) hold "o_99".
    std::size_t expected = 0;
    for (int i = 0; i < n; ++i) expected += std::to_string(i).rfind("99", 0) == 0 ? 1 : 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        qvl_CEditorObjectFilter filter;
        for (const char* text : {"O", "O_", "O_9", "O_99"}) {
            filter.Apply(document, text);
            rows = filter.RowCount(document);
            benchmark::DoNotOptimize(rows);
        }
    }
    if (rows != expected) state.SkipWithError("the filter chose other rows");
    state.counters["rows"] = double(rows);
    state.counters["keystrokes"] = 4;
}

BENCHMARK(BM_EditorLoad)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorLoadReadOnly)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFilter)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
