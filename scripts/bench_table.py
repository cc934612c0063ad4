#!/usr/bin/env python3
"""Turns the JSON output of the bench_* programs into the performance table.

    scripts/bench_table.py RESULTS_DIR [--doc docs/performance.md] [--command TEXT]

RESULTS_DIR holds one <program>.json per benchmark program (Google Benchmark's
--benchmark_out, run with repetitions). Every figure is the median of the
repetitions; the spread is the coefficient of variation (standard deviation
over mean) of the same repetitions. A row whose benchmark is missing or
failed says "not measured" and the table is still printed.
"""
import argparse
import datetime
import json
import os
import platform
import re
import statistics
import subprocess
import sys

# Where each figure comes from: program (bench/<program>.cpp), benchmark name
# as registered (without the /real_time and /repeats suffixes), and what to
# read: "time" (real time) or a counter's name.
class Fig:
    def __init__(self, program, name, metric="time"):
        self.program, self.name, self.metric = program, name, metric


# Kinds of goal:
#   ratio  ours / anchor <= limit
#   growth large / small <= limit (the anchor is linear growth)
#   extra  large - small <= limit, in the counter's unit (MiB)
#   below  ours <= limit, an absolute figure in seconds, shown against a fixed anchor
# A row with "evidence" has no goal: its figures explain the row before it.
ROWS = [
    dict(workload="`CollectCandidates`, 64 MiB resource file",
         anchor="simdjson On-Demand (AVX2), same content as compact JSON, values checked",
         kind="ratio", limit=0.5,
         ours=Fig("collect_bench", "BM_Collect/64"),
         theirs=Fig("collect_bench", "BM_CollectSimdjson/64")),
    dict(workload="`CollectCandidates`, 64 MiB resource file",
         anchor="floor: `read` in the same 64 KiB blocks + one `memchr` pass over every byte",
         kind="ratio", limit=8.0,
         ours=Fig("collect_bench", "BM_Collect/64"),
         theirs=Fig("collect_bench", "BM_CollectFloorReadPass/64")),
    dict(workload="`CollectCandidates`, 64 MiB resource file",
         anchor="RapidJSON SAX, compact JSON in memory, in situ, UTF-8 checked, SSE2, values checked",
         kind="ratio", limit=1.0,
         ours=Fig("collect_bench", "BM_Collect/64"),
         theirs=Fig("collect_bench", "BM_CollectRapidJson/64")),
    dict(workload="the collector's walk alone over the same file's tokens from memory, through the reader's interface",
         anchor="floor: `read` + one `memchr` pass",
         kind="ratio", limit=8.0,
         evidence="the walk's calls through the reader's interface, before a byte is read; "
                  "not a bound, it goes through the same interface",
         ours=Fig("collect_bench", "BM_CollectWalkReplay/64"),
         theirs=Fig("collect_bench", "BM_CollectFloorReadPass/64")),
    dict(workload="`CollectCandidates` working memory beyond the result, 8 vs 512 MiB file",
         anchor="constant",
         kind="extra", limit=1.0, unit="MiB",
         small=Fig("collect_bench", "BM_CollectPeakMemory/8", "work_MiB"),
         large=Fig("collect_bench", "BM_CollectPeakMemory/512", "work_MiB"),
         sizes=("8 MiB", "512 MiB")),
    dict(workload="`SortHeap`, 1,000,000 random strings",
         anchor="`std::make_heap` + `std::sort_heap`, same strings",
         kind="ratio", limit=1.05,
         ours=Fig("util_array_bench", "BM_SortHeap"),
         theirs=Fig("util_array_bench", "BM_SortHeapAnchorStdHeap")),
    dict(workload="`SortHeap`, 1,000,000 random strings",
         anchor="`std::sort` (introsort), same strings",
         kind="ratio", limit=1.0,
         evidence="the heap sort is the fixed algorithm; this is what it costs",
         ours=Fig("util_array_bench", "BM_SortHeap"),
         theirs=Fig("util_array_bench", "BM_SortStdSort")),
    dict(workload="`InsertBack` x 1,000,000",
         anchor="`std::vector<qvl_CUtilStr>::push_back`",
         kind="ratio", limit=1.2,
         ours=Fig("util_array_bench", "BM_InsertBack"),
         theirs=Fig("util_array_bench", "BM_InsertBackAnchorStdVector"),
         paired=Fig("util_array_bench", "BM_InsertBackPaired", "ratio")),
    dict(workload="dispatch `DepSetChunk`, 20,000 rows",
         anchor="floor: a virtual `wxGridTableBase` over the rows found in the chunk, same grid size",
         kind="ratio", limit=3.0,
         ours=Fig("prop_dispatch_bench", "BM_DispatchLoad/20000"),
         theirs=Fig("prop_dispatch_bench", "BM_GridFloor/20000"),
         paired=Fig("prop_dispatch_bench", "BM_LoadPaired/20000", "ratio")),
    dict(workload="dispatch `DepSetChunk`, 20,000 rows",
         anchor="`wxGrid` string table, batch `AppendRows` + `SetCellValue` (the former anchor)",
         kind="ratio", limit=2.0, evidence="what the toolkit's own table would cost for the same rows",
         ours=Fig("prop_dispatch_bench", "BM_DispatchLoad/20000"),
         theirs=Fig("prop_dispatch_bench", "BM_GridStringTable/20000")),
    dict(workload="dispatch `DepSetChunk`, 20,000 vs 200,000 rows",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         small=Fig("prop_dispatch_bench", "BM_DispatchLoad/20000"),
         large=Fig("prop_dispatch_bench", "BM_DispatchLoad/200000"),
         sizes=("20,000", "200,000")),
    dict(workload="dispatch `DepSetChunk`, 200,000 rows against 20,000, paired",
         anchor="the 20,000 rows' load (linear: 10 times it)",
         kind="ratio", limit=12.0,
         evidence="the same warm growth with both loads in every iteration, in turn: the machine's other work slows both alike",
         ours=Fig("prop_dispatch_bench", "BM_DispatchLoad/200000"),
         theirs=Fig("prop_dispatch_bench", "BM_DispatchLoad/20000"),
         paired=Fig("prop_dispatch_bench", "BM_DispatchLoadGrowthPaired", "ratio")),
    dict(workload="the floor's load, 20,000 vs 200,000 rows",
         anchor="linear (10x)",
         kind="growth", limit=12.0, evidence="the same chunk's rows found and shown: the data tree's own growth",
         small=Fig("prop_dispatch_bench", "BM_GridFloor/20000"),
         large=Fig("prop_dispatch_bench", "BM_GridFloor/200000"),
         sizes=("20,000", "200,000")),
    dict(workload="dispatch store after one cell change, 2,000 vs 20,000 rows",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         small=Fig("prop_dispatch_bench", "BM_DispatchStore/2000"),
         large=Fig("prop_dispatch_bench", "BM_DispatchStore/20000"),
         sizes=("2,000", "20,000")),
    dict(workload="dispatch store after one cell change, 20,000 vs 200,000 rows",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         small=Fig("prop_dispatch_bench", "BM_DispatchStore/20000"),
         large=Fig("prop_dispatch_bench", "BM_DispatchStore/200000"),
         sizes=("20,000", "200,000")),
    dict(workload="dispatch store after one cell change, 200,000 rows against 20,000, paired",
         anchor="the 20,000 rows' store (linear: 10 times it)",
         kind="ratio", limit=12.0,
         evidence="the same warm growth with both stores in every iteration, in turn: the machine's other work slows both alike",
         ours=Fig("prop_dispatch_bench", "BM_DispatchStore/200000"),
         theirs=Fig("prop_dispatch_bench", "BM_DispatchStore/20000"),
         paired=Fig("prop_dispatch_bench", "BM_DispatchStoreGrowthPaired", "ratio")),
    dict(workload="the store's least reading of the data tree, 20,000 vs 200,000 rows",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         evidence="each entry's chain walked and its strings told by their bodies, no code of the module: the data tree's own growth",
         small=Fig("prop_dispatch_bench", "BM_StoreWalk/20000"),
         large=Fig("prop_dispatch_bench", "BM_StoreWalk/200000"),
         sizes=("20,000", "200,000")),
    dict(workload="the same walk over a copy of the tree laid out in the walk's order, 20,000 vs 200,000 rows",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         evidence="the data tree's growth when its objects lie in the order they are read: the row above is their layout in the heap",
         small=Fig("prop_dispatch_bench", "BM_StoreWalkPacked/20000"),
         large=Fig("prop_dispatch_bench", "BM_StoreWalkPacked/200000"),
         sizes=("20,000", "200,000")),
    dict(workload="dispatch store as above, caches emptied before each store",
         anchor="linear (10x)",
         kind="growth", limit=12.0, evidence="shows what of the row above is cache misses",
         small=Fig("prop_dispatch_bench", "BM_DispatchStoreCold/2000"),
         large=Fig("prop_dispatch_bench", "BM_DispatchStoreCold/20000"),
         sizes=("2,000", "20,000")),
    dict(workload="dispatch `DepSetChunk`, caches emptied before each load, 20,000 vs 200,000 rows",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         evidence="a load as a user meets it, not warm from the same load just before",
         small=Fig("prop_dispatch_bench", "BM_DispatchLoadCold/20000"),
         large=Fig("prop_dispatch_bench", "BM_DispatchLoadCold/200000"),
         sizes=("20,000", "200,000")),
    dict(workload="dispatch store after one cell change, caches emptied before each store, 20,000 vs 200,000 rows",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         evidence="a store as a user meets it, not warm from the same store just before",
         small=Fig("prop_dispatch_bench", "BM_DispatchStoreCold/20000"),
         large=Fig("prop_dispatch_bench", "BM_DispatchStoreCold/200000"),
         sizes=("20,000", "200,000")),
    dict(workload="reading as many lines as the walk's table covers, in order, 20,000 vs 200,000 rows",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         evidence="no data tree: the least memory work of reading that table, and how the caches let it grow once the table is larger than they are",
         small=Fig("prop_dispatch_bench", "BM_LineReadFloor/20000"),
         large=Fig("prop_dispatch_bench", "BM_LineReadFloor/200000"),
         sizes=("20,000", "200,000")),
    dict(workload="object list cut of every tenth entry, 100,000 vs 1,000,000",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         small=Fig("objarray_bench", "BM_ObjArrayCutEveryTenth/100000"),
         large=Fig("objarray_bench", "BM_ObjArrayCutEveryTenth/1000000"),
         sizes=("100,000", "1,000,000")),
    dict(workload="the same cut's data work alone (no list, no component), 100,000 vs 1,000,000",
         anchor="linear (10x)",
         kind="growth", limit=12.0, evidence="the cut's growth above 10x is this data work's: memory, not the list",
         small=Fig("objarray_bench", "BM_ObjArrayCutDataAlone/100000"),
         large=Fig("objarray_bench", "BM_ObjArrayCutDataAlone/1000000"),
         sizes=("100,000", "1,000,000")),
    dict(workload="object list cut of every tenth entry of 1,000,000",
         anchor="a fixed bound, 100 ms",
         kind="below", limit=0.100, fixed=0.100,
         ours=Fig("objarray_bench", "BM_ObjArrayCutEveryTenth/1000000")),
    dict(workload="object list cut of every tenth entry, 10,000 vs 100,000",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         small=Fig("objarray_bench", "BM_ObjArrayCutEveryTenth/10000"),
         large=Fig("objarray_bench", "BM_ObjArrayCutEveryTenth/100000"),
         sizes=("10,000", "100,000")),
    dict(workload="the toolkit's walk over the selected lines alone, 10,000 vs 100,000",
         anchor="linear (10x)",
         kind="growth", limit=12.0, evidence="what the cut costs when the selection mirror cannot answer",
         small=Fig("objarray_bench", "BM_ObjArraySelectionWalkEveryTenth/10000"),
         large=Fig("objarray_bench", "BM_ObjArraySelectionWalkEveryTenth/100000"),
         sizes=("10,000", "100,000")),
    dict(workload="the module's share: a cut of lines 0 to 999, 10,000 vs 100,000",
         anchor="linear (10x)",
         kind="growth", limit=12.0, evidence="the same 1,000 lines cut: what grows is the module's, within linear",
         small=Fig("objarray_bench", "BM_ObjArrayCutFirstThousand/10000"),
         large=Fig("objarray_bench", "BM_ObjArrayCutFirstThousand/100000"),
         sizes=("10,000", "100,000")),
    dict(workload="combo focus with 10,000 unchanged candidates",
         anchor="collector + sort alone",
         kind="ratio", limit=1.3,
         ours=Fig("obj_combo_bench", "BM_ComboFocusUnchanged"),
         theirs=Fig("obj_combo_bench", "BM_CollectAndSort"),
         paired=Fig("obj_combo_bench", "BM_ComboFocusPaired", "ratio")),
    dict(workload="combo first fill, 10,000 new candidates",
         anchor="collector + sort of them",
         kind="ratio", limit=2.0,
         ours=Fig("obj_combo_bench", "BM_ComboFocusFirstFill/10000"),
         theirs=Fig("obj_combo_bench", "BM_CollectAndSortOf/10000"),
         paired=Fig("obj_combo_bench", "BM_ComboFirstFillPaired/10000", "ratio")),
    dict(workload="GTK's list store alone, the same 10,000 names inserted, no widget",
         anchor="collector + sort of them",
         kind="ratio", limit=2.0,
         evidence="the toolkit's floor of any fill of the combo's list, beside the anchor",
         ours=Fig("obj_combo_bench", "BM_GtkStoreFill/10000"),
         theirs=Fig("obj_combo_bench", "BM_CollectAndSortOf/10000")),
    dict(workload="the floor of any fill of the combo's list, in pairs: the same collection and sort, "
                  "then the 10,000 names into GTK's list store, no widget",
         anchor="collector + sort of them",
         kind="ratio", limit=2.0,
         evidence="what the first fill's paired ratio can come down to with a wxComboBox over a GtkListStore",
         ours=Fig("obj_combo_bench", "BM_FloorFillPaired/10000/0"),
         theirs=Fig("obj_combo_bench", "BM_CollectAndSortOf/10000"),
         paired=Fig("obj_combo_bench", "BM_FloorFillPaired/10000/0", "ratio")),
    dict(workload="the floor of this combo's fill, in pairs: as above, and the store handed to a tree view "
                  "as its list-style drop-down takes it",
         anchor="collector + sort of them",
         kind="ratio", limit=2.0,
         evidence="what the first fill's paired ratio can come down to with this combo's drop-down",
         ours=Fig("obj_combo_bench", "BM_FloorFillPaired/10000/1"),
         theirs=Fig("obj_combo_bench", "BM_CollectAndSortOf/10000"),
         paired=Fig("obj_combo_bench", "BM_FloorFillPaired/10000/1", "ratio")),
    dict(workload="GTK's list store and a tree view taking it, as the combo's list-style drop-down does, "
                  "the same 10,000 names, no combo",
         anchor="collector + sort of them",
         kind="ratio", limit=2.0,
         evidence="the toolkit's floor of a fill of this combo, beside the anchor",
         ours=Fig("obj_combo_bench", "BM_GtkStoreListFill/10000"),
         theirs=Fig("obj_combo_bench", "BM_CollectAndSortOf/10000")),
    dict(workload="combo first fill, 1,000 vs 10,000 new candidates",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         small=Fig("obj_combo_bench", "BM_ComboFocusFirstFill/1000"),
         large=Fig("obj_combo_bench", "BM_ComboFocusFirstFill/10000"),
         sizes=("1,000", "10,000")),
    dict(workload="demo editor `Load`, 100,000 objects in 100 files",
         anchor="the same files listed, read and parsed by the text reader alone, objects counted",
         kind="ratio", limit=2.0,
         ours=Fig("editor_load_bench", "BM_EditorLoad/100000"),
         theirs=Fig("editor_load_bench", "BM_EditorLoadReadOnly/100000")),
    dict(workload="demo editor `Load`, 1,000,000 objects in 1,000 files",
         anchor="the same files listed, read and parsed by the text reader alone, objects counted",
         kind="ratio", limit=2.0,
         ours=Fig("editor_load_bench", "BM_EditorLoad/1000000"),
         theirs=Fig("editor_load_bench", "BM_EditorLoadReadOnly/1000000")),
    dict(workload="demo editor `Load`, 100,000 vs 1,000,000 objects",
         anchor="linear (10x)",
         kind="growth", limit=12.0,
         small=Fig("editor_load_bench", "BM_EditorLoad/100000"),
         large=Fig("editor_load_bench", "BM_EditorLoad/1000000"),
         sizes=("100,000", "1,000,000")),
    dict(workload="demo editor: start to first window on the sample project, whole process",
         anchor="a one-frame wxWidgets program started the same way",
         kind="ratio", limit=1.15,
         ours=Fig("editor_start_bench", "BM_EditorStart"),
         theirs=Fig("editor_start_bench", "BM_FirstFrameAnchor"),
         paired=Fig("editor_start_bench", "BM_EditorStartPaired", "ratio")),
    dict(workload="demo editor: start to the first window with the first object's panel built",
         anchor="a one-frame wxWidgets program started the same way",
         kind="ratio", limit=1.15,
         evidence="the window goes up before the panel is built; this is the start with the panel",
         ours=Fig("editor_start_bench", "BM_EditorStartWithPanel"),
         theirs=Fig("editor_start_bench", "BM_FirstFrameAnchor")),
    dict(workload="module scan: `dlopen`, entrance, supplier, three components made, "
                  "initialised, released, `dlclose`",
         anchor="a plug-in validator's scan limit, 100 ms",
         kind="below", limit=0.020, fixed=0.100,
         ours=Fig("module_scan_bench", "BM_ModuleScan")),
    dict(workload="module scan, whole process: started, toolkit started, one scan, ended",
         anchor="floor: the same program, linked against the same toolkit and host "
                "libraries, started, toolkit started, ended",
         kind="ratio", limit=1.0,
         evidence="the scan's share of what a validator waits for",
         ours=Fig("module_scan_bench", "BM_ProcessModuleScan"),
         theirs=Fig("module_scan_bench", "BM_ProcessToolkitStart"),
         paired=Fig("module_scan_bench", "BM_ProcessScanPaired", "ratio")),
]

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
SUFFIX = re.compile(r"/(real_time|manual_time|process_time|iterations:\d+|min_time:[^/]+|"
                    r"repeats:\d+|threads:\d+)$")


def BaseName(run_name):
    while True:
        stripped = SUFFIX.sub("", run_name)
        if stripped == run_name:
            return run_name
        run_name = stripped


def Load(path):
    """The program's JSON; a program stopped half-way leaves the closing brackets out."""
    try:
        with open(path) as f:
            text = f.read()
    except OSError:
        return None
    for tail in ("", "\n  ]\n}\n", "\n    }\n  ]\n}\n"):
        try:
            return json.loads(text + tail)
        except ValueError:
            pass
    return None


class Results:
    """The repetitions of every benchmark of every program."""

    def __init__(self, directory):
        self.runs = {}      # (program, name) -> list of run dicts
        self.errors = {}    # (program, name) -> message
        self.context = None
        self.programs = set()
        self.repetitions = set()
        for entry in sorted(os.listdir(directory)) if os.path.isdir(directory) else []:
            if not entry.endswith(".json"):
                continue
            program = entry[:-len(".json")]
            if program.startswith("bench_"):
                program = program[len("bench_"):]
            data = Load(os.path.join(directory, entry))
            if data is None:
                continue
            self.programs.add(program)
            self.context = self.context or data.get("context")
            for run in data.get("benchmarks", []):
                if run.get("run_type", "iteration") != "iteration":
                    continue
                key = (program, BaseName(run.get("run_name", run.get("name", ""))))
                if run.get("error_occurred"):
                    self.errors[key] = run.get("error_message", "failed")
                    continue
                self.runs.setdefault(key, []).append(run)
                if "repetitions" in run:
                    self.repetitions.add(int(run["repetitions"]))

    def Values(self, fig):
        """The figure's value in each repetition (seconds for times), or a reason why none."""
        key = (fig.program, fig.name)
        if key in self.errors:
            return None, "%s failed: %s" % (fig.name, self.errors[key])
        runs = self.runs.get(key)
        if not runs:
            if fig.program not in self.programs:
                return None, "bench_%s did not run" % fig.program
            return None, "no benchmark %s in bench_%s" % (fig.name, fig.program)
        values = []
        for run in runs:
            if fig.metric == "time":
                values.append(float(run["real_time"]) * UNIT_SECONDS[run.get("time_unit", "ns")])
            elif fig.metric in run:
                values.append(float(run[fig.metric]))
            else:
                return None, "%s has no counter %s" % (fig.name, fig.metric)
        return values, None


class Figure:
    def __init__(self, values):
        self.values = values
        self.median = statistics.median(values)
        mean = statistics.fmean(values)
        sd = statistics.stdev(values) if len(values) > 1 else 0.0
        self.cv = sd / mean if mean else 0.0


def Seconds(s):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if s >= scale:
            return "%s %s" % (Num(s / scale), unit)
    return "%s ns" % Num(s / 1e-9)


def Num(x):
    if x >= 100:
        return "%.0f" % x
    if x >= 10:
        return "%.1f" % x
    return "%.2f" % x


def Spread(fig):
    return "±%.1f%%" % (100 * fig.cv)


def Row(row, results):
    """The cells of one row: workload, ours, anchor, ratio, goal, met."""
    kind, limit = row["kind"], row["limit"]
    missing = []

    def Get(fig):
        values, why = results.Values(fig)
        if values is None:
            missing.append(why)
            return None
        return Figure(values)

    if kind == "ratio":
        ours, theirs = Get(row["ours"]), Get(row["theirs"])
        # A row may also time both in turn within each iteration, so that
        # the machine's other work slows both alike: its ratio is then that
        # benchmark's counter, the separate medians' shown beside it.
        paired = Get(row["paired"]) if "paired" in row else None
        goal = "ratio <= %g" % limit
        if missing:
            return [row["workload"], "not measured", row["anchor"], "", goal, ""], missing
        separate = ours.median / theirs.median
        ratio = paired.median if paired else separate
        shown = "%.2f" % ratio
        if paired:
            shown += " in pairs %s (separate medians: %.2f)" % (Spread(paired), separate)
        return [row["workload"], "%s %s" % (Seconds(ours.median), Spread(ours)),
                "%s: %s %s" % (row["anchor"], Seconds(theirs.median), Spread(theirs)),
                shown, goal, Met(ratio <= limit)], []
    if kind == "growth":
        small, large = Get(row["small"]), Get(row["large"])
        goal = "growth <= %gx" % limit
        if missing:
            return [row["workload"], "not measured", row["anchor"], "", goal, ""], missing
        growth = large.median / small.median
        return [row["workload"],
                "%s: %s %s; %s: %s %s" % (row["sizes"][0], Seconds(small.median), Spread(small),
                                          row["sizes"][1], Seconds(large.median), Spread(large)),
                row["anchor"], "%.1fx" % growth, goal, Met(growth <= limit)], []
    if kind == "extra":
        small, large = Get(row["small"]), Get(row["large"])
        unit = row["unit"]
        goal = "growth <= %g %s beyond the result" % (limit, unit)
        if missing:
            return [row["workload"], "not measured", row["anchor"], "", goal, ""], missing
        extra = round(large.median - small.median, 2) + 0.0  # no "-0.00"
        return [row["workload"],
                "beyond the result: %s file %.2f %s; %s file %.2f %s" % (
                    row["sizes"][0], small.median, unit, row["sizes"][1], large.median, unit),
                row["anchor"], "%+.2f %s" % (extra, unit), goal, Met(extra <= limit)], []
    if kind == "below":
        ours = Get(row["ours"])
        goal = "<= %g ms" % (limit * 1e3)
        if missing:
            return [row["workload"], "not measured", row["anchor"], "", goal, ""], missing
        return [row["workload"], "%s %s" % (Seconds(ours.median), Spread(ours)), row["anchor"],
                "%.3f" % (ours.median / row["fixed"]), goal, Met(ours.median <= limit)], []
    raise ValueError("unknown kind " + kind)


def Met(ok):
    return "yes" if ok else "**no**"


def Machine(results, build_dir):
    """One paragraph describing where the figures were taken."""
    cpu = platform.processor() or "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    mem = ""
    try:
        with open("/proc/meminfo") as f:
            for line in f:
                if line.startswith("MemTotal"):
                    mem = "%.0f GiB RAM" % (int(line.split()[1]) / 1024 / 1024)
                    break
    except OSError:
        pass
    compiler = ""
    cache = os.path.join(build_dir, "CMakeCache.txt") if build_dir else ""
    if cache and os.path.exists(cache):
        with open(cache) as f:
            for line in f:
                if line.startswith("CMAKE_CXX_COMPILER:"):
                    path = line.split("=", 1)[1].strip()
                    try:
                        compiler = subprocess.run([path, "--version"], capture_output=True,
                                                  text=True).stdout.splitlines()[0]
                    except (OSError, IndexError):
                        compiler = path
    try:
        wx = subprocess.run(["wx-config", "--version-full"], capture_output=True,
                            text=True).stdout.strip()
    except OSError:
        wx = ""
    ctx = results.context or {}
    parts = ["%s, %d logical CPUs" % (cpu, os.cpu_count() or 0)]
    if mem:
        parts.append(mem)
    parts.append("%s %s" % (platform.system(), platform.release()))
    if compiler:
        parts.append(compiler)
    if wx:
        parts.append("wxWidgets %s" % wx)
    if ctx.get("load_avg"):
        parts.append("load average at start %s" % ", ".join("%.1f" % x for x in ctx["load_avg"]))
    return "; ".join(parts)


def Table(results, build_dir, command):
    header = ["Workload", "Ours", "Anchor, same run", "Ratio", "Goal", "Met"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    notes = []
    sources = []
    for number, row in enumerate(ROWS, 1):
        cells, missing = Row(row, results)
        if "evidence" in row:  # figures that explain a row, with no goal of their own
            cells[4], cells[5] = "none: %s" % row["evidence"], "-"
        lines.append("| " + " | ".join(cells) + " |")
        for why in sorted(set(missing)):
            notes.append("- %s: not measured (%s)." % (row["workload"], why))
        figs = [row[k] for k in ("ours", "theirs", "paired", "small", "large") if k in row]
        sources.append("%d. %s" % (number, "; ".join(
            "`bench_%s` %s%s" % (f.program, f.name, "" if f.metric == "time" else " (" + f.metric + ")")
            for f in figs)))
    reps = ", ".join(str(r) for r in sorted(results.repetitions)) or "?"
    stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    intro = [
        "Printed by `%s` on %s." % (command, stamp),
        "",
        "Machine: %s." % Machine(results, build_dir),
        "",
        "Each figure is the median of %s repetitions (Google Benchmark, Release build, "
        "repetitions of all benchmarks of a program interleaved at random); ± is the "
        "spread of those repetitions, their standard deviation over their mean. "
        "Times are wall-clock." % reps,
        "",
    ]
    tail = [""] + notes if notes else []
    tail += ["", "The rows' benchmarks, in order:", ""] + sources
    return "\n".join(intro + lines + tail) + "\n"


def WriteDoc(path, text, section="table"):
    """Puts text between the file's markers of one section, keeping the rest."""
    begin, end = "<!-- section: %s -->" % section, "<!-- end: %s -->" % section
    with open(path) as f:
        doc = f.read()
    start, stop = doc.find(begin), doc.find(end)
    if start < 0 or stop < start:
        sys.exit("%s: no %s ... %s markers" % (path, begin, end))
    doc = doc[:start + len(begin)] + "\n" + text + doc[stop:]
    with open(path, "w") as f:
        f.write(doc)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results", help="folder of <program>.json files")
    parser.add_argument("--doc", help="write the table into this file between its table markers")
    parser.add_argument("--build-dir", help="the build folder, for the compiler's name")
    parser.add_argument("--command", default="scripts/bench", help="the command named in the text")
    args = parser.parse_args()
    results = Results(args.results)
    text = Table(results, args.build_dir, args.command)
    sys.stdout.write(text)
    if args.doc:
        WriteDoc(args.doc, text)


if __name__ == "__main__":
    main()
