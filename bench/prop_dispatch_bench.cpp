// The dispatch grid of "prop_dispatch" with large tables, on a real window
// (run under an X server: xvfb-run).
//
// BM_DispatchLoad/N: DepSetChunk through the component of a table that
//   loads as N rows (N/2 entries of one command and two targets, every other
//   one with a new command), including the silent store that every load of
//   a non-empty table makes.
// BM_GridFloor/N: no code of the module. The toolkit's least work for the
//   same picture: on a plain wxGrid in the same frame, one batch that drops
//   the old rows, appends N rows at once and sets the same cells. The load
//   should stay within twice this.
// BM_DispatchStore/N: one cell change on a grid of N rows, as the toolkit
//   reports it (wxEVT_GRID_CELL_CHANGED): the whole table rewritten from the
//   rows, merged, and both notifications. Should grow no faster than the
//   rows (20,000 against 2,000: at most 12 times).
// BM_DispatchStoreCold/N: the same with the caches emptied before each
//   store, for the share of the growth that is the caches'.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <wx/grid.h>

#include "bench_support.h"
#include "chunk_util.h"
#include "gui_actor_dispatch_grid.h"
#include "gui_actor_dispatch_prop.h"
#include "gui_test.h"
#include "recording_env.h"

namespace {

using qvl_test::ChunkBuilder;

// An environment that keeps no call log: the store asks for the handler
// several times a row, and the figures are to be the module's.
class BenchEnv : public qvl_test::RecordingEnv {
public:
    qvl_CUtilMsgHandler* EnvGetMsgHandler() override { return &handler; }
};

std::string Name(const char* prefix, int i) { return prefix + std::to_string(i); }

// Data whose table "dispatch" loads as rows rows (rows even).
qvl_CUtilPtr<qvl_CUtilSnkChunk> Table(int rows) {
    std::vector<ChunkBuilder> entries;
    entries.reserve(std::size_t(rows / 2));
    for (int i = 0; i < rows / 2; ++i) {
        const std::string cmd = Name("cmd_", i), a = Name("target_a_", i), b = Name("target_b_", i);
        ChunkBuilder e;
        e.Str("cmds", {cmd.c_str()}).Str("targets", {a.c_str(), b.c_str()});
        if (i % 2) e.Str("newcmd", {"renamed"});
        entries.push_back(e);
    }
    return ChunkBuilder().Subs("dispatch", entries).Build();
}

// A "prop_dispatch" component with its windows in a frame, and its grid.
struct Editor {
    Editor() {
        prop = new qvl_CGuiActorPropDispatch();
        prop->PropInit(&env, ChunkBuilder()
                                 .Str("help", {""})
                                 .Str("label", {"Dispatch"})
                                 .Str("field_path", {"dispatch"})
                                 .Build()
                                 .Get());
        frame = new qvl_test::TestFrame();
        prop->PropCreateWindow(frame->Panel(), frame->Sizer());
        prop->DepSetOwn(&owner);
        grid = frame->Find<qvl_CGuiActorDispatchGrid>();
        frame->Settle();
    }
    ~Editor() {
        delete frame;
        prop.Reset();
    }

    // One change of the first row's target, back and forth so that the merge
    // stays the same, reported as the toolkit reports an edited cell.
    void ToggleFirstTarget() {
        grid->SetCellValue(0, 1, targets[turn ^= 1]);
        wxGridEvent changed(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 0, 1);
        grid->ProcessWindowEvent(changed);
    }

    BenchEnv env;
    qvl_test::RecordingOwner owner;
    qvl_CUtilPtr<qvl_CGuiActorPropDispatch> prop;
    qvl_test::TestFrame* frame = nullptr;
    qvl_CGuiActorDispatchGrid* grid = nullptr;
    const wxString targets[2] = {"changed_target", "target_a_0"};
    int turn = 0;
};

void BM_DispatchLoad(benchmark::State& state) {
    const int rows = int(state.range(0));
    Editor editor;
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = Table(rows);
    // The first load rewrites the table in the grid's form, which is the
    // form it had already: every later load does the same work.
    for (auto _ : state) editor.prop->DepSetChunk(data.Get());
    if (editor.grid->GetNumberRows() != rows || !editor.owner.events.empty() ||
        data->FindField("dispatch")->m_chunks.GetCount() != rows / 2)
        state.SkipWithError("the load did not show every row and store the table silently");
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_DispatchLoad)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_GridFloor(benchmark::State& state) {
    const int rows = int(state.range(0));
    qvl_test::TestFrame frame;
    auto* grid = new wxGrid(frame.Panel(), wxID_ANY);
    grid->CreateGrid(0, 3);
    frame.Sizer()->Add(grid);
    frame.Settle();
    // The cells the module sets, as toolkit strings made beforehand.
    std::vector<wxString> cmds, targets;
    for (int i = 0; i < rows / 2; ++i) {
        cmds.push_back(Name("cmd_", i));
        targets.push_back(Name("target_a_", i));
        targets.push_back(Name("target_b_", i));
    }
    const wxString renamed("renamed");
    for (auto _ : state) {
        grid->BeginBatch();
        if (grid->GetNumberRows() > 0) grid->DeleteRows(0, grid->GetNumberRows());
        grid->AppendRows(rows);
        for (int row = 0; row < rows; ++row) {
            const int entry = row / 2;
            grid->SetCellValue(row, 0, cmds[std::size_t(entry)]);
            grid->SetCellValue(row, 1, targets[std::size_t(row)]);
            grid->SetCellValue(row, 2, entry % 2 ? renamed : wxString());
        }
        grid->EndBatch();
    }
    if (grid->GetNumberRows() != rows) state.SkipWithError("the floor did not make every row");
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_GridFloor)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DispatchStore(benchmark::State& state) {
    const int rows = int(state.range(0));
    Editor editor;
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = Table(rows);
    editor.prop->DepSetChunk(data.Get());
    for (auto _ : state) editor.ToggleFirstTarget();
    if (editor.owner.Count("modified") != int(state.iterations()) ||
        data->FindField("dispatch")->m_chunks.GetCount() != rows / 2)
        state.SkipWithError("each change did not store the table once");
    state.SetComplexityN(rows);
}
BENCHMARK(BM_DispatchStore)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// The same store with the caches emptied before each one (64 MB written
// between the stores, outside the timing): a table of 2,000 rows otherwise
// stays in the caches from one repetition to the next and one of 20,000
// does not, and that difference, not the work per row, is what the warm
// figures' ratio shows beyond ten.
void BM_DispatchStoreCold(benchmark::State& state) {
    const int rows = int(state.range(0));
    Editor editor;
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = Table(rows);
    editor.prop->DepSetChunk(data.Get());
    std::vector<char> other(std::size_t(64) << 20);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < other.size(); i += 64) other[i] = char(i + editor.turn);
        benchmark::ClobberMemory();
        state.ResumeTiming();
        editor.ToggleFirstTarget();
    }
    if (editor.owner.Count("modified") != int(state.iterations()))
        state.SkipWithError("each change did not store the table once");
    state.SetComplexityN(rows);
}
BENCHMARK(BM_DispatchStoreCold)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) { return qvl_bench::RunGuiBenchmarks(argc, argv); }
