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

#include "bench_support.h"
#include "chunk_util.h"
#include "gui_actor_collect.h"
#include "gui_actor_obj_combo.h"
#include "gui_actor_obj_prop.h"
#include "gui_test.h"

namespace {

constexpr int kCandidates = 10000;

// count names in no order, some nested, as a resource file would hold them.
// Each setup has a file of its own: with repetitions interleaved, a first
// fill's setup comes and goes (removing its file) while the shared one lives.
std::string WriteResource(int count) {
    static int written = 0;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("qvl_obj_combo_bench_" + std::to_string(getpid()) + "_" +
                               std::to_string(++written) + ".qvl"))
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
        data =
            qvl_test::ChunkBuilder().Str("actor", {"hero"}).Str("target", {"prop_00042"}).Build();
        frame = new qvl_test::TestFrame();
        prop = qvl_CUtilPtr<qvl_CGuiActorPropObj>(new qvl_CGuiActorPropObj());
        prop->PropInit(&env, desc.Get());
        prop->PropCreateWindow(frame->Panel(), frame->Sizer());
        prop->DepSetOwn(&owner);
        prop->DepSetChunk(data.Get());
        frame->Settle();
        combo = frame->Find<qvl_CGuiActorObjCombo>();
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
    qvl_bench::ResEnv env;
    qvl_bench::ResOwner owner;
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
BENCHMARK(BM_ComboFocusFirstFill)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return qvl_bench::RunGuiBenchmarks(argc, argv, [] { delete &TheSetup(); });
}
