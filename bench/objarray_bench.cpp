// Benchmarks of the object list of "prop_objarray" with many entries, each
// run through the component as the editor uses it (the commit that writes
// the field included). Runs under an X server (xvfb-run): the list is a real
// window.
//
//   BM_ObjArrayLoadList/100000          load 100,000 names into the list
//   BM_ObjArrayCutEveryTenth/10000      cut every tenth entry of 10,000
//   BM_ObjArrayCutEveryTenth/100000     the same of 100,000
//   BM_ObjArrayCutEveryTenth/1000000    the same of 1,000,000; the goal is at
//                                       most 12 times the /100000 figure, and
//                                       at most 100 ms
//   BM_ObjArrayPaste/10000              paste 10,000 names into 10,000
//   BM_ObjArrayMarkEntries/1000000      the marks of "mark_unknown" made anew
//                                       for 1,000,000 entries against as many
//                                       candidates (every other entry is none
//                                       of them, every tenth repeated): what
//                                       each change of a marked list costs
//   BM_ObjArrayMoveEveryTenthUp/10000   Move up ("reorder") of every tenth
//                                       entry of 10,000, lines 1, 11, 21 ...
//   BM_ObjArrayMoveEveryTenthUp/100000, /1000000  the same of more: one pass
//                                       over the entries, so about ten times
//                                       the figure for ten times the entries
//
// For explaining the cut's figures:
//   BM_ObjArrayCutDataAlone/...         the same cut's data work on plain
//                                       arrays: no list, no component
//   BM_ObjArrayCutFirstThousand/10000, /100000  a cut of lines 0 to 999
// and, no code of the module:
//   BM_ObjArraySelectionWalkEveryTenth   the toolkit's walk over the selected
//                                        lines, which a cut makes only when
//                                        the list's selection mirror cannot
//                                        answer
//   BM_ObjArrayPerEntryRemovalEveryTenth the same entries removed one RemoveAt
//                                        at a time, each shifting all later
//                                        entries, against the single pass
//
// The lines are selected with SetItemState, for which the toolkit sends a
// select event per line, as it does for Ctrl+click.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "chunk_util.h"
#include "gui_actor_marks.h"
#include "gui_actor_objarray_edit.h"
#include "gui_actor_objarray_list.h"
#include "gui_actor_objarray_prop.h"
#include "gui_test.h"
#include "quorvel/gui_util.h"
#include "recording_env.h"

namespace {

using qvl_test::ChunkBuilder;

// An environment whose clipboard keeps no call log, so that the figures are
// the module's and not the recording's.
class BenchEnv : public qvl_test::RecordingEnv {
public:
    void EnvClipClear() override { clip.clear(); }
    void EnvClipAppendStr(qvl_CGuiInterfDataStr* obj) override {
        ClipItem item;
        item.isStr = true;
        item.str = obj;
        clip.push_back(item);
    }
    void EnvClipGetStr(qvl_CUtilArray<qvl_CUtilStr>& strs) override {
        for (const ClipItem& item : clip) strs.InsertBack(item.str->GetStr());
    }
};

qvl_CUtilArray<qvl_CUtilStr> Names(int n, const char* prefix = "object_") {
    qvl_CUtilArray<qvl_CUtilStr> names;
    names.SetCapacity(n);
    for (int i = 0; i < n; ++i)
        names.InsertBack(qvl_CUtilStr((prefix + std::to_string(i)).c_str()));
    return names;
}

// A "prop_objarray" component with its windows in a frame, and its list.
struct Editor {
    // reorder: the description switches Move up and Move down on.
    explicit Editor(bool reorder = false) {
        prop = new qvl_CGuiActorPropObjArray();
        ChunkBuilder desc;
        desc.Str("help", {""})
            .Str("label", {"Targets"})
            .Str("field_path", {"targets"})
            .Str("select_field_path_actor", {"actor"})
            .Str("select_field_path_res", {"res"})
            .Str("select_field_name_collect", {"name"});
        if (reorder) desc.Str("reorder", {"true"});
        prop->PropInit(&env, desc.Build().Get());
        frame = new qvl_test::TestFrame();
        prop->PropCreateWindow(frame->Panel(), frame->Sizer());
        prop->DepSetOwn(&owner);
        data = ChunkBuilder().Build();
        prop->DepSetChunk(data.Get());
        list = frame->Find<qvl_CGuiActorObjArrayList>();
        frame->Settle();
    }
    ~Editor() {
        delete frame;
        prop.Reset();
    }

    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(list);
        list->ProcessWindowEvent(event);
    }
    // The field holds names and the list shows them, as after the editor
    // showed an object whose field holds them.
    void Show(const qvl_CUtilArray<qvl_CUtilStr>& names) {
        qvl_CUtilSnkField* field = data->FindField("targets");
        if (!field) {
            const qvl_CUtilPtr<qvl_CUtilSnkField> made(new qvl_CUtilSnkField("targets"));
            data->AddField(made.Get());
            field = made.Get();
        }
        field->m_strs = names;
        list->LoadList(names);
    }
    void SelectNone() { list->SetItemState(-1, 0, wxLIST_STATE_SELECTED); }
    void Select(long line) {
        list->SetItemState(line, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    BenchEnv env;
    qvl_test::RecordingOwner owner;
    qvl_CUtilPtr<qvl_CGuiActorPropObjArray> prop;
    qvl_test::TestFrame* frame = nullptr;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> data;
    qvl_CGuiActorObjArrayList* list = nullptr;
};

void BM_ObjArrayLoadList(benchmark::State& state) {
    Editor editor;
    const qvl_CUtilArray<qvl_CUtilStr> names = Names(int(state.range(0)));
    for (auto _ : state) editor.list->LoadList(names);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObjArrayLoadList)->Arg(100000)->Unit(benchmark::kMillisecond);

// Cuts the selected lines from a fresh load of n names, timing the cut only.
template <class SelectLines>
void CutSelected(benchmark::State& state, int n, long expectCut, SelectLines selectLines) {
    Editor editor;
    const qvl_CUtilArray<qvl_CUtilStr> names = Names(n);
    for (auto _ : state) {
        state.PauseTiming();
        editor.Show(names);
        editor.SelectNone();
        selectLines(editor);
        editor.owner.Clear();
        state.ResumeTiming();
        editor.Command(CtxCmdCut);
    }
    if (editor.list->GetEntries().GetCount() != n - expectCut ||
        editor.owner.Count("modified") != 1 || long(editor.env.clip.size()) != expectCut)
        state.SkipWithError("the cut did not take the selected entries with one notification");
    state.SetComplexityN(n);
}

void BM_ObjArrayCutEveryTenth(benchmark::State& state) {
    const int n = int(state.range(0));
    CutSelected(state, n, (n + 9) / 10, [n](Editor& editor) {
        for (long line = 0; line < n; line += 10) editor.Select(line);
    });
}
BENCHMARK(BM_ObjArrayCutEveryTenth)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The data work of the same cut with no list and no component: the lines
// found by one pass over a flag per entry (as the list's selection mirror
// does), the old clipboard objects released and one new object taking over
// each cut entry, the one-pass removal, and the kept names written into the
// field as the commit does. Setup (the entries, the field holding them,
// their flags and the clipboard left by the cut before) is outside the
// timing, as in BM_ObjArrayCutEveryTenth; the counts are checked. It shows
// how much of the cut's growth is memory's.
void BM_ObjArrayCutDataAlone(benchmark::State& state) {
    const int n = int(state.range(0));
    const int cut = (n + 9) / 10;
    const qvl_CUtilArray<qvl_CUtilStr> names = Names(n);
    qvl_CUtilArray<uint8_t> flags;
    flags.InsertEmptyAt(0, n);
    for (int line = 0; line < n; line += 10) flags.GetData()[line] = 1;
    BenchEnv env;
    qvl_CUtilArray<qvl_CUtilStr> entries;
    const qvl_CUtilPtr<qvl_CUtilSnkField> field(new qvl_CUtilSnkField("targets"));
    for (auto _ : state) {
        state.PauseTiming();
        entries = names;
        field->m_strs = names;
        state.ResumeTiming();
        env.EnvClipClear();
        qvl_CUtilArray<int32_t> lines;
        lines.SetCapacity(cut);
        for (int32_t line = 0; line < n; ++line)
            if (flags.RefAt(line)) lines.InsertBack(line);
        qvl_GuiActorObjArrayEdit::CheckLines(entries, lines);
        if (!qvl_GuiActorObjArrayEdit::AreAscending(lines)) state.SkipWithError("lines");
        {
            qvl_GuiActorObjArrayEdit::ClipObjs objs;
            qvl_GuiActorObjArrayEdit::TakeEntriesAt(entries, lines, objs);
            for (int32_t i = 0; i < objs.GetCount(); ++i) env.EnvClipAppendStr(objs.RefAt(i).Get());
        }
        qvl_GuiActorObjArrayEdit::RemoveLines(entries, lines);
        qvl_CUtilSnkAccess::SetStrArray(field.Get(), entries);
        benchmark::DoNotOptimize(field->m_strs.GetData());
    }
    if (field->m_strs.GetCount() != n - cut || long(env.clip.size()) != cut)
        state.SkipWithError("the data work did not take every tenth entry");
    state.SetComplexityN(n);
}
BENCHMARK(BM_ObjArrayCutDataAlone)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The module's own share of a cut: the same 1,000 selected lines whatever
// the length, so that the toolkit's walk costs the same at both lengths and
// what grows is the compaction, the copies and the commit of the field.
void BM_ObjArrayCutFirstThousand(benchmark::State& state) {
    CutSelected(state, int(state.range(0)), 1000, [](Editor& editor) {
        for (long line = 0; line < 1000; ++line) editor.Select(line);
    });
}
BENCHMARK(BM_ObjArrayCutFirstThousand)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The toolkit's share of a cut: the walk over the selection that the cut
// makes once (each line's state is a search through the selected lines).
void BM_ObjArraySelectionWalkEveryTenth(benchmark::State& state) {
    Editor editor;
    const int n = int(state.range(0));
    editor.list->LoadList(Names(n));
    editor.SelectNone();
    for (long line = 0; line < n; line += 10) editor.Select(line);
    for (auto _ : state) {
        long item = -1;
        long found = 0;
        while ((item = editor.list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) !=
               -1)
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ObjArraySelectionWalkEveryTenth)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_ObjArrayPerEntryRemovalEveryTenth(benchmark::State& state) {
    const int n = int(state.range(0));
    const qvl_CUtilArray<qvl_CUtilStr> names = Names(n);
    for (auto _ : state) {
        state.PauseTiming();
        qvl_CUtilArray<qvl_CUtilStr> entries = names;
        state.ResumeTiming();
        int removed = 0;
        for (int item = 0; item < n; item += 10, ++removed) entries.RemoveAt(item - removed, 1);
        benchmark::DoNotOptimize(entries.GetCount());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ObjArrayPerEntryRemovalEveryTenth)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_ObjArrayPaste(benchmark::State& state) {
    Editor editor;
    const qvl_CUtilArray<qvl_CUtilStr> base = Names(10000);
    const qvl_CUtilArray<qvl_CUtilStr> pasted = Names(int(state.range(0)), "pasted_");
    for (int32_t i = 0; i < pasted.GetCount(); ++i) {
        qvl_test::RecordingEnv::ClipItem item;
        item.isStr = true;
        item.str = new qvl_CGuiInterfDataStr(pasted.RefAt(i));
        editor.env.clip.push_back(item);
    }
    for (auto _ : state) {
        state.PauseTiming();
        editor.list->LoadList(base);
        editor.SelectNone();
        editor.Select(5000);
        state.ResumeTiming();
        editor.Command(CtxCmdPasteAfter);
    }
    if (editor.list->GetEntries().GetCount() != base.GetCount() + pasted.GetCount())
        state.SkipWithError("the paste did not insert every name");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObjArrayPaste)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ObjArrayMarkEntries(benchmark::State& state) {
    const int n = int(state.range(0));
    qvl_CGuiActorNameSet known;
    known.Assign(Names(n));
    qvl_CUtilArray<qvl_CUtilStr> entries;
    entries.SetCapacity(n);
    int32_t marked = 0;
    for (int i = 0; i < n; ++i) {
        // Every tenth entry repeats the one before it; of the others, every
        // other one is no candidate.
        if (i % 10 == 9) {
            entries.InsertBack(entries.RefAt(i - 1));
            continue;
        }
        entries.InsertBack(
            qvl_CUtilStr(((i % 2 ? "stray_" : "object_") + std::to_string(i)).c_str()));
    }
    qvl_CUtilArray<uint8_t> marks;
    for (auto _ : state) qvl_GuiActorMarks::MarkEntries(entries, known, marks);
    for (int32_t i = 0; i < marks.GetCount(); ++i) marked += marks.RefAt(i) != 0;
    // Odd lines are strays; the tenth line of each ten repeats a stray and so
    // does the one before it (both already odd-marked or now repeated).
    int32_t strays = 0;
    for (int i = 0; i < n; ++i) {
        const bool repeated = i % 10 == 9 || (i % 10 == 8 && i + 1 < n);
        if (i % 2 == 1 || repeated) ++strays;
    }
    if (marks.GetCount() != n || marked != strays)
        state.SkipWithError("the marks are not those of the entries");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObjArrayMarkEntries)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Move up of every tenth entry from line 1, timing the move only: each
// selected entry changes place with the one above it, the selection with it.
void BM_ObjArrayMoveEveryTenthUp(benchmark::State& state) {
    const int n = int(state.range(0));
    Editor editor(true);
    const qvl_CUtilArray<qvl_CUtilStr> names = Names(n);
    for (auto _ : state) {
        state.PauseTiming();
        editor.list->LoadList(names);
        editor.SelectNone();
        for (long line = 1; line < n; line += 10) editor.Select(line);
        editor.owner.Clear();
        state.ResumeTiming();
        editor.Command(100);
    }
    const qvl_CUtilArray<qvl_CUtilStr>& moved = editor.list->GetEntries();
    const bool right = moved.GetCount() == n && moved.RefAt(0) == names.RefAt(1) &&
                       moved.RefAt(1) == names.RefAt(0) &&
                       editor.list->GetSelectedItemCount() == (n + 8) / 10 &&
                       editor.list->GetItemState(0, wxLIST_STATE_SELECTED) != 0 &&
                       editor.owner.Count("modified") == 1;
    if (!right) state.SkipWithError("the move did not move the selected entries with one notice");
    state.SetComplexityN(n);
}
BENCHMARK(BM_ObjArrayMoveEveryTenthUp)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

int main(int argc, char** argv) { return qvl_bench::RunGuiBenchmarks(argc, argv); }
