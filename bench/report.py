#!/usr/bin/env python3
"""Writes bench/README.md from bench/README.in.md and the figures bench/run.sh collected.

Usage: report.py README.in.md machine.tsv results.tsv > README.md
The template's @@NAME@@ markers are replaced by the tables below; everything else is copied as it is.
Every figure is the median over the runs of this report (each run's own figure is already a median where the
benchmark repeats a step); maxima are the largest of the runs.
"""
import statistics
import sys
from collections import defaultdict

template_path, machine_path, results_path = sys.argv[1:4]

machine = {}
for line in open(machine_path, encoding="utf-8"):
    key, _, value = line.rstrip("\n").partition("\t")
    machine[key] = value

values = defaultdict(list)  # (case, name) -> [value per run]
units = {}
loads = defaultdict(dict)  # case -> {run: 1-minute load average at its start}
for line in open(results_path, encoding="utf-8"):
    fields = line.rstrip("\n").split("\t")
    if len(fields) < 6:
        continue
    case, name, value, unit, run, load = fields[:6]
    try:
        values[(case, name)].append(float(value))
    except ValueError:
        continue
    units[(case, name)] = unit
    loads[case][run] = float(load.split()[0])


def med(case, name):
    v = values.get((case, name))
    return statistics.median(v) if v else None


def biggest(case, name):
    v = values.get((case, name))
    return max(v) if v else None


def runs(case, name):
    return len(values.get((case, name), []))


def fmt(value, digits=1):
    if value is None:
        return "—"
    if abs(value) >= 1000:
        return f"{value:,.0f}"
    return f"{value:.{digits}f}"


def ratio(a, b, digits=2):
    if a is None or b is None or b == 0:
        return "—"
    return f"{a / b:.{digits}f}"


def verdict(value, limit, at_most=True):
    if value is None:
        return "not measured"
    ok = value <= limit if at_most else value >= limit
    return "met" if ok else "**not met**"


def load_text(*cases):
    seen = [x for c in cases for x in loads.get(c, {}).values()]
    if not seen:
        return "—"
    lo, hi = min(seen), max(seen)
    return f"{lo:.1f}" if lo == hi else f"{lo:.1f}–{hi:.1f}"


def table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "|".join("---" if i == 0 else "---:" for i in range(len(header))) + "|"]
    out += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(out)


def machine_section():
    lines = [
        f"- Run: {machine.get('date', '?')}, commit {machine.get('commit', '?')}"
        + (" — **quick mode** (one run each, no /16, no MAC walk)" if machine.get("quick") == "1" else ""),
        f"- CPU: {machine.get('cpu', '?')}, {machine.get('cores', '?')} cores",
        f"- Load average (1, 5, 15 min) before: {machine.get('load_before', '?')}; after: {machine.get('load_after', '?')}",
        f"- Debian {machine.get('debian', '?')}, kernel {machine.get('kernel', '?')}, Qt {machine.get('qt', '?')}",
        f"- Anchors: {machine.get('fping', 'fping ?')}; {machine.get('plink', 'plink ?')}",
    ]
    if machine.get("rerun_groups"):
        lines.append(f"- Measured again in a later run of the same script: {machine['rerun_groups']} "
                     f"({machine.get('rerun_date', '?')}, commit {machine.get('rerun_commit', '?')}, load average "
                     f"before {machine.get('rerun_load_before', '?')}, after {machine.get('rerun_load_after', '?')})")
    if machine.get("before"):
        lines.append(f"- Before figures: commit {machine['before']}, built from git and run right after each of "
                     f"today's map file, canvas and ping benchmarks in the same run")
    return "\n".join(lines)


# "Before" figures of the current targets: the full run of 15 Dec 2026 18:23 UTC (commit 6c0fc15), the last
# full run before the work on big maps; they stay beside the new figures as the issue asks.
BEFORE_RUN = "15 Dec 2026 18:23 UTC, commit 6c0fc15"
BEFORE = {
    ("bench_mapfile", "save_cpu_100000"): 257.1,
    ("bench_mapfile", "load_cpu_100000"): 750.2,
    ("canvas_redraw", "full_redraw_at_30_median"): 13.27,
    ("canvas_redraw", "full_redraw_at_30_cpu_median"): 13.27,
    ("canvas_bigmap_100000", "window_drawn_after_start"): 1199,
    ("canvas_bigmap_100000", "window_drawn_after_start_cpu"): 1184,
    ("canvas_bigmap_100000", "zoom_step_zoom_then_zoom_median"): 28.4,
    ("canvas_bigmap_100000", "zoom_step_zoom_then_zoom_cpu_median"): 28.4,
    ("canvas_bigmap_100000", "scroll_step_median"): 28.0,
    ("canvas_bigmap_100000", "scroll_step_cpu_median"): 28.0,
    ("canvas_bigmap_100000", "click_on_an_element_and_on_empty_canvas_median"): 30.0,
    ("canvas_bigmap_100000", "click_on_an_element_and_on_empty_canvas_cpu_median"): 30.0,
    ("canvas_bigmap_100000", "peak_resident_memory"): 169.8,
    ("net_bench", "ping_1x_over_1000_silent_elements"): 0.70,
}


def before_value(case, name):
    """The earlier commit's figure: measured in this run when bench/run.sh had BENCH_BEFORE, else the old run's."""
    same_run = med(case + "_before", name)
    return same_run if same_run is not None else BEFORE.get((case, name))


def before(case, name, digits=1):
    value = before_value(case, name)
    return fmt(value, digits) if value is not None else "—"


def before_run():
    if machine.get("before"):
        return f"commit {machine['before']}, each of its benchmarks run right after today's in this run"
    return BEFORE_RUN


def mapfile_section():
    case = "bench_mapfile"
    rows = []
    sizes = [n for n in (1000, 10000, 100000) if med(case, f"load_cpu_{n}") is not None]
    for n in sizes:
        load_cpu = med(case, f"load_cpu_{n}")
        open_cpu = med(case, f"open_cpu_{n}")
        rows.append([f"{n:,}", fmt(med(case, f"file_size_{n}"), 2), fmt(med(case, f"save_wall_{n}")),
                     fmt(med(case, f"save_cpu_{n}")), fmt(med(case, f"load_wall_{n}")), fmt(load_cpu),
                     fmt(load_cpu * 1000 / n, 2), fmt(open_cpu) if open_cpu is not None else "—"])
    text = table(["elements (and links)", "file MB", "save wall ms", "save CPU ms", "load wall ms", "load CPU ms",
                  "load CPU µs/element", "open CPU ms (load + digest)"], rows)
    growth = []
    for small, big in zip(sizes, sizes[1:]):
        growth.append(f"{small:,} → {big:,}: save CPU ×{ratio(med(case, f'save_cpu_{big}'), med(case, f'save_cpu_{small}'), 1)}, "
                      f"load CPU ×{ratio(med(case, f'load_cpu_{big}'), med(case, f'load_cpu_{small}'), 1)}")
    text += "\n\nGrowth with size (ten times the elements): " + ("; ".join(growth) if growth else "—") + "."
    save, load = med(case, "save_wall_100000"), med(case, "load_wall_100000")
    save_cpu, load_cpu = med(case, "save_cpu_100000"), med(case, "load_cpu_100000")
    text += (f"\n\nTargets at 100,000 elements: save ≤ 200 ms — {fmt(save)} ms wall ({verdict(save, 200)}), "
             f"{fmt(save_cpu)} ms CPU ({verdict(save_cpu, 200)}; before: {before(case, 'save_cpu_100000')} ms); "
             f"load ≤ 350 ms — {fmt(load)} ms wall ({verdict(load, 350)}), {fmt(load_cpu)} ms CPU "
             f"({verdict(load_cpu, 350)}; before: {before(case, 'load_cpu_100000')} ms). Before: {before_run()}. "
             f"Runs: {runs(case, 'load_cpu_10000')}, load average {load_text(case)}.")
    return text


REDRAW_LABELS = {
    "first_redraw": "first redraw after loading (10,000 records marked shown)",
    "first_paint": "first paint (fonts, pictures and captions rendered)",
    "full_redraw_at_100": "full redraw at 100 %",
    "full_redraw_at_30": "full redraw at 30 %",
    "full_redraw_at_30_captions_off": "full redraw at 30 %, captions off",
    "full_redraw_at_100_scrolled_to_the_end": "full redraw at 100 %, scrolled to the end",
    "redraw_after_an_edit": "redraw after an edit",
    "full_redraw_at_100_with_interface_names": "full redraw at 100 %, interface names shown",
    "full_redraw_at_50_with_interface_names": "full redraw at 50 %, interface names shown",
    "full_redraw_at_30_with_interface_names_on": "full redraw at 30 %, interface names switched on",
}
# The interface names must keep the redraw within the same limits as without them.
REDRAW_TARGETS = {"full_redraw_at_100": 30, "full_redraw_at_30": 10, "redraw_after_an_edit": 10,
                  "full_redraw_at_100_with_interface_names": 30, "full_redraw_at_30_with_interface_names_on": 16}


def base_of(name):
    for suffix in ("_cpu_median", "_median", "_max", "_cpu"):
        if name.endswith(suffix):
            return name[: -len(suffix)]
    return name


def canvas_redraw_section():
    case = "canvas_redraw"
    # Every case the benchmark prints appears, in the order it printed them.
    bases = []
    for c, name in values:
        base = base_of(name)
        if c == case and base not in bases:
            bases.append(base)
    rows = []
    for base in bases:
        single = (case, base) in values
        median = med(case, base) if single else med(case, base + "_median")
        cpu = med(case, base + "_cpu") if single else med(case, base + "_cpu_median")
        worst = None if single else biggest(case, base + "_max")
        limit = REDRAW_TARGETS.get(base)
        check = f"wall {verdict(median, limit)}, CPU {verdict(cpu, limit)}" if limit else ""
        was = before_value(case, base + "_median")
        rows.append([REDRAW_LABELS.get(base, base.replace("_", " ")), fmt(median, 2), fmt(worst, 2), fmt(cpu, 2),
                     fmt(was, 2) if was is not None else "", f"{limit} ms" if limit else "", check])
    text = table(["case (10,000 elements)", "wall median ms", "wall max ms", "CPU median ms", "before ms", "target",
                  "medians vs target"], rows)
    mem = med("canvas_memory", "peak_resident_memory")
    text += (f"\n\nPeak resident memory of `canvas_memory`: {fmt(mem)} MB (limit 250 MB, {verdict(mem, 250)}). "
             f"Runs: {runs(case, 'first_paint')} (each case repeated 10 to 30 times within a run), "
             f"load average {load_text(case, 'canvas_memory')}.")
    return text


BIGMAP_CASES = [
    ("window_drawn_after_start", "window drawn after start, wall", "ms", {100000: 1000, 10000: 800}),
    ("window_drawn_after_start_cpu", "window drawn after start, CPU", "ms", {100000: 1000, 10000: 800}),
    ("zoom_step_zoom_then_zoom_median", "zoom step, wall median", "ms", {100000: 16}),
    ("zoom_step_zoom_then_zoom_cpu_median", "zoom step, CPU median", "ms", {100000: 16}),
    ("scroll_step_median", "scroll step, wall median", "ms", {100000: 16}),
    ("scroll_step_cpu_median", "scroll step, CPU median", "ms", {100000: 16}),
    ("click_on_an_element_and_on_empty_canvas_median", "click, wall median", "ms", {100000: 16}),
    ("click_on_an_element_and_on_empty_canvas_cpu_median", "click, CPU median", "ms", {100000: 16}),
    ("redraw_after_an_edit_one_element_moved_median", "redraw after an edit, wall median", "ms", {}),
    ("redraw_after_an_edit_one_element_moved_cpu_median", "redraw after an edit, CPU median", "ms", {}),
    ("full_redraw_at_30_median", "full redraw at 30 %, wall median", "ms", {}),
    ("full_redraw_at_30_cpu_median", "full redraw at 30 %, CPU median", "ms", {}),
    ("peak_resident_memory", "peak resident memory", "MB", {100000: 150}),
]


def bigmap_section():
    sizes = [n for n in (1000, 10000, 100000) if any(c == f"canvas_bigmap_{n}" for c, _ in values)]
    rows = []
    for name, label, unit, limits in BIGMAP_CASES:
        figures = [med(f"canvas_bigmap_{n}", name) for n in sizes]
        growth = ratio(figures[-1], figures[-2], 1) if len(figures) >= 2 else "—"
        target = "; ".join(f"{n // 1000}k ≤ {limit:,} {unit}" for n, limit in limits.items())
        checks = "; ".join(f"{n // 1000}k {verdict(med(f'canvas_bigmap_{n}', name), limit)}" for n, limit in limits.items()
                           if n in sizes)
        rows.append([f"{label}, {unit}"] + [fmt(f) for f in figures]
                    + [growth, before("canvas_bigmap_100000", name), target, checks])
    header = ["case"] + [f"{n:,}" for n in sizes] + ["×, last size step", "100k before", "target", "verdict"]
    worst = [f"{n // 1000}k {fmt(biggest(f'canvas_bigmap_{n}', 'zoom_step_zoom_then_zoom_max'))} / "
             f"{fmt(biggest(f'canvas_bigmap_{n}', 'scroll_step_max'))} / "
             f"{fmt(biggest(f'canvas_bigmap_{n}', 'click_on_an_element_and_on_empty_canvas_max'))} ms" for n in sizes]
    cases = [f"canvas_bigmap_{n}" for n in sizes]
    big = "canvas_bigmap_100000"
    worst_big = [biggest(big, n) for n in ("zoom_step_zoom_then_zoom_max", "scroll_step_max",
                                           "click_on_an_element_and_on_empty_canvas_max")]
    worst_check = ""
    if all(w is not None for w in worst_big):
        worst_before = [biggest(big + "_before", n) for n in ("zoom_step_zoom_then_zoom_max", "scroll_step_max",
                                                              "click_on_an_element_and_on_empty_canvas_max")]
        was = fmt(max(worst_before)) if all(w is not None for w in worst_before) else "50.6"
        worst_check = (f" Worst single step at 100k ≤ 33 ms: {fmt(max(worst_big))} ms, {verdict(max(worst_big), 33)}"
                       f" (before: {was} ms). Before: {before_run()}.")
    return (table(header, rows) + "\n\nWorst single zoom / scroll / click step over all runs: " + "; ".join(worst)
            + f". Runs per size: {runs(cases[-1], 'peak_resident_memory') if cases else 0}, "
            + f"load average {load_text(*cases)}." + worst_check)


def net_section():
    rows = []
    steps = [
        ("range sweep of a /24, nothing answers (2,000/s, 200 ms)", "net_bench", "range_sweep_24_nothing_answers",
         "fping_24", 0.5),
        ("range sweep of a /16, nothing answers (2,000/s)", "net_bench_16", "range_sweep_16_nothing_answers",
         "fping_16", 40),
        (f"\"Ping 1x\" over 1,000 silent elements (500 ms; before: "
         f"{before('net_bench', 'ping_1x_over_1000_silent_elements', 2)} s)", "net_bench",
         "ping_1x_over_1000_silent_elements", None, 0.6),
        ("\"Ping 1x\": its last request sent", "net_bench", "ping_1x_last_request_out", None, 0.1),
        ("\"Ping 1x\" clicked in the main window, map painted", "net_bench_window", "ping_1x_window_painted", None,
         0.6),
        ("traceroute to a silent host (5 s, 29 hops at once)", "net_bench", "traceroute_to_a_silent_host", None, 6),
    ]
    for label, case, name, anchor, limit in steps:
        ours = med(case, name)
        theirs = med(anchor, "seconds") if anchor else None
        rows.append([label, f"{limit} s", fmt(ours, 2), fmt(theirs, 2) if anchor else "—",
                     ratio(ours, theirs) if anchor else "—", verdict(ours, limit), runs(case, name)])
    text = table(["case", "limit", "Velmora2 s", "fping s", "Velmora2 / fping", "verdict", "runs"], rows)
    a24, a16 = med("net_bench", "range_sweep_24_nothing_answers"), med("net_bench_16", "range_sweep_16_nothing_answers")
    f24, f16 = med("fping_24", "seconds"), med("fping_16", "seconds")
    text += (f"\n\nGrowth /24 → /16 (256 times the addresses): Velmora2 ×{ratio(a16, a24, 0)}, fping ×{ratio(f16, f24, 0)}. "
             f"Load average {load_text('net_bench', 'net_bench_16', 'fping_24', 'fping_16')}.")
    if med("net_bench_window", "ping_1x_window_cpu") is not None:
        text += (f" \"Ping 1x\" in the main window: CPU {fmt(med('net_bench_window', 'ping_1x_window_cpu'), 3)} s, "
                 f"{fmt(med('net_bench_window', 'ping_1x_window_ko'), 0)} of 1,000 elements shown as not answering.")
    return text


def sweep_cpu_section():
    case = "range_sweep_cpu"
    prefixes = sorted({n.split("_")[3] for c, n in values if c == case and n.startswith("range_sweep_answering_")})
    if not prefixes:
        return "Not measured in this run."
    p = prefixes[-1]
    alone, window = f"range_sweep_answering_{p}_sweep_only", f"range_sweep_answering_{p}_window"
    rows = []
    for label, base in (("the sweep alone (no window)", alone), ("through the main window's dialog", window)):
        rows.append([label, fmt(med(case, base + "_wall"), 2), fmt(med(case, base + "_cpu"), 2),
                     fmt(med(case, base + "_cores"), 3), fmt(med(case, base + "_found"), 0)])
    text = table(["sweep of 10.98.0.0/" + p[1:] + ", every address answers", "wall s", "CPU s (user+sys)",
                  "cores (CPU / wall)", "hosts listed"], rows)
    cores = med(case, window + "_cores")
    text += (f"\n\nTarget: the program at most 0.25 core — {fmt(cores, 3)} core, {verdict(cores, 0.25)}. "
             f"Window CPU / sweep-alone CPU: {ratio(med(case, window + '_cpu'), med(case, alone + '_cpu'))}. "
             f"Runs: {runs(case, window + '_cpu')}, load average {load_text(case)}.")
    return text


def mac_section():
    case = "mac_search_bench"
    if not any(c == case for c, _ in values):
        return "Not measured in this run."
    rows = []
    serial = med(case, "walk_one_by_one")
    for label, name, limit in (("16 sessions (default)", "walk_16_sessions", "≤ 8 s"),
                               ("8 sessions", "walk_8_sessions", ""),
                               ("40 sessions", "walk_40_sessions", ""),
                               ("first walk, 40 host keys stored", "walk_first_keys_stored", ""),
                               ("one by one (the anchor)", "walk_one_by_one", "≥ 80 s")):
        seconds = med(case, name)
        check = ""
        if limit:
            check = verdict(seconds, 8) if name == "walk_16_sessions" else verdict(seconds, 80, at_most=False)
        rows.append([label, limit, fmt(seconds), ratio(serial, seconds, 1), check])
    text = table(["walk over 40 switches", "limit", "seconds", "speed-up over one by one", "verdict"], rows)
    same = med(case, "rows_16_sessions") == med(case, "rows_one_by_one")
    text += (f"\n\nRows after the final sort: {fmt(med(case, 'rows_16_sessions'), 0)} with 16 sessions, "
             f"{fmt(med(case, 'rows_one_by_one'), 0)} one by one ({'the same' if same else '**different**'}). "
             f"One run (the one-by-one walk alone takes minutes), load average {load_text(case)} at its start.")
    return text


def monitor_section():
    case = "monitor_bench"
    if not any(c == case for c, _ in values):
        return "Not measured in this run."
    sweeps = med(case, "live_sweeps")
    elements = med(case, "live_answered_min")
    live = table(["5,000 elements, \"Ping nonstop\" every 10 s in the main window", "figure"], [
        ["sweeps measured", fmt(sweeps, 0)],
        ["wall time of the run", fmt(med(case, "live_wall_s"), 0) + " s"],
        ["sweeps that started more than 1 s late", fmt(med(case, "live_late_sweeps"), 0)
         + f" (latest start {fmt(med(case, 'live_late_max_ms'), 0)} ms after its time)"],
        ["fewest elements answering in a sweep", fmt(elements, 0)
         + f" (sweeps short of 5,000: {fmt(med(case, 'live_short_sweeps'), 0)})"],
        ["one sweep, start to end (median / longest)", fmt(med(case, "live_sweep_ms"), 0) + " / "
         + fmt(med(case, "live_sweep_max_ms"), 0) + " ms"],
        ["CPU of the process over the run", fmt(med(case, "live_cpu_s"), 2) + " s, "
         + fmt(med(case, "live_cores"), 3) + " core"],
        ["peak resident memory of the process", fmt(med(case, "peak_resident_mb"), 1) + " MB"],
    ])
    disk = med(case, "day_disk_mb")
    memory = med(case, "day_memory_mb")
    chart = med(case, "chart_day_open_ms")
    cores = med(case, "live_cores")
    day = table(["24 hours of history, 5,000 elements, 8,640 sweeps", "figure"], [
        ["file size (with its write-ahead log)", fmt(disk, 1) + " MB"],
        ["resident memory it added", fmt(memory, 1) + " MB"],
        ["writing the day, all sweeps", fmt(med(case, "day_write_s"), 1) + " s"],
        ["writing one sweep (mean)", fmt(med(case, "day_write_per_sweep_ms"), 2) + " ms"],
        ["one element's last hour (tooltip)", fmt(med(case, "hour_read_ms"), 1) + " ms, "
         + fmt(med(case, "hour_points"), 0) + " points"],
        ["one element's day (chart)", fmt(med(case, "day_read_ms"), 1) + " ms, " + fmt(med(case, "day_points"), 0)
         + " points"],
        ["\"Historie pingu\" opened on the day, painted (wall / CPU)", fmt(chart, 0) + " / "
         + fmt(med(case, "chart_day_open_cpu_ms"), 0) + " ms, " + fmt(med(case, "chart_day_outages"), 0)
         + " outages shaded"],
    ])
    late = med(case, "live_late_sweeps")
    short = med(case, "live_short_sweeps")
    return (live + "\n\n" + day + "\n\nTargets: no sweep late — "
            f"{fmt(late, 0)} late, {verdict(late, 0)}; no answer lost — {fmt(short, 0)} short sweeps, "
            f"{verdict(short, 0)}; the program at most 5 % of a core — {fmt(cores, 3)} core, {verdict(cores, 0.05)}; "
            f"a day of history within 100 MB on disk — {fmt(disk, 1)} MB, {verdict(disk, 100)}, and 50 MB in memory "
            f"— {fmt(memory, 1)} MB, {verdict(memory, 50)}; the day's chart within 200 ms — {fmt(chart, 0)} ms, "
            f"{verdict(chart, 200)}. One run, load average {load_text(case)} at its start.")


def discovery_section():
    case = "discovery_bench"
    if not any(c == case for c, _ in values):
        return "Not measured in this run."
    layout = med(case, "discovery_layout_1000_elements")
    walk = med(case, "discovery_walk_three_tier_16_sessions")
    per_device = med(case, "discovery_walk_one_by_one_per_device")
    devices = med(case, "discovery_walk_devices") or 200
    serial = per_device * devices if per_device is not None else None
    cpu = med(case, "discovery_walk_cpu_s")
    own = med(case, "discovery_walk_own_cpu_s")
    rows = [
        ["layout of 1,000 new elements", "≤ 1 s", fmt(layout / 1000 if layout is not None else None, 2) + " s", "—",
         verdict(layout, 1000)],
        [f"walk of the {devices:.0f}-device lab, 16 sessions", "≤ 20 s", fmt(walk) + " s", ratio(serial, walk, 1),
         verdict(walk, 20)],
        [f"one by one (the anchor: per device × {devices:.0f})", "", fmt(serial) + " s", "1.0", ""],
    ]
    text = table(["case", "target", "figure", "speed-up over one by one", "verdict"], rows)
    if cpu is not None:
        text += (f"\n\nCPU of the walk, both ends of every SSH session on this machine (plink, the test sshd and "
                 f"the lab's answer script): {fmt(cpu)} s over {fmt(walk)} s of wall time, "
                 f"{fmt(cpu / walk if walk else None, 2)} of the {machine.get('cores', '?')} cores; of that, the "
                 f"program and the plink runs it started: {fmt(own)} s.")
    text += f" Runs: {runs(case, 'discovery_walk_three_tier_16_sessions')}, load average {load_text(case)}."
    return text


sections = {
    "MACHINE": machine_section,
    "MAPFILE": mapfile_section,
    "CANVAS_REDRAW": canvas_redraw_section,
    "BIGMAP": bigmap_section,
    "NET": net_section,
    "SWEEP_CPU": sweep_cpu_section,
    "MONITOR": monitor_section,
    "MAC": mac_section,
    "DISCOVERY": discovery_section,
}

out = open(template_path, encoding="utf-8").read()
for key, build in sections.items():
    out = out.replace(f"@@{key}@@", build())
sys.stdout.write(out)
