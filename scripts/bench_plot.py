#!/usr/bin/env python3
"""Draws the scale curves: each workload that is measured at several sizes,
ours and its anchors against size on log-log axes, one PNG a curve (gnuplot).

    scripts/bench_plot.py RESULTS_DIR --images DIR [--doc docs/performance.md]

RESULTS_DIR is what scripts/bench_table.py reads. Every point is the median
of the repetitions. CURVES below names, for each curve and size, the
benchmark to read; a size whose benchmark is missing or failed is left out
and named in a note, and a curve with fewer than two sizes of ours measured
is not drawn. With --doc the curves, the figures behind them and the table
rows they belong to are written into the file between its curves markers.
"""
import argparse
import math
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_table import ROWS, Fig, Figure, Results, Seconds, WriteDoc  # noqa: E402


class Measured:
    """A series read from the benchmarks: pattern names the benchmark, with
    {} standing for the size's argument."""

    def __init__(self, label, program, pattern, metric="time"):
        self.label, self.program, self.pattern, self.metric = label, program, pattern, metric

    def Fig(self, size):
        return Fig(self.program, self.pattern.format(size), self.metric)


class Reference:
    """A series drawn from the first series' smallest measured point:
    "linear" grows as the size does, "constant" stays."""

    def __init__(self, label, shape):
        self.label, self.shape = label, shape


# One entry a curve. id names the image (docs/images/scale_<id>.png); sizes
# are the benchmarks' arguments, size_label how the axis reads them; the
# first series is ours, the others its anchors.
CURVES = [
    dict(id="collector_memory", title="CollectCandidates: working memory beyond the result",
         x="resource file (MiB)", metric_unit="MiB", sizes=[8, 64, 512],
         series=[Measured("ours: CollectCandidates", "collect_bench", "BM_CollectPeakMemory/{}",
                          "work_MiB"),
                 Reference("anchor: constant", "constant")]),
    dict(id="collector_time", title="CollectCandidates: time",
         x="resource file (MiB)", sizes=[8, 64],
         series=[Measured("ours: CollectCandidates", "collect_bench", "BM_Collect/{}"),
                 Measured("simdjson On-Demand, same content", "collect_bench",
                          "BM_CollectSimdjson/{}"),
                 Measured("floor: read + one pass over every byte", "collect_bench",
                          "BM_CollectFloorReadPass/{}"),
                 Reference("anchor: linear growth", "linear")]),
    dict(id="combo_fill", title="Combo first fill: new candidates",
         x="candidates", sizes=[1000, 10000],
         series=[Measured("ours: first focus, empty list filled", "obj_combo_bench",
                          "BM_ComboFocusFirstFill/{}"),
                 Measured("anchor: collector + sort of them", "obj_combo_bench",
                          "BM_CollectAndSortOf/{}"),
                 Reference("anchor: linear growth", "linear")]),
    dict(id="list_cut", title="Object list: cut of every tenth entry",
         x="entries", sizes=[10000, 100000, 1000000],
         series=[Measured("ours: cut", "objarray_bench", "BM_ObjArrayCutEveryTenth/{}"),
                 Reference("anchor: linear growth", "linear")]),
    dict(id="dispatch_load", title="Dispatch table: load (DepSetChunk)",
         x="rows", sizes=[20000, 200000],
         series=[Measured("ours: DepSetChunk", "prop_dispatch_bench", "BM_DispatchLoad/{}"),
                 Measured("ours: DepSetChunk, caches emptied before each", "prop_dispatch_bench",
                          "BM_DispatchLoadCold/{}"),
                 Measured("anchor: virtual wxGridTableBase", "prop_dispatch_bench",
                          "BM_GridFloor/{}"),
                 Reference("anchor: linear growth", "linear")]),
    dict(id="dispatch_store", title="Dispatch table: store after one cell change",
         x="rows", sizes=[2000, 20000, 200000],
         series=[Measured("ours: store", "prop_dispatch_bench", "BM_DispatchStore/{}"),
                 Measured("ours: store, caches emptied before each", "prop_dispatch_bench",
                          "BM_DispatchStoreCold/{}"),
                 Reference("anchor: linear growth", "linear")]),
    dict(id="editor_load", title="Demo editor: Load",
         x="objects", sizes=[100000, 1000000],
         series=[Measured("ours: Load", "editor_load_bench", "BM_EditorLoad/{}"),
                 Measured("anchor: files read and parsed alone", "editor_load_bench",
                          "BM_EditorLoadReadOnly/{}"),
                 Reference("anchor: linear growth", "linear")]),
]


def Size(n):
    return "{:,}".format(n)


class Curve:
    """The points of one curve: per series, size -> median, and the notes of
    what was not measured."""

    def __init__(self, plan, results):
        self.plan = plan
        self.points = []  # one dict a series, size -> value
        self.notes = []
        self.figs = []
        for series in plan["series"]:
            if isinstance(series, Reference):
                self.points.append(self.Reference(series))
                continue
            points, missing = {}, {}  # missing: why -> sizes
            for size in plan["sizes"]:
                fig = series.Fig(size)
                self.figs.append(fig)
                values, why = results.Values(fig)
                if values is None:
                    # One note for the sizes that miss for the same reason.
                    missing.setdefault(why.replace(fig.name, series.pattern.format("<size>")),
                                       []).append(Size(size))
                    continue
                median = Figure(values).median
                if median <= 0:  # a log axis has no place for it
                    self.notes.append("%s at %s: %g, left out of the log axes"
                                      % (series.label, Size(size), median))
                    continue
                points[size] = median
            for why, sizes in missing.items():
                self.notes.append("%s: not measured at %s (%s)" % (series.label, ", ".join(sizes), why))
            self.points.append(points)

    def Reference(self, series):
        ours = self.points[0] if self.points else {}
        if not ours:
            return {}
        x0 = min(ours)
        y0 = ours[x0]
        scale = (lambda x: x / x0) if series.shape == "linear" else (lambda x: 1.0)
        return {x: y0 * scale(x) for x in self.plan["sizes"]}

    def Drawable(self):
        return len(self.points[0]) >= 2

    def IsTime(self):
        return "metric_unit" not in self.plan

    def Unit(self):
        """The y axis' unit and the factor from the figures to it."""
        if not self.IsTime():
            return self.plan["metric_unit"], 1.0
        top = max((v for p in self.points for v in p.values()), default=0)
        return ("s", 1.0) if top >= 10 else ("ms", 1e3)

    def Shown(self, value):
        if value is None:
            return "not measured"
        return Seconds(value) if self.IsTime() else "%.2f %s" % (value, self.plan["metric_unit"])


# Ours first, then its anchors.
COLOURS = ["#7b2cbf", "#1b9e77", "#d95f02", "#e7298a"]


def Tics(low, high):
    """Marks at 1, 2 and 5 of every decade between low and high, so that a
    curve spanning less than a decade still has figures on its axis."""
    tics, decade = [], 10.0 ** math.floor(math.log10(low))
    steps = (1,) if high / low > 1e4 else (1, 2, 5)  # a wide axis: decades only
    while decade <= high:
        tics += [m * decade for m in steps if low <= m * decade <= high]
        decade *= 10
    return [float("%.3g" % t) for t in tics]


def Quote(text):
    return "'" + text.replace("'", "''") + "'"


def Draw(curve, path):
    """Writes the curve's PNG through gnuplot; answers why not, or None."""
    if not shutil.which("gnuplot"):
        return "gnuplot is not installed (scripts/setup installs it)"
    plan = curve.plan
    unit, factor = curve.Unit()
    script = [
        "set terminal pngcairo size 760,480 font 'DejaVu Sans,10' noenhanced",
        "set output %s" % Quote(path),
        "set title %s" % Quote(plan["title"]),
        "set logscale xy",
        "set xlabel %s" % Quote(plan["x"]),
        "set ylabel %s" % Quote(("time (%s)" if curve.IsTime() else "working memory (%s)") % unit),
        "set grid xtics ytics mxtics mytics lc rgb '#dddddd'",
        "set key top left box opaque",
        "set xtics (%s)" % ", ".join("%s %d" % (Quote(Size(x)), x) for x in plan["sizes"]),
        "set xrange [%g:%g]" % (min(plan["sizes"]) / 1.5, max(plan["sizes"]) * 1.5),
    ]
    values = [v * factor for p in curve.points for v in p.values()]
    low, high = min(values) / 2, max(values) * 2
    script.append("set yrange [%g:%g]" % (low, high))
    script.append("set ytics (%s)" % ", ".join("%s %r" % (Quote("%g" % t), t) for t in Tics(low, high)))
    plots = []
    for number, (series, points) in enumerate(zip(plan["series"], curve.points)):
        if not points:
            continue
        script.append("$d%d << EOD" % number)
        script += ["%r %r" % (x, points[x] * factor) for x in sorted(points)]
        script.append("EOD")
        style = ("with lines dashtype 2 lw 1.5 lc rgb '#888888'" if isinstance(series, Reference)
                 else "with linespoints lw 2 pt 7 ps 1.2 lc rgb '%s'" % COLOURS[number % len(COLOURS)])
        plots.append("$d%d using 1:2 %s title %s" % (number, style, Quote(series.label)))
    script.append("plot " + ", ".join(plots))
    done = subprocess.run(["gnuplot"], input="\n".join(script) + "\n", text=True,
                          capture_output=True)
    if done.returncode != 0:
        return "gnuplot failed: " + done.stderr.strip()
    return None


def RowsOf(curve):
    """The numbers and workloads of the table rows that read the curve's benchmarks."""
    names = {(f.program, f.name) for f in curve.figs}
    found = []
    for number, row in enumerate(ROWS, 1):
        figs = [row[k] for k in ("ours", "theirs", "paired", "small", "large") if k in row]
        if any((f.program, f.name) in names for f in figs):
            found.append("%d (%s)" % (number, row["workload"]))
    return found


def Section(curves, image_ref, started):
    lines = ["## Scale curves", "",
             "Drawn by `scripts/bench_plot.py` from the benchmarks run at %s (`scripts/bench` "
             "draws them from the run that prints the table): each workload measured at "
             "several sizes, ours and its anchors against size on log-log axes (medians). The "
             "dashed line grows from ours' smallest size as the anchor says: linearly, or not "
             "at all. A size not measured is left out and named below its curve." % started, ""]
    for curve in curves:
        plan = curve.plan
        lines += ["### %s" % plan["title"], ""]
        if curve.drawn is None:
            lines += ["![%s](%s)" % (plan["title"], image_ref(plan["id"])), ""]
        else:
            lines += ["Not drawn: %s." % curve.drawn, ""]
        header = [plan["x"][0].upper() + plan["x"][1:]] + [s.label for s in plan["series"]]
        lines += ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
        for size in plan["sizes"]:
            # A reference without ours to start from has no figure either.
            cells = [Size(size)] + [curve.Shown(p.get(size)) if p or isinstance(s, Measured) else "-"
                                    for s, p in zip(plan["series"], curve.points)]
            lines.append("| " + " | ".join(cells) + " |")
        lines.append("")
        rows = RowsOf(curve)
        if rows:
            lines += ["Rows of the table above: %s." % "; ".join(rows), ""]
        for note in curve.notes:
            lines.append("- %s." % note)
        if curve.notes:
            lines.append("")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results", help="folder of <program>.json files")
    parser.add_argument("--images", required=True, help="folder the PNGs go into")
    parser.add_argument("--doc", help="write the curves into this file between its curves markers")
    args = parser.parse_args()
    results = Results(args.results)
    os.makedirs(args.images, exist_ok=True)
    curves = []
    for plan in CURVES:
        curve = Curve(plan, results)
        path = os.path.join(args.images, "scale_%s.png" % plan["id"])
        if curve.Drawable():
            curve.drawn = Draw(curve, path)
        else:
            curve.drawn = "fewer than two sizes of ours measured"
        state = "drew " + path if curve.drawn is None else "did not draw %s: %s" % (plan["id"], curve.drawn)
        print("scripts/bench_plot: " + state, file=sys.stderr)
        curves.append(curve)
    if args.doc:
        images = os.path.relpath(os.path.abspath(args.images), os.path.dirname(os.path.abspath(args.doc)))
        started = (results.context or {}).get("date", "an unknown time")
        WriteDoc(args.doc, Section(curves, lambda i: "%s/scale_%s.png" % (images, i), started), "curves")


if __name__ == "__main__":
    main()
