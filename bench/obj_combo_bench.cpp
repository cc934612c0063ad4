// The object combo of "prop_obj" gaining the focus over a resource file with
// 10,000 candidates that did not change since the last focus, beside what
// every focus gain has to do anyway. Run under an X server (xvfb-run): the
// combo is a real toolkit control.
//
// BM_CollectAndSort       CollectCandidates over the file plus the sort: the
//                         floor of a focus gain (no control involved).
// BM_ComboFocusUnchanged  one whole focus gain of the combo, sent through its
//                         own event processing: the same collection and sort,
//                         then the in-place update of a list that holds those
//                         items already, and the text check.
// BM_ComboFocusPaired     both of the above in every iteration, one after the
//                         other, so that a machine busy with other work slows
//                         both alike; its counter "ratio" is the focus gain's
//                         time over the collection's (goal: at most 1.3).
// BM_ComboFocusFirstFill/N  the first focus gain over N candidates, which
//                         appends every item to an empty list (no goal; the
//                         growth of the toolkit's cost per item).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "chunk_util.h"
#include "gui_actor_collect.h"
#include "gui_actor_obj_combo.h"
#include "gui_actor_prop_obj.h"
#include "gui_test.h"

namespace {

constexpr int kCandidates = 10000;

// An environment that knows one resource file and drops every report.
class BenchEnv : public qvl_CGuiInterfEnv {
public:
    qvl_CUtilMsgHandler* EnvGetMsgHandler() override { return &m_handler; }
    qvl_CUtilStr EnvGetText(qvl_CUtilCoStr, qvl_CUtilCoStr) override { return {}; }
    void EnvPrepareHelp(qvl_CUtilStr&, qvl_CUtilStr&) override {}
    void EnvShowHelp(wxWindow*, const qvl_CUtilStr&, const qvl_CUtilStr&) override {}
    void EnvClipClear() override {}
    void EnvClipAppendStr(qvl_CGuiInterfDataStr*) override {}
    void EnvClipAppend(qvl_CUtilSnkChunk*) override {}
    void EnvClipGetStr(qvl_CUtilArray<qvl_CUtilStr>&) override {}
    void EnvClipGet(qvl_CUtilPtrArrayBase&) override {}
    qvl_CUtilStr EnvResFileDefault(const qvl_CUtilStr&) override { return m_file; }
    qvl_CUtilStr EnvResFileLookup(const qvl_CUtilStr&) override { return m_file; }
    qvl_CUtilStr EnvResNameConv(const qvl_CUtilStr& name) override { return name; }

    qvl_CUtilStr m_file;

private:
    qvl_CUtilMsgHandlerNull m_handler;
};

// An owner that resolves every actor to one chunk naming the resource.
class BenchOwner : public qvl_CGuiInterfOwn {
public:
    qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr) override { return m_actor; }
    void OwnDepModified(qvl_CGuiInterfDep*) override { ++m_modified; }
    int m_modified = 0;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_actor =
        qvl_test::ChunkBuilder().Str("res", {"props"}).Build();
};

// count names in no order, some nested, as a resource file would hold them.
std::string WriteResource(int count) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qvl_obj_combo_bench_" + std::to_string(getpid()) + ".qvl"))
            .string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < count; ++i) {
        const unsigned key = (unsigned(i) * 7919u) % 100000u;
        char name[32];
        std::snprintf(name, sizeof name, "prop_%05u", key);
        if (i % 10 == 0)
            out << "group { name \"" << name << "\" ; size 3 ; } ;\n";
        else
            out << "name \"" << name << "\" ; kind mesh ;\n";
    }
    return path;
}

// One "prop_obj" editor in a shown frame over count candidates; when
// focused, its list holds the candidates already.
struct Setup {
    explicit Setup(int count = kCandidates, bool focused = true) {
        file = WriteResource(count);
        env.m_file = qvl_CUtilStr(file.c_str());
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> desc = qvl_test::ChunkBuilder()
                                                         .Str("help", {"h"})
                                                         .Str("label", {"Object"})
                                                         .Str("field_path", {"target"})
                                                         .Str("select_field_path_actor", {"actor"})
                                                         .Str("select_field_path_res", {"res"})
                                                         .Str("select_field_name_collect", {"name"})
                                                         .Build();
        data = qvl_test::ChunkBuilder().Str("actor", {"hero"}).Str("target", {"prop_00042"}).Build();
        frame = new qvl_test::TestFrame();
        prop = qvl_CUtilPtr<qvl_CGuiActorPropObj>(new qvl_CGuiActorPropObj());
        prop->PropInit(&env, desc.Get());
        prop->PropCreateWindow(frame->Panel(), frame->Sizer());
        prop->DepSetOwn(&owner);
        prop->DepSetChunk(data.Get());
        frame->Settle();
        for (wxWindow* child : frame->Panel()->GetChildren())
            if (auto* found = dynamic_cast<qvl_CGuiActorObjCombo*>(child)) combo = found;
        if (focused) GainFocus();
    }
    ~Setup() {
        delete frame;
        prop.Reset();
        std::filesystem::remove(file);
    }

    // The focus event as the toolkit hands it to the control.
    void GainFocus() {
        wxFocusEvent event(wxEVT_SET_FOCUS, combo->GetId());
        event.SetEventObject(combo);
        combo->ProcessWindowEvent(event);
    }

    std::string file;
    BenchEnv env;
    BenchOwner owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> data;
    qvl_test::TestFrame* frame = nullptr;
    qvl_CUtilPtr<qvl_CGuiActorPropObj> prop;
    qvl_CGuiActorObjCombo* combo = nullptr;
};

Setup& TheSetup() {
    static Setup* setup = new Setup();  // freed in main, before the toolkit goes
    return *setup;
}

// What every focus gain has to do anyway; answers the candidate count.
int32_t CollectAndSort(Setup& s) {
    qvl_CUtilArray<qvl_CUtilStr> candidates;
    CollectCandidates(candidates, &s.env, qvl_CUtilStr("bench"), &s.owner, s.data.Get(),
                      qvl_CUtilStr("actor"), qvl_CUtilStr("res"), qvl_CUtilStr("name"));
    qvl_CUtilArray<qvl_CUtilStr>::SortHeap(candidates);
    benchmark::DoNotOptimize(candidates.GetData());
    return candidates.GetCount();
}

void BM_CollectAndSort(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state)
        if (CollectAndSort(s) != kCandidates) state.SkipWithError("wrong candidate count");
}
BENCHMARK(BM_CollectAndSort)->Unit(benchmark::kMillisecond);

void BM_ComboFocusUnchanged(benchmark::State& state) {
    Setup& s = TheSetup();
    const int modifiedBefore = s.owner.m_modified;
    for (auto _ : state) s.GainFocus();
    if (s.combo->GetCount() != unsigned(kCandidates)) state.SkipWithError("list not filled");
    // An unchanged list leaves the text alone, so nothing is written.
    if (s.owner.m_modified != modifiedBefore) state.SkipWithError("the focus gain wrote the data");
}
BENCHMARK(BM_ComboFocusUnchanged)->Unit(benchmark::kMillisecond);

void BM_ComboFocusPaired(benchmark::State& state) {
    Setup& s = TheSetup();
    using Clock = std::chrono::steady_clock;
    Clock::duration focus{}, collect{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        s.GainFocus();
        const Clock::time_point t1 = Clock::now();
        CollectAndSort(s);
        const Clock::time_point t2 = Clock::now();
        focus += t1 - t0;
        collect += t2 - t1;
    }
    state.counters["ratio"] = double(focus.count()) / double(collect.count());
}
BENCHMARK(BM_ComboFocusPaired)->Unit(benchmark::kMillisecond);

// Not part of the goal: the first focus gain, which fills an empty list.
// Every item is a new row of the toolkit's list, and GTK's drop-down keeps
// a menu item per row; the figures show how that grows with the count.
void BM_ComboFocusFirstFill(benchmark::State& state) {
    const int count = int(state.range(0));
    Setup* s = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        delete s;  // the list's teardown is not measured either
        s = new Setup(count, false);
        state.ResumeTiming();
        s->GainFocus();
    }
    if (s->combo->GetCount() != unsigned(count)) state.SkipWithError("list not filled");
    delete s;  // after the loop: not measured
}
BENCHMARK(BM_ComboFocusFirstFill)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the toolkit (is there an X display?)\n");
        return 1;
    }
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        benchmark::RunSpecifiedBenchmarks();
        delete &TheSetup();
    }
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
