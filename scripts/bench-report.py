#!/usr/bin/env python3
"""Turns the benchmark binary's JSON output into the results section of
docs/benchmarks.md (between its results markers) and a PNG plot (gnuplot)."""
import argparse
import json
import os
import platform
import subprocess
import sys

BEGIN = "<!-- results:begin (written by scripts/bench-report.py) -->"
END = "<!-- results:end -->"
UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

def median(values):
    v = sorted(values)
    k = len(v)
    return None if k == 0 else (v[k // 2] if k % 2 else (v[k // 2 - 1] + v[k // 2]) / 2)


def load(path):
    """Every run of each benchmark, by (group, variant, size): the passes of
    one contender share a key, in the order they ran."""
    with open(path) as f:
        data = json.load(f)
    results = {}
    for b in data["benchmarks"]:
        parts = b["name"].split("/")
        size = int(parts[2]) if len(parts) > 2 and parts[2].isdigit() else None
        key = (parts[0], parts[1], size)
        if b.get("run_type") == "aggregate":
            continue
        if b.get("error_occurred"):
            results[key] = [{"error": b.get("error_message", "error")}]
            continue
        entry = dict(b)
        entry["ns"] = b["real_time"] * UNIT_NS[b.get("time_unit", "ns")]
        results.setdefault(key, []).append(entry)
    return data["context"], results


def load_first(path):
    """The fresh-process runs, by (what, form, size): lists of nanoseconds."""
    if path is None or not os.path.exists(path):
        return None
    with open(path) as f:
        data = json.load(f)
    first = {"runs": data["runs"], "load_avg": (data["load_avg_before"], data["load_avg_after"])}
    for key, entry in data["results"].items():
        n, form, what = key.split("/")
        first[(what, form, int(n))] = entry["ns"]
    return first


def sizes_of(results):
    return sorted({k[2] for k in results if k[2] is not None})


def runs(results, group, variant, size):
    r = results.get((group, variant, size))
    return [] if r is None or any("error" in e for e in r) else [e["ns"] for e in r]


def ns(results, group, variant, size):
    return median(runs(results, group, variant, size))


def spread(values):
    return None if not values else (min(values), max(values))


def counter(results, group, variant, size, name):
    r = results.get((group, variant, size))
    if r is None or any("error" in e for e in r):
        return None
    return median([e[name] for e in r if name in e])


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def paired(a, b):
    """Run-by-run ratios of two interleaved series (pass k of one against
    pass k of the other): their median and range."""
    rs = [x / y for x, y in zip(a, b) if y]
    return (median(rs), spread(rs)) if rs else (None, None)


def fmt_time(v):
    if v is None:
        return "–"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if v >= scale:
            return f"{v / scale:.3g} {unit}"
    return f"{v:.3g} ns"


def fmt_time_range(values):
    """Median with the range of the runs: "1.2 ms (1.1–1.4)"."""
    if not values:
        return "–"
    m = median(values)
    lo, hi = spread(values)
    if len(values) == 1:
        return fmt_time(m)
    return f"{fmt_time(m)} ({fmt_time(lo).split()[0] if same_unit(lo, m) else fmt_time(lo)}–" \
           f"{fmt_time(hi).split()[0] if same_unit(hi, m) else fmt_time(hi)})"


def same_unit(a, b):
    return fmt_time(a).split()[-1] == fmt_time(b).split()[-1]


def fmt_bytes(v):
    if v is None:
        return "–"
    return f"{v / 1e9:.3g} GB" if v >= 1e9 else f"{v / 1e6:.3g} MB"


def fmt(v, digits=3):
    return "–" if v is None else f"{v:.{digits}g}"


def fmt_ratio(v):
    return "–" if v is None else f"{v:.2f}×"


def fmt_ratio_range(value, rng):
    if value is None:
        return "–"
    if rng is None or rng[0] == rng[1]:
        return fmt_ratio(value)
    return f"{value:.2f}× ({rng[0]:.2f}–{rng[1]:.2f})"


def size_label(n):
    return f"{n // 1000000}M" if n >= 1000000 and n % 1000000 == 0 else (
        f"{n // 1000}k" if n >= 1000 and n % 1000 == 0 else str(n))


def machine(context, first):
    cpu = "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    try:
        compiler = subprocess.run(["c++", "--version"], capture_output=True, text=True,
                                  check=False).stdout.splitlines()[0]
    except (OSError, IndexError):
        compiler = "?"
    mem = "?"
    try:
        with open("/proc/meminfo") as f:
            mem = f"{int(f.readline().split()[1]) / 1048576:.0f} GiB"
    except (OSError, ValueError, IndexError):
        pass
    caches = ", ".join(f"L{c['level']} {c['type'].lower()} {c['size'] // 1024} KiB"
                       f" (×{c['num_sharing'] and context['num_cpus'] // c['num_sharing'] or 1})"
                       for c in context.get("caches", []))
    load_avg = ", ".join(f"{x:.1f}" for x in context.get("load_avg", []))
    return [
        f"- Run: {context.get('date', '?')} on host `{context.get('host_name', '?')}`",
        f"- CPU: {cpu}, {context.get('num_cpus', '?')} CPUs at "
        f"{context.get('mhz_per_cpu', '?')} MHz (virtual machine: "
        f"{'yes' if os.path.exists('/sys/hypervisor') or 'hypervisor' in open('/proc/cpuinfo').read() else 'no'})",
        f"- Caches: {caches}",
        f"- Memory: {mem}; OS: {platform.system()} {platform.release()}",
        f"- Compiler: {compiler}; build: native preset (RelWithDebInfo, -O2 -g); "
        f"Google Benchmark library build type: {context.get('library_build_type', '?')}",
        f"- Load average (1, 5, 15 minutes) at the start of the run: {load_avg}" +
        ("" if first is None else
         "; at the start of the fresh-process runs: " +
         ", ".join(f"{x:.1f}" for x in first["load_avg"][0]) + "; at their end: " +
         ", ".join(f"{x:.1f}" for x in first["load_avg"][1])),
    ]


FORMS = [("text_ansi", "text ANSI"), ("text_utf16", "text UTF-16"), ("binary_v27", "binary 2.7")]


def tables(results, first):
    sizes = sizes_of(results)
    out = []

    out += ["### Loads in one process", "",
            "Each load against one read of the file into a warm buffer (the limit: the bare cost "
            "of moving the bytes). Contender and peer ran in turn, pass after pass; times are "
            "medians over the passes with their range, and the ratio is the median of the "
            "pass-by-pass ratios with their range. Per-entry cost is the load time divided by "
            "the number of entries.", "",
            "| Entries | Form | File | Load | MB/s | ns/entry | Read, warm | Load / warm read |",
            "|---:|---|---:|---:|---:|---:|---:|---:|"]
    for n in sizes:
        for form, label in FORMS:
            lt = runs(results, "load", form, n)
            rw = runs(results, "read_warm", form, n)
            t = median(lt)
            bps = counter(results, "load", form, n, "bytes_per_second")
            size = counter(results, "load", form, n, "file_bytes")
            r, rr = paired(lt, rw)
            out.append(f"| {size_label(n)} | {label} | "
                       f"{fmt_bytes(size)} | {fmt_time_range(lt)} | "
                       f"{'–' if bps is None else f'{bps / 1e6:.0f}'} | "
                       f"{fmt(None if t is None else t / n)} | {fmt_time_range(rw)} | "
                       f"{fmt_ratio_range(r, rr)} |")
    out.append("")

    if first is not None:
        fsizes = sorted({k[2] for k in first if isinstance(k, tuple)})
        out += ["### First load in a fresh process", "",
                f"What the launcher and `vexword` pay: `qarn_first_load` started {first['runs']} "
                "times per figure, each process loading the file once into its new heap (page "
                "faults included), interleaved with a process that does one read of the file "
                "into new memory of the kind the engine reads and stores into (page-aligned, huge "
                "pages where the system allows; open and size included), the order of the two "
                "swapped on every other run. Page cache warm. Medians over the runs with their "
                "range; the ratio is the median of the run-by-run ratios. Linearity is the "
                "per-entry cost relative to the same form at 10k.", "",
                "| Entries | Form | First load | ns/entry | Linearity | First read | "
                "First load / first read |",
                "|---:|---|---:|---:|---:|---:|---:|"]
        for n in fsizes:
            for form, label in FORMS:
                e = first.get(("engine", form, n), [])
                rd = first.get(("read", form, n), [])
                if not e:
                    continue
                per = median(e) / n
                base = first.get(("engine", form, 10000), [])
                lin = None if not base else per / (median(base) / 10000)
                r, rr = paired(e, rd)
                out.append(f"| {size_label(n)} | {label} | {fmt_time_range(e)} | {fmt(per)} | "
                           f"{fmt_ratio(lin)} | {fmt_time_range(rd)} | {fmt_ratio_range(r, rr)} |")
        out.append("")
        g_rows = [n for n in fsizes if first.get(("gettext", "mo", n))]
        if g_rows:
            out += ["gettext's first lookup in a fresh process (`bindtextdomain` and the first "
                    "`dgettext`, which maps the `.mo` file and looks the key up), beside the "
                    "engine's first load of the binary file:", "",
                    "| Entries | gettext, first lookup | Engine, first binary load | "
                    "Engine / gettext |", "|---:|---:|---:|---:|"]
            for n in g_rows:
                g = first[("gettext", "mo", n)]
                e = first.get(("engine", "binary_v27", n), [])
                r, rr = paired(e, g)
                out.append(f"| {size_label(n)} | {fmt_time_range(g)} | {fmt_time_range(e)} | "
                           f"{fmt_ratio_range(r, rr)} |")
            out.append("")

    out += ["### Lookups", "",
            "Engine lookups are what the string table does for a key: `LookupNarrow` converts "
            "the stored value to UTF-8 straight into its buffer (a final U+2026 as three full "
            "stops); the `unordered_map` baseline does the same copy-out through the same "
            "routine; `dgettext` returns its UTF-8 text in place and does no copy. “No copy” rows "
            "leave the copy-out out on both sides (the map's `find` then touches no value; the "
            "engine's `Lookup` handle still holds a copy of it). All contenders ran in turn, "
            "pass after pass: times are medians over the passes (range in brackets), ratios "
            "the median of the pass-by-pass ratios.", "",
            "| Entries | Probe | Engine (text-loaded) | Engine (binary-loaded) | unordered_map | "
            "dgettext | Engine bin / map | Engine text / map | Engine bin / dgettext | "
            "Engine text / dgettext |",
            "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for n in sizes:
        if not runs(results, "lookup_hit", "unordered_map", n):
            continue
        for group, label in (("lookup_hit", "hit"), ("lookup_miss", "miss")):
            et = runs(results, group, "engine_text", n)
            eb = runs(results, group, "engine_binary", n)
            m = runs(results, group, "unordered_map", n)
            g = runs(results, group, "gettext", n)
            out.append(f"| {size_label(n)} | {label} | {fmt_time_range(et)} | "
                       f"{fmt_time_range(eb)} | {fmt_time_range(m)} | {fmt_time_range(g)} | "
                       f"{fmt_ratio_range(*paired(eb, m))} | {fmt_ratio_range(*paired(et, m))} | "
                       f"{fmt_ratio_range(*paired(eb, g))} | {fmt_ratio_range(*paired(et, g))} |")
        eb = runs(results, "lookup_hit_nocopy", "engine_binary", n)
        m = runs(results, "lookup_hit_nocopy", "unordered_map", n)
        out.append(f"| {size_label(n)} | hit, no copy | – | {fmt_time_range(eb)} | "
                   f"{fmt_time_range(m)} | – | {fmt_ratio_range(*paired(eb, m))} | – | – | – |")
    out.append("")

    out += ["### Memory after load", "",
            "Bytes requested from `operator new` and still held once the dictionary is loaded and "
            "its stream closed, the file bytes that a binary load's block views included "
            "(malloc's own per-block overhead not included).", "",
            "| Entries | Binary file | Engine, binary load | Engine, text load | unordered_map | "
            "Held / binary file (binary load) | Held / binary file (text load) | "
            "Allocations per entry (binary, text) |",
            "|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for n in sizes:
        fb = counter(results, "memory", "engine_binary_v27", n, "binary_file_bytes")
        if fb is None:
            continue
        pb = counter(results, "memory", "engine_binary_v27", n, "bytes_per_entry")
        pt = counter(results, "memory", "engine_text_ansi", n, "bytes_per_entry")
        pm = counter(results, "memory", "unordered_map", n, "bytes_per_entry")
        rb = counter(results, "memory", "engine_binary_v27", n, "held_per_binary_byte")
        rt = counter(results, "memory", "engine_text_ansi", n, "held_per_binary_byte")
        ab = counter(results, "memory", "engine_binary_v27", n, "allocations_per_entry")
        at = counter(results, "memory", "engine_text_ansi", n, "allocations_per_entry")
        out.append(f"| {size_label(n)} | {fb / n:.1f} B/entry | "
                   f"{fmt(pb, 4)} B/entry | {fmt(pt, 4)} B/entry | {fmt(pm, 4)} B/entry | "
                   f"{fmt_ratio(rb)} | {fmt_ratio(rt)} | {fmt(ab, 2)}, {fmt(at, 2)} |")
    out.append("")

    out += ["### Launch request", "",
            "`qarn::run_launch_request` with the process start made a no-op, against the bare "
            "calls it needs: four existence tests, an exclusive create, one write of the same "
            "byte count and the close (plus the unlink in updater mode). Request and bare calls "
            "ran in turn, pass after pass.", "",
            "| Mode | Request | Bare calls | Request / bare |", "|---|---:|---:|---:|"]
    for mode, label in (("applet", "product applet"), ("updater", "updater")):
        r = runs(results, "launch", f"request_{mode}", None)
        b = runs(results, "launch", f"bare_calls_{mode}", None)
        out.append(f"| {label} | {fmt_time_range(r)} | {fmt_time_range(b)} | "
                   f"{fmt_ratio_range(*paired(r, b))} |")
    out.append("")
    return out


def target_rows(results, first):
    sizes = sizes_of(results)
    big = [n for n in sizes if n >= 100000]
    fsizes = [] if first is None else sorted({k[2] for k in first if isinstance(k, tuple)})
    fbig = [n for n in fsizes if n >= 100000]

    def worst(values):
        """The largest median ratio over the sizes, with its range and size."""
        values = [(v, rng, n) for (v, rng), n in values if v is not None]
        return max(values, key=lambda x: x[0]) if values else (None, None, None)

    def in_process(form):
        return worst((paired(runs(results, "load", form, n), runs(results, "read_warm", form, n)),
                      n) for n in big)

    def fresh(form):
        if first is None:
            return (None, None, None)
        return worst((paired(first.get(("engine", form, n), []), first.get(("read", form, n), [])),
                      n) for n in fbig)

    def linearity(form):
        if first is None or not first.get(("engine", form, 10000)):
            return (None, None, None)
        base = median(first[("engine", form, 10000)]) / 10000
        vals = []
        for n in (n for n in fsizes if n >= 1000000):
            e = first.get(("engine", form, n), [])
            if e:
                per = [x / n / base for x in e]
                vals.append(((median(per), spread(per)), n))
        return worst(vals)

    def lookup(group, variant, peer):
        return worst((paired(runs(results, group, variant, n), runs(results, group, peer, n)), n)
                     for n in sizes)

    def launch(mode):
        v, rng = paired(runs(results, "launch", f"request_{mode}", None),
                        runs(results, "launch", f"bare_calls_{mode}", None))
        return (v, rng, None)

    def held():
        vals = [(counter(results, "memory", "engine_binary_v27", n, "held_per_binary_byte"), n)
                for n in sizes]
        vals = [(v, None, n) for v, n in vals if v is not None]
        return max(vals, key=lambda x: x[0]) if vals else (None, None, None)

    at_big = ", ".join(size_label(n) for n in big) or "none measured"
    at_fbig = ", ".join(size_label(n) for n in fbig) or "none measured"
    at_lin = ", ".join(size_label(n) for n in fsizes if n >= 1000000) or "1M"
    rows_in = []
    for form, label, limit in (("binary_v27", "binary v2 load", 1.2),
                               ("text_ansi", "text load (ANSI)", 6.0),
                               ("text_utf16", "text load (UTF-16)", 4.0)):
        rows_in.append((f"{label} / warm read, in one process ({at_big})", limit,
                        in_process(form)))
        rows_in.append((f"{label} / first read, first load in a fresh process ({at_fbig})", limit,
                        fresh(form)))
    for form, label in FORMS:
        rows_in.append((f"first load per entry at {at_lin} / at 10k, fresh process, {label}", 1.2,
                        linearity(form)))
    for group, probe in (("lookup_hit", "hit"), ("lookup_miss", "miss")):
        for variant, loaded in (("engine_binary", "binary-loaded"), ("engine_text", "text-loaded")):
            rows_in.append((f"lookup {probe} with copy-out / unordered_map with the same copy-out "
                            f"({loaded})", 1.0, lookup(group, variant, "unordered_map")))
            rows_in.append((f"lookup {probe} with copy-out / dgettext ({loaded})", 1.0,
                            lookup(group, variant, "gettext")))
    rows_in += [
        ("heap held after a binary load / binary file size", 2.0, held()),
        ("launch request / its bare calls (product-applet mode)", 2.0, launch("applet")),
        ("launch request / its bare calls (updater mode)", 2.0, launch("updater")),
    ]
    rows = ["### Targets", "",
            "The worst median ratio over the sizes named (all sizes when none are named; the size "
            "where it occurs after “at”), with the range of that ratio over the passes or runs in "
            "brackets. "
            "Each load target is measured twice: in one process against the warm read (the "
            "limit of moving the bytes), and as the first load in a fresh process against one "
            "read into new memory in a fresh process (what the launcher pays).", "",
            "| Target | Limit | Measured (range) | Verdict |",
            "|---|---:|---:|---|"]
    for label, limit, (value, rng, n) in rows_in:
        where = "" if n is None else f" at {size_label(n)}"
        verdict = "–" if value is None else ("met" if value <= limit else "**missed**")
        rows.append(f"| {label} | {limit:g}× | {fmt_ratio_range(value, rng)}{where} | {verdict} |")
    rows.append("")
    return rows


def plot(results, first, png, work):
    sizes = sorted(set(sizes_of(results)) |
                   ({k[2] for k in first if isinstance(k, tuple)} if first else set()))
    dat = os.path.join(work, "plot.dat")

    def in_process(group, variant):
        return lambda n: ns(results, group, variant, n)

    def fresh(what, form):
        return lambda n: (median(first.get((what, form, n), [])) if first else None)

    columns = [in_process("load", f) for f, _ in FORMS]
    columns += [in_process("read_warm", "text_ansi"), in_process("read_warm", "binary_v27")]
    columns += [fresh("engine", f) for f, _ in FORMS]
    columns += [fresh("read", "text_ansi"), fresh("read", "binary_v27")]
    per_entry = len(columns)
    for group in ("lookup_hit", "lookup_miss"):
        columns += [in_process(group, v)
                    for v in ("engine_text", "engine_binary", "unordered_map", "gettext")]
    with open(dat, "w") as f:
        for n in sizes:
            values = []
            for i, column in enumerate(columns):
                v = column(n)
                if v is not None and i < per_entry:
                    v /= n
                values.append("NaN" if v is None else f"{v:.6g}")
            f.write(f"{n} {' '.join(values)}\n")

    def loads(first_column, read_label):
        c = first_column
        return (f"plot '{dat}' using 1:{c} with linespoints lw 2 title 'engine, text ANSI', \\\n"
                f"     '' using 1:{c + 1} with linespoints lw 2 title 'engine, text UTF-16', \\\n"
                f"     '' using 1:{c + 2} with linespoints lw 2 title 'engine, binary 2.7', \\\n"
                f"     '' using 1:{c + 3} with linespoints dt 2 title '{read_label}, ANSI file', \\\n"
                f"     '' using 1:{c + 4} with linespoints dt 2 title '{read_label}, binary file'\n")

    def lookups(c):
        return (f"plot '{dat}' using 1:{c} with linespoints lw 2 title 'engine, text-loaded', \\\n"
                f"     '' using 1:{c + 1} with linespoints lw 2 title 'engine, binary-loaded', \\\n"
                f"     '' using 1:{c + 2} with linespoints dt 2 title 'unordered_map', \\\n"
                f"     '' using 1:{c + 3} with linespoints dt 2 title 'dgettext'\n")

    script = f"""
set terminal pngcairo size 1400,1000 font ",11" noenhanced
set output '{png}'
set multiplot layout 2,2
set logscale xy
set grid
set key top left
set xlabel 'entries'
set xrange [500:{max(sizes) * 2 if sizes else 2000000}]
set title 'Load cost per entry, in one process (medians of passes)'
set ylabel 'ns per entry'
{loads(2, 'one read into a warm buffer')}
set title 'First load per entry, in a fresh process (medians of runs)'
{loads(7, 'one read into new memory, fresh process')}
set title 'Lookup hit (engine and map with copy-out to UTF-8)'
set ylabel 'ns per lookup'
{lookups(12)}
set title 'Lookup miss'
{lookups(16)}
unset multiplot
"""
    gp = os.path.join(work, "plot.gp")
    with open(gp, "w") as f:
        f.write(script)
    subprocess.run(["gnuplot", gp], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("json")
    parser.add_argument("--first-load", help="scripts/bench-first-load.py's JSON output")
    parser.add_argument("--markdown", required=True)
    parser.add_argument("--plot", required=True)
    parser.add_argument("--work", default=".")
    args = parser.parse_args()
    context, results = load(args.json)
    first = load_first(args.first_load)

    section = [BEGIN, "", "## Results of the last run", "", "### Machine", ""]
    section += machine(context, first)
    section += [""] + target_rows(results, first) + tables(results, first)
    section += [f"![Per-entry load cost, in one process and first in a fresh process, and lookup "
                f"times against the number of entries]"
                f"({os.path.basename(args.plot)})", "", END]

    text = ""
    if os.path.exists(args.markdown):
        with open(args.markdown) as f:
            text = f.read()
    if BEGIN in text and END in text:
        head, rest = text.split(BEGIN, 1)
        tail = rest.split(END, 1)[1]
        text = head + "\n".join(section) + tail
    else:
        text = "# Benchmarks\n\n" + "\n".join(section) + "\n" + text
    with open(args.markdown, "w") as f:
        f.write(text)
    plot(results, first, os.path.abspath(args.plot), args.work)
    print(f"bench-report: wrote {args.markdown} and {args.plot}")


if __name__ == "__main__":
    sys.exit(main())
