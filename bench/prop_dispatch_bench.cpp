// The dispatch grid of "prop_dispatch" with large tables, on a real window
// (run under an X server: xvfb-run).
//
// BM_DispatchLoad/N: DepSetChunk through the component of a table that
//   loads as N rows (N/2 entries of one command and two targets, every other
//   one with a new command), including the silent store that every load of
//   a non-empty table makes.
// BM_GridFloor/N: no code of the module. The least work for showing the
//   same rows: the rows of the same chunk found (pointers at their strings)
//   behind a virtual wxGridTableBase, shown in one batch in a wxGrid of our
//   grid's size; its row count is checked against ours. The load should
//   stay within three times this.
// BM_LoadPaired/N: BM_DispatchLoad and BM_GridFloor in every iteration, in
//   turn and each first every other time, so that the machine's other work
//   slows both alike; its counter "ratio" is ours against the floor.
// BM_GridStringTable/N: the former anchor, a toolkit string table filled
//   with a copy of every cell's text.
// BM_DispatchStore/N: one cell change on a grid of N rows, as the toolkit
//   reports it (wxEVT_GRID_CELL_CHANGED): the whole table rewritten from the
//   rows, merged, and both notifications. Should grow no faster than the
//   rows (10 times the rows: at most 12 times).
// BM_DispatchLoadCold/N, BM_DispatchStoreCold/N: the load and the store with
//   the caches emptied before each one, as a user meets them (a load is not
//   warm from the same load just before): the share of the warm growth that
//   is the caches'.
// BM_DispatchLoadGrowthPaired, BM_DispatchStoreGrowthPaired: the warm load
//   (the store after one cell change) of 20,000 and of 200,000 rows, each
//   on a component of its own, in turn in every iteration and each first
//   every other time; each turn first does one untimed load (store), so
//   that its table is as warm as in BM_DispatchLoad (BM_DispatchStore),
//   then times ten of 20,000 rows or one of 200,000. Counter "ratio": the
//   200,000 rows' time over the 20,000 rows' per load, the growth of the
//   separate benchmarks measured while the machine's other work slows both
//   alike (the separate benchmarks run seconds apart).
// BM_StoreWalk/N: no code of the module. What the store must read of the
//   data tree at least to learn that it may keep every entry: each entry's
//   and field's type, count, info and name, and each string's body against
//   the rows' (a flat list made beforehand). Not an anchor of the store's
//   work: it shows how the reading alone grows with the table. Its counters
//   say where the reads lie (see TreeLayout).
// BM_LineReadFloor/N: no code of the module, no data tree. As many 64-byte
//   lines as BM_StoreWalk's table covers (all the distinct lines of the
//   objects the walk reads, counted from their addresses), lying one after
//   another in one block, read warm, a word of each, in order: the least
//   memory work any reading of that table can do, and how the machine's
//   caches let it grow with the table.
// BM_StoreWalkPacked/N: the same walk over a copy of the same tree whose
//   objects were allocated one after another in the walk's order, in one
//   arena (through the host's allocation hooks): how the reading would grow
//   were the tree laid out in the order it is read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include <wx/grid.h>

#include "bench_support.h"
#include "chunk_util.h"
#include "gui_actor_dispatch_grid.h"
#include "gui_actor_dispatch_prop.h"
#include "gui_test.h"
#include "quorvel/gui_interf.h"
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

// A component showing a table of rows rows, loaded once.
struct Loaded {
    explicit Loaded(int rows) : rows(rows), data(Table(rows)) {
        editor.prop->DepSetChunk(data.Get());
    }
    int rows;
    Editor editor;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> data;
};

// The paired growth (see the top): times runs of work on small and on
// large in turn, one untimed run of it first, ten timed runs on small
// (one on large); "ratio" is large's time over small's per run.
template <typename Work>
void RunGrowthPaired(benchmark::State& state, Loaded& small, Loaded& large, Work work) {
    using Clock = std::chrono::steady_clock;
    constexpr int kSmallRuns = 10;
    Clock::duration smallTime{}, largeTime{};
    bool smallFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool isSmall = (turn == 0) == smallFirst;
            Loaded& table = isSmall ? small : large;
            work(table);
            const Clock::time_point start = Clock::now();
            for (int run = 0; run < (isSmall ? kSmallRuns : 1); ++run) work(table);
            (isSmall ? smallTime : largeTime) += Clock::now() - start;
        }
        smallFirst = !smallFirst;
    }
    state.counters["ratio"] = double(largeTime.count()) * kSmallRuns / double(smallTime.count());
}

// Empties the caches between timed runs: 64 MB written, twice the shared
// cache, outside the timing.
class CacheEmptier {
public:
    void Empty(benchmark::State& state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < m_other.size(); i += 64) m_other[i] = char(i + ++m_turn);
        benchmark::ClobberMemory();
        state.ResumeTiming();
    }

private:
    std::vector<char> m_other = std::vector<char>(std::size_t(64) << 20);
    int m_turn = 0;
};

// Every load showed all rows and stored the table without a word.
void CheckLoads(benchmark::State& state, Editor& editor,
                const qvl_CUtilPtr<qvl_CUtilSnkChunk>& data, int rows) {
    if (editor.grid->GetNumberRows() != rows || !editor.owner.events.empty() ||
        data->FindField("dispatch")->m_chunks.GetCount() != rows / 2)
        state.SkipWithError("the load did not show every row and store the table silently");
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_DispatchLoad(benchmark::State& state) {
    const int rows = int(state.range(0));
    Editor editor;
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = Table(rows);
    // The first load rewrites the table in the grid's form, which is the
    // form it had already: every later load does the same work.
    for (auto _ : state) editor.prop->DepSetChunk(data.Get());
    CheckLoads(state, editor, data, rows);
}
BENCHMARK(BM_DispatchLoad)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_DispatchLoadGrowthPaired(benchmark::State& state) {
    Loaded small(20000), large(200000);
    RunGrowthPaired(state, small, large,
                    [](Loaded& table) { table.editor.prop->DepSetChunk(table.data.Get()); });
    for (Loaded* table : {&small, &large}) {
        if (table->editor.grid->GetNumberRows() != table->rows ||
            !table->editor.owner.events.empty() ||
            table->data->FindField("dispatch")->m_chunks.GetCount() != table->rows / 2)
            state.SkipWithError("the loads did not show every row and store the table silently");
    }
}
BENCHMARK(BM_DispatchLoadGrowthPaired)->Unit(benchmark::kMillisecond)->UseRealTime();

// BM_DispatchLoad with the caches emptied before each load.
void BM_DispatchLoadCold(benchmark::State& state) {
    const int rows = int(state.range(0));
    Editor editor;
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = Table(rows);
    // The first load, which rewrites the table in the grid's form, is not
    // timed: every later one does the same work.
    editor.prop->DepSetChunk(data.Get());
    CacheEmptier caches;
    for (auto _ : state) {
        caches.Empty(state);
        editor.prop->DepSetChunk(data.Get());
    }
    CheckLoads(state, editor, data, rows);
}
BENCHMARK(BM_DispatchLoadCold)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The rows found in a chunk's dispatch table, each pointing at its three
// strings inside the chunk, behind a virtual table: the least a grid that
// shows them must do. Texts are made as cells come into view, as ours are.
class FloorTable : public wxGridTableBase {
public:
    struct Row {
        const qvl_CUtilStr* cmd;
        const qvl_CUtilStr* target;  // null: none
        const qvl_CUtilStr* newcmd;  // null: none
    };

    int GetNumberRows() override { return int(m_rows.size()); }
    int GetNumberCols() override { return 3; }
    wxString GetValue(int row, int col) override {
        const Row& r = m_rows[std::size_t(row)];
        const qvl_CUtilStr* s = col == 0 ? r.cmd : col == 1 ? r.target : r.newcmd;
        return s ? qvl_GuiInterfWxStrOfEngStr(*s) : wxString();
    }
    void SetValue(int, int, const wxString&) override {}

    // Finds the rows of the table in chunk: one per command and target of
    // each entry (one per command when it has no targets).
    void Load(qvl_CUtilSnkChunk* chunk) {
        const int old = int(m_rows.size());
        m_rows.clear();
        if (old > 0) Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, old);
        const qvl_CUtilSnkField* table = chunk->FindField("dispatch");
        for (int32_t i = 0; table && i < table->m_chunks.GetCount(); ++i) {
            const qvl_CUtilSnkChunk* e = table->ChunkAt(i);
            const qvl_CUtilSnkField* cmds = e->FindField("cmds");
            const qvl_CUtilSnkField* targets = e->FindField("targets");
            const qvl_CUtilSnkField* newcmd = e->FindField("newcmd");
            const qvl_CUtilStr* n =
                newcmd && newcmd->m_strs.GetCount() == 1 ? &newcmd->m_strs.RefAt(0) : nullptr;
            for (int32_t c = 0; cmds && c < cmds->m_strs.GetCount(); ++c) {
                const qvl_CUtilStr* cmd = &cmds->m_strs.RefAt(c);
                const int32_t nt = targets ? targets->m_strs.GetCount() : 0;
                if (nt == 0) m_rows.push_back({cmd, nullptr, n});
                for (int32_t t = 0; t < nt; ++t)
                    m_rows.push_back({cmd, &targets->m_strs.RefAt(t), n});
            }
        }
        Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, int(m_rows.size()), -1);
    }

private:
    void Notify(int id, int a, int b) {
        wxGridTableMessage msg(this, id, a, b);
        GetView()->ProcessTableMessage(msg);
    }

    std::vector<Row> m_rows;
};

// The floor's grid: the virtual table in a grid of our grid's size, shown.
struct FloorGrid {
    wxGrid* grid;
    FloorTable* table = new FloorTable();
    FloorGrid(qvl_test::TestFrame& frame, wxSize size)
        : grid(new wxGrid(frame.Panel(), wxID_ANY, wxDefaultPosition, size)) {
        grid->SetTable(table, true, wxGrid::wxGridSelectRows);
        grid->SetMinSize(size);
        frame.Sizer()->Add(grid);
        frame.Settle();
    }
    void Load(qvl_CUtilSnkChunk* chunk) {
        grid->BeginBatch();
        table->Load(chunk);
        grid->EndBatch();
    }
};

// The floor of BM_DispatchLoad: the same chunk's rows found and shown, in a
// grid of the size ours has, in one batch; no code of the module.
void BM_GridFloor(benchmark::State& state) {
    const int rows = int(state.range(0));
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = Table(rows);
    // Ours, once, outside the timing: the row count and the size to match.
    int ourRows = 0;
    wxSize ourSize;
    {
        Editor editor;
        editor.prop->DepSetChunk(data.Get());
        ourRows = editor.grid->GetNumberRows();
        ourSize = editor.grid->GetSize();
    }
    qvl_test::TestFrame frame;
    FloorGrid floor(frame, ourSize);
    wxGrid* grid = floor.grid;
    for (auto _ : state) {
        floor.Load(data.Get());
    }
    if (grid->GetNumberRows() != rows || ourRows != rows || grid->GetSize() != ourSize)
        state.SkipWithError("the floor did not find and show the rows ours shows");
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_GridFloor)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_LoadPaired(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int rows = int(state.range(0));
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = Table(rows);
    Editor editor;
    editor.prop->DepSetChunk(data.Get());
    qvl_test::TestFrame frame;
    const wxSize ourSize = editor.grid->GetSize();
    FloorGrid floor(frame, ourSize);
    wxGrid* grid = floor.grid;
    Clock::duration ours{}, floorTime{};
    bool oursFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool isOurs = (turn == 0) == oursFirst;
            const Clock::time_point start = Clock::now();
            if (isOurs) {
                editor.prop->DepSetChunk(data.Get());
            } else {
                floor.Load(data.Get());
            }
            (isOurs ? ours : floorTime) += Clock::now() - start;
        }
        oursFirst = !oursFirst;
    }
    if (editor.grid->GetNumberRows() != rows || grid->GetNumberRows() != rows ||
        grid->GetSize() != ourSize || !editor.owner.events.empty())
        state.SkipWithError("the two loads did not show the same rows");
    state.counters["ratio"] = double(ours.count()) / double(floorTime.count());
}
BENCHMARK(BM_LoadPaired)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The former floor, kept for comparison: a toolkit string table set eagerly
// with every cell's text (60,000 copies for 20,000 rows).
void BM_GridStringTable(benchmark::State& state) {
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
BENCHMARK(BM_GridStringTable)->Arg(20000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_DispatchStore)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_DispatchStoreGrowthPaired(benchmark::State& state) {
    Loaded small(20000), large(200000);
    RunGrowthPaired(state, small, large, [](Loaded& table) { table.editor.ToggleFirstTarget(); });
    for (Loaded* table : {&small, &large}) {
        // Each turn stores once more than it times: eleven or two.
        const int stores = int(state.iterations()) * (table == &small ? 11 : 2);
        if (table->editor.owner.Count("modified") != stores ||
            table->data->FindField("dispatch")->m_chunks.GetCount() != table->rows / 2)
            state.SkipWithError("each change did not store the table once");
    }
}
BENCHMARK(BM_DispatchStoreGrowthPaired)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same store with the caches emptied before each one: a table of 2,000
// rows otherwise stays in the caches from one repetition to the next and
// one of 20,000 does not, and that difference, not the work per row, is
// what the warm figures' ratio shows beyond ten.
void BM_DispatchStoreCold(benchmark::State& state) {
    const int rows = int(state.range(0));
    Editor editor;
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = Table(rows);
    editor.prop->DepSetChunk(data.Get());
    CacheEmptier caches;
    for (auto _ : state) {
        caches.Empty(state);
        editor.ToggleFirstTarget();
    }
    if (editor.owner.Count("modified") != int(state.iterations()))
        state.SkipWithError("each change did not store the table once");
    state.SetComplexityN(rows);
}
BENCHMARK(BM_DispatchStoreCold)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Whether field is a plain field of that name, held once, without info or
// chunk values.
bool PlainField(const qvl_CUtilSnkField* f, const char* name) {
    return f && typeid(*f) == typeid(qvl_CUtilSnkField) && f->RefGetCount() == 1 &&
           f->m_info.IsEmpty() && f->m_chunks.GetCount() == 0 && f->m_name.Compare(name) == 0;
}

// The rows' strings in order, three a row, as the grid's rows hold them.
std::vector<const qvl_CUtilStrEntry*> CellsOf(const qvl_CUtilSnkField* table) {
    std::vector<const qvl_CUtilStrEntry*> cells;
    for (int32_t i = 0; i < table->m_chunks.GetCount(); ++i) {
        const qvl_CUtilSnkChunk* e = table->ChunkAt(i);
        const qvl_CUtilSnkField* newcmd = e->FieldCount() == 3 ? e->FieldAt(2) : nullptr;
        for (int32_t t = 0; t < e->FieldAt(1)->m_strs.GetCount(); ++t) {
            cells.push_back(e->FieldAt(0)->m_strs.RefAt(0).GetBody());
            cells.push_back(e->FieldAt(1)->m_strs.RefAt(t).GetBody());
            cells.push_back(newcmd ? newcmd->m_strs.RefAt(0).GetBody() : nullptr);
        }
    }
    return cells;
}

// The entries of table that hold just what cells (CellsOf) says, read as
// the store's keep check reads them.
int32_t SameEntries(const qvl_CUtilSnkField* table, const qvl_CUtilStrEntry* const* cell) {
    int32_t same = 0;
    for (int32_t i = 0; i < table->m_chunks.GetCount(); ++i) {
        const qvl_CUtilPtrBase* object = table->m_chunks.FetchAt(i);
        if (!object || typeid(*object) != typeid(qvl_CUtilSnkChunk)) continue;
        const auto* e = static_cast<const qvl_CUtilSnkChunk*>(object);
        const int32_t n = e->FieldCount();
        if (e->RefGetCount() != 1 || !e->m_info.IsEmpty() || n < 2 || n > 3) continue;
        const qvl_CUtilSnkField* cmds = e->FieldAt(0);
        const qvl_CUtilSnkField* targets = e->FieldAt(1);
        const qvl_CUtilSnkField* newcmd = n == 3 ? e->FieldAt(2) : nullptr;
        if (!PlainField(cmds, "cmds") || !PlainField(targets, "targets") ||
            (newcmd && !PlainField(newcmd, "newcmd")))
            continue;
        bool equal = cmds->m_strs.GetCount() == 1;
        for (int32_t t = 0; equal && t < targets->m_strs.GetCount(); ++t, cell += 3)
            equal = cell[0] == cmds->m_strs.RefAt(0).GetBody() &&
                    cell[1] == targets->m_strs.RefAt(t).GetBody() &&
                    cell[2] == (newcmd ? newcmd->m_strs.RefAt(0).GetBody() : nullptr);
        if (equal) ++same;
    }
    return same;
}

// Hands read each object of entry e the walk reads: its record, its list of
// fields, each field and the field's list of strings.
template <typename Read>
void ReadEntryObjects(const qvl_CUtilSnkChunk* e, Read& read) {
    read(e, sizeof(*e));
    read(e->m_fields.m_data, sizeof(void*) * std::size_t(e->FieldCount()));
    for (int32_t f = 0; f < e->FieldCount(); ++f) {
        const qvl_CUtilSnkField* field = e->FieldAt(f);
        read(field, sizeof(*field));
        if (field->m_strs.GetCount() > 0)
            read(field->m_strs.GetData(),
                 sizeof(qvl_CUtilStr) * std::size_t(field->m_strs.GetCount()));
    }
}

// Where the walk's reads lie. For each entry in the table's order, the
// objects SameEntries reads (the entry, its field list, each field, each
// field's string slots), as the 64-byte lines they cover. "lines": the
// distinct lines read an entry; "far": the share of steps from one object
// to the next that leave both the page (4 KiB) of the one before and the
// page after it, which the processor's prefetching does not follow;
// "span_MiB": from the lowest line read to the highest.
void CountLayout(benchmark::State& state, const qvl_CUtilSnkField* table) {
    std::vector<uintptr_t> reads;
    const auto read = [&reads](const void* p, std::size_t size) {
        const uintptr_t a = uintptr_t(p);
        for (uintptr_t line = a / 64; line <= (a + size - 1) / 64; ++line) reads.push_back(line);
    };
    std::size_t lines = 0;
    std::vector<uintptr_t> own;
    for (int32_t i = 0; i < table->m_chunks.GetCount(); ++i) {
        const qvl_CUtilSnkChunk* e = table->ChunkAt(i);
        const std::size_t first = reads.size();
        ReadEntryObjects(e, read);
        own.assign(reads.begin() + std::ptrdiff_t(first), reads.end());
        std::sort(own.begin(), own.end());
        lines += std::size_t(std::unique(own.begin(), own.end()) - own.begin());
    }
    std::size_t far = 0;
    for (std::size_t i = 1; i < reads.size(); ++i) {
        const uintptr_t from = reads[i - 1] * 64 / 4096, to = reads[i] * 64 / 4096;
        if (to != from && to != from + 1) ++far;
    }
    const auto [lo, hi] = std::minmax_element(reads.begin(), reads.end());
    state.counters["lines"] = double(lines) / double(table->m_chunks.GetCount());
    state.counters["far"] = double(far) / double(reads.size() - 1);
    state.counters["span_MiB"] = double((*hi - *lo) * 64) / double(1 << 20);
}

// The distinct 64-byte lines of the objects CountLayout reads of table.
std::size_t DistinctLines(const qvl_CUtilSnkField* table) {
    std::vector<uintptr_t> lines;
    const auto read = [&lines](const void* p, std::size_t size) {
        const uintptr_t a = uintptr_t(p);
        for (uintptr_t line = a / 64; line <= (a + size - 1) / 64; ++line) lines.push_back(line);
    };
    for (int32_t i = 0; i < table->m_chunks.GetCount(); ++i) {
        const qvl_CUtilSnkChunk* e = table->ChunkAt(i);
        ReadEntryObjects(e, read);
    }
    std::sort(lines.begin(), lines.end());
    return std::size_t(std::unique(lines.begin(), lines.end()) - lines.begin());
}

// Walks table over and over, checking that every one of its entries is the same.
void RunWalk(benchmark::State& state, const qvl_CUtilSnkField* table, int rows) {
    const std::vector<const qvl_CUtilStrEntry*> cells = CellsOf(table);
    int32_t same = 0;
    for (auto _ : state) {
        same = SameEntries(table, cells.data());
        benchmark::DoNotOptimize(same);
    }
    if (same != rows / 2) state.SkipWithError("the walk did not find every entry the same");
    CountLayout(state, table);
    state.SetItemsProcessed(state.iterations() * rows);
}

// The table of rows rows, loaded and stored once, as the store's table is.
qvl_CUtilPtr<qvl_CUtilSnkChunk> StoredTable(int rows) {
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = Table(rows);
    Editor editor;
    editor.prop->DepSetChunk(data.Get());
    return data;
}

void BM_StoreWalk(benchmark::State& state) {
    const int rows = int(state.range(0));
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = StoredTable(rows);
    RunWalk(state, data->FindField("dispatch"), rows);
}
BENCHMARK(BM_StoreWalk)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_LineReadFloor(benchmark::State& state) {
    const int rows = int(state.range(0));
    std::size_t lines = 0;
    {
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = StoredTable(rows);
        lines = DistinctLines(data->FindField("dispatch"));
    }
    // A word of each line is its number, so that the sum checks every read.
    constexpr std::size_t kWords = 64 / sizeof(uint64_t);
    std::vector<uint64_t> block(lines * kWords);
    for (std::size_t i = 0; i < lines; ++i) block[i * kWords] = i;
    uint64_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (std::size_t i = 0; i < block.size(); i += kWords) sum += block[i];
        benchmark::DoNotOptimize(sum);
    }
    if (sum != uint64_t(lines) * (lines - 1) / 2) state.SkipWithError("not every line was read");
    state.counters["MiB"] = double(lines * 64) / double(1 << 20);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_LineReadFloor)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// An arena the host's allocation hooks take from one object after another
// while it is installed; its objects are never freed one by one.
class PackedArena {
public:
    explicit PackedArena(std::size_t bytes) : m_bytes(bytes) { s_arena = this; }
    ~PackedArena() { s_arena = nullptr; }

    // Installs the arena as the host's allocator until the guard goes.
    struct Installed {
        Installed()
            : m_new(qvl_SysNewFunc),
              m_newArray(qvl_SysNewArrayFunc),
              m_delete(qvl_SysDeleteFunc),
              m_deleteArray(qvl_SysDeleteArrayFunc) {
            qvl_SysNewFunc = qvl_SysNewArrayFunc = &PackedArena::Take;
            qvl_SysDeleteFunc = qvl_SysDeleteArrayFunc = &PackedArena::Keep;
        }
        ~Installed() {
            qvl_SysNewFunc = m_new;
            qvl_SysNewArrayFunc = m_newArray;
            qvl_SysDeleteFunc = m_delete;
            qvl_SysDeleteArrayFunc = m_deleteArray;
        }
        void* (*m_new)(std::size_t);
        void* (*m_newArray)(std::size_t);
        void (*m_delete)(void*);
        void (*m_deleteArray)(void*);
    };

private:
    // Sixteen-byte steps, as malloc aligns; null once the arena is full.
    static void* Take(std::size_t size) {
        PackedArena& a = *s_arena;
        size = (size + 15) & ~std::size_t(15);
        if (a.m_used + size > a.m_bytes.size()) return nullptr;
        void* p = a.m_bytes.data() + a.m_used;
        a.m_used += size;
        return p;
    }
    static void Keep(void*) {}

    static PackedArena* s_arena;
    std::vector<unsigned char> m_bytes;
    std::size_t m_used = 0;
};
PackedArena* PackedArena::s_arena = nullptr;

void BM_StoreWalkPacked(benchmark::State& state) {
    const int rows = int(state.range(0));
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = StoredTable(rows);
    // 600 bytes an entry hold the copy: a chunk, its field list, its fields
    // and their string slots (the strings are shared, not copied).
    PackedArena arena(std::size_t(rows) * 300 + (std::size_t(1) << 20));
    qvl_CUtilPtr<qvl_CUtilSnkChunk> copy;
    {
        const PackedArena::Installed installed;
        copy = data->Clone();
    }
    RunWalk(state, copy->FindField("dispatch"), rows);
    // Let go while the arena is the allocator, as its objects came from it.
    const PackedArena::Installed installed;
    copy.Reset();
}
BENCHMARK(BM_StoreWalkPacked)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return qvl_bench::RunGuiBenchmarks(argc, argv); }
