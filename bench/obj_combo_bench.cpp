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
// BM_ComboFocusPaired     both of the above in every iteration, in turn and
//                         each first every other time, so that a machine busy
//                         with other work slows both alike and neither runs
//                         warm from the other; its counter "ratio" is the
//                         focus gain's time over the collection's (goal: at
//                         most 1.3).
// BM_ComboFocusFirstFill/N  the first focus gain over N new candidates, which
//                         appends every item to an empty list (goal: 1,000 to
//                         10,000 grows at most 12 times).
// BM_CollectAndSortOf/N   the collection and sort over the same N-candidate
//                         file as the first fill: its anchor.
// BM_ComboFirstFillPaired/N  both of the above over a new combo in every
//                         iteration, alternating which goes first; counter
//                         "ratio" is the first fill's time over the
//                         collection's (goal: at most 2 at 10,000).
// BM_GtkStoreFill/N       the toolkit's floor of any fill: the same N sorted
//                         names inserted into a GTK list store of the kind a
//                         wxComboBox keeps (text and id columns), held by no
//                         widget, the UTF-8 texts made beforehand.
// BM_GtkStoreListFill/N   the same from the candidates as collected and
//                         sorted, and the filled store then handed to a tree
//                         view, as the combo's list-style drop-down takes its
//                         list back after a fill: the toolkit's floor of a
//                         fill of this combo.
// BM_FloorFillPaired/N/V  those floors in pairs, as BM_ComboFirstFillPaired:
//                         the collection, sort and store (V = 1: and the
//                         tree view) against the collection and sort alone,
//                         over a new setup in every iteration, alternating
//                         which goes first; counter "ratio" is the floor's
//                         time over the collection's.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "chunk_util.h"
#include "gui_actor_collect.h"
#include "gui_actor_obj_combo.h"
#include "gui_actor_obj_prop.h"
#include "gui_test.h"
#include "quorvel/gui_util.h"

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

using Clock = std::chrono::steady_clock;

// Runs the focus gain and the collection over s in turn, the one first
// that focusFirst says, adding each one's time to its own total. Both
// answer what they did: false when the list or the count is not count.
bool RunPair(Setup& s, int count, bool focusFirst, Clock::duration& focus,
             Clock::duration& collect) {
    bool ok = true;
    for (int turn = 0; turn < 2; ++turn) {
        const bool isFocus = (turn == 0) == focusFirst;
        const Clock::time_point start = Clock::now();
        if (isFocus)
            s.GainFocus();
        else
            ok = CollectAndSort(s) == count && ok;
        (isFocus ? focus : collect) += Clock::now() - start;
    }
    return ok && s.combo->GetCount() == unsigned(count);
}

void BM_ComboFocusPaired(benchmark::State& state) {
    Setup& s = TheSetup();
    Clock::duration focus{}, collect{};
    bool focusFirst = true;
    for (auto _ : state) {
        if (!RunPair(s, kCandidates, focusFirst, focus, collect))
            state.SkipWithError("wrong candidate count");
        focusFirst = !focusFirst;
    }
    state.counters["ratio"] = double(focus.count()) / double(collect.count());
}
BENCHMARK(BM_ComboFocusPaired)->Unit(benchmark::kMillisecond);

// The first focus gain, which fills an empty list: every item is a new row
// of the toolkit's list (and of the menu GTK's drop-down keeps per row).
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
    ->Arg(10000)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

// The first fill's anchor: the same file and data as its combo, collected
// and sorted, with nothing filled.
void BM_CollectAndSortOf(benchmark::State& state) {
    const int count = int(state.range(0));
    Setup s(count, false);
    for (auto _ : state)
        if (CollectAndSort(s) != count) state.SkipWithError("wrong candidate count");
}
BENCHMARK(BM_CollectAndSortOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A new combo in every iteration (made and destroyed untimed), its first
// fill and the collection over the same file timed in turn, each first
// every other time, so that neither runs with the other's file and
// allocations warm.
void BM_ComboFirstFillPaired(benchmark::State& state) {
    const int count = int(state.range(0));
    Clock::duration fill{}, collect{};
    bool fillFirst = true;
    Setup* s = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        delete s;
        s = new Setup(count, false);
        state.ResumeTiming();
        if (!RunPair(*s, count, fillFirst, fill, collect))
            state.SkipWithError("wrong candidate count");
        fillFirst = !fillFirst;
    }
    delete s;
    state.counters["ratio"] = double(fill.count()) / double(collect.count());
}
BENCHMARK(BM_ComboFirstFillPaired)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

// The names as the list gets them: collected and sorted, in UTF-8.
std::vector<std::string> SortedNames(Setup& s) {
    qvl_CUtilArray<qvl_CUtilStr> candidates;
    CollectCandidates(candidates, &s.env, qvl_CUtilStr("bench"), &s.owner, s.data.Get(),
                      qvl_CUtilStr("actor"), qvl_CUtilStr("res"), qvl_CUtilStr("name"));
    qvl_CUtilArray<qvl_CUtilStr>::SortHeap(candidates);
    std::vector<std::string> names;
    for (int32_t i = 0; i < candidates.GetCount(); ++i)
        names.push_back(std::string(qvl_GuiInterfWxStrOfEngStr(candidates.RefAt(i)).utf8_str()));
    return names;
}

void BM_GtkStoreFill(benchmark::State& state) {
    const int count = int(state.range(0));
    Setup s(count, false);
    const std::vector<std::string> names = SortedNames(s);
    if (int(names.size()) != count) state.SkipWithError("wrong candidate count");
    for (auto _ : state) {
        state.PauseTiming();
        GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            gtk_list_store_insert_with_values(store, nullptr, i, 0, names[size_t(i)].c_str(), -1);
        state.PauseTiming();
        if (gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store), nullptr) != count)
            state.SkipWithError("wrong row count");
        g_object_unref(store);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GtkStoreFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same kind of store filled from the candidates as the collection and
// sort leave them (each name in a string of its own, in sorted order, not
// in the order they were made), then handed to a tree view showing its text
// column, as the combo's list-style drop-down takes its list back after a
// fill: the toolkit's floor of a fill of this combo.
void BM_GtkStoreListFill(benchmark::State& state) {
    const int count = int(state.range(0));
    Setup s(count, false);
    for (auto _ : state) {
        state.PauseTiming();
        qvl_CUtilArray<qvl_CUtilStr> candidates;
        CollectCandidates(candidates, &s.env, qvl_CUtilStr("bench"), &s.owner, s.data.Get(),
                          qvl_CUtilStr("actor"), qvl_CUtilStr("res"), qvl_CUtilStr("name"));
        qvl_CUtilArray<qvl_CUtilStr>::SortHeap(candidates);
        if (candidates.GetCount() != count) state.SkipWithError("wrong candidate count");
        GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
        GtkWidget* view = gtk_tree_view_new();
        g_object_ref_sink(view);
        gtk_tree_view_insert_column_with_attributes(
            GTK_TREE_VIEW(view), -1, nullptr, gtk_cell_renderer_text_new(), "text", 0, nullptr);
        state.ResumeTiming();
        for (int32_t i = 0; i < candidates.GetCount(); ++i)
            gtk_list_store_insert_with_values(store, nullptr, -1, 0, candidates.RefAt(i).GetText(),
                                              -1);
        gtk_tree_view_set_model(GTK_TREE_VIEW(view), GTK_TREE_MODEL(store));
        state.PauseTiming();
        if (gtk_tree_model_iter_n_children(gtk_tree_view_get_model(GTK_TREE_VIEW(view)), nullptr) !=
            count)
            state.SkipWithError("wrong row count");
        g_object_unref(view);
        g_object_unref(store);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GtkStoreListFill)->Arg(10000)->Unit(benchmark::kMillisecond);

// The collection and sort, then the sorted candidates into a new store of
// the combo's kind at its end, the store then handed to view when there is
// one; answers the store's row count.
int FillStore(Setup& s, GtkListStore* store, GtkWidget* view) {
    qvl_CUtilArray<qvl_CUtilStr> candidates;
    CollectCandidates(candidates, &s.env, qvl_CUtilStr("bench"), &s.owner, s.data.Get(),
                      qvl_CUtilStr("actor"), qvl_CUtilStr("res"), qvl_CUtilStr("name"));
    qvl_CUtilArray<qvl_CUtilStr>::SortHeap(candidates);
    for (int32_t i = 0; i < candidates.GetCount(); ++i)
        gtk_list_store_insert_with_values(store, nullptr, -1, 0, candidates.RefAt(i).GetText(), -1);
    if (view) gtk_tree_view_set_model(GTK_TREE_VIEW(view), GTK_TREE_MODEL(store));
    return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store), nullptr);
}

// The toolkit's floor of a first fill in pairs, as BM_ComboFirstFillPaired
// times the fill: a new setup in every iteration (made untimed), then the
// collection, sort and store (range 1: and the tree view) and the collection
// and sort alone over the same file timed in turn, alternating which goes
// first. Counter "ratio": the floor's time over the collection's.
void BM_FloorFillPaired(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool withView = state.range(1) != 0;
    Clock::duration fill{}, collect{};
    bool fillFirst = true;
    Setup* s = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        delete s;
        s = new Setup(count, false);
        GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
        GtkWidget* view = nullptr;
        if (withView) {
            view = gtk_tree_view_new();
            g_object_ref_sink(view);
            gtk_tree_view_insert_column_with_attributes(
                GTK_TREE_VIEW(view), -1, nullptr, gtk_cell_renderer_text_new(), "text", 0, nullptr);
        }
        state.ResumeTiming();
        bool ok = true;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isFill = (turn == 0) == fillFirst;
            const Clock::time_point start = Clock::now();
            ok = (isFill ? FillStore(*s, store, view) : CollectAndSort(*s)) == count && ok;
            (isFill ? fill : collect) += Clock::now() - start;
        }
        state.PauseTiming();
        if (view) g_object_unref(view);
        g_object_unref(store);
        state.ResumeTiming();
        if (!ok) state.SkipWithError("wrong candidate or row count");
        fillFirst = !fillFirst;
    }
    delete s;
    state.counters["ratio"] = double(fill.count()) / double(collect.count());
}
BENCHMARK(BM_FloorFillPaired)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return qvl_bench::RunGuiBenchmarks(argc, argv, [] { delete &TheSetup(); });
}
