#!/usr/bin/env python3
"""Turns the benchmark binary's JSON output into the results section of
docs/benchmarks.md (between its results markers) and a PNG plot (gnuplot)."""
import argparse
import json
import os
import platform
import re
import subprocess
import sys

BEGIN = "<!-- results:begin (written by scripts/bench-report.py) -->"
END = "<!-- results:end -->"
UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

# Each target: (label, limit, measured against the fresh read, against the
# warm read or None). The read-limit targets hold against the fresh read (a
# load, too, fills memory it has just obtained); the warm read is stated
# beside it.
BIG = (100000, 1000000)


def load(path):
    with open(path) as f:
        data = json.load(f)
    results = {}
    for b in data["benchmarks"]:
        parts = b["name"].split("/")
        size = int(parts[2]) if len(parts) > 2 and parts[2].isdigit() else None
        key = (parts[0], parts[1], size)
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue  # repeated benchmarks: the median stands for them
        if b.get("error_occurred"):
            results[key] = {"error": b.get("error_message", "error")}
            continue
        entry = dict(b)
        entry["ns"] = b["real_time"] * UNIT_NS[b.get("time_unit", "ns")]
        results[key] = entry
    return data["context"], results


def sizes_of(results):
    return sorted({k[2] for k in results if k[2] is not None})


def ns(results, group, variant, size):
    r = results.get((group, variant, size))
    return None if r is None or "error" in r else r["ns"]


def counter(results, group, variant, size, name):
    r = results.get((group, variant, size))
    return None if r is None or "error" in r else r.get(name)


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def fmt_time(v):
    if v is None:
        return "–"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if v >= scale:
            return f"{v / scale:.3g} {unit}"
    return f"{v:.3g} ns"


def fmt(v, digits=3):
    return "–" if v is None else f"{v:.{digits}g}"


def fmt_ratio(v):
    return "–" if v is None else f"{v:.2f}×"


def size_label(n):
    return f"{n // 1000000}M" if n >= 1000000 and n % 1000000 == 0 else (
        f"{n // 1000}k" if n >= 1000 and n % 1000 == 0 else str(n))


def machine(context):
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
        f"- Load average at the start of the run: {load_avg}",
    ]


def tables(context, results):
    sizes = sizes_of(results)
    out = []
    forms = [("text_ansi", "text ANSI"), ("text_utf16", "text UTF-16"), ("binary_v27", "binary 2.7")]

    out += ["### Loads", "",
            "Per-entry cost is the load time divided by the number of entries; linearity is "
            "that cost relative to the same form at 10k.", "",
            "| Entries | Form | File | Load | MB/s | ns/entry | Linearity | Read, fresh | "
            "Read, warm | Load / fresh read | Load / warm read |",
            "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for n in sizes:
        for form, label in forms:
            t = ns(results, "load", form, n)
            base = ns(results, "load", form, 10000)
            per = None if t is None else t / n
            per10k = None if base is None else base / 10000
            rf = ns(results, "read_fresh", form, n)
            rw = ns(results, "read_warm", form, n)
            bps = counter(results, "load", form, n, "bytes_per_second")
            size = counter(results, "load", form, n, "file_bytes")
            out.append(f"| {size_label(n)} | {label} | "
                       f"{'–' if size is None else f'{size / 1e6:.3g} MB'} | {fmt_time(t)} | "
                       f"{'–' if bps is None else f'{bps / 1e6:.0f}'} | {fmt(per)} | "
                       f"{fmt_ratio(ratio(per, per10k))} | {fmt_time(rf)} | {fmt_time(rw)} | "
                       f"{fmt_ratio(ratio(t, rf))} | {fmt_ratio(ratio(t, rw))} |")
    out.append("")

    out += ["### Lookups", "",
            "Engine lookups are what the string table does for a key: `LookupNarrow` converts "
            "the stored value to UTF-8 straight into its buffer (a final U+2026 as three full "
            "stops); the `unordered_map` baseline does the same copy-out through the same "
            "routine; `dgettext` returns its UTF-8 text in place and does no copy. “No copy” rows "
            "leave the copy-out out on both sides (the map's `find` then touches no value; the "
            "engine's `Lookup` handle still holds a copy of it). Medians of five "
            "repetitions.", "",
            "| Entries | Probe | Engine (text-loaded) | Engine (binary-loaded) | unordered_map | "
            "dgettext | Engine bin / map | Engine text / map | Engine bin / dgettext | "
            "Engine text / dgettext |",
            "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for n in sizes:
        for group, label in (("lookup_hit", "hit"), ("lookup_miss", "miss")):
            et = ns(results, group, "engine_text", n)
            eb = ns(results, group, "engine_binary", n)
            m = ns(results, group, "unordered_map", n)
            g = ns(results, group, "gettext", n)
            out.append(f"| {size_label(n)} | {label} | {fmt_time(et)} | {fmt_time(eb)} | "
                       f"{fmt_time(m)} | {fmt_time(g)} | {fmt_ratio(ratio(eb, m))} | "
                       f"{fmt_ratio(ratio(et, m))} | {fmt_ratio(ratio(eb, g))} | "
                       f"{fmt_ratio(ratio(et, g))} |")
        eb = ns(results, "lookup_hit_nocopy", "engine_binary", n)
        m = ns(results, "lookup_hit_nocopy", "unordered_map", n)
        out.append(f"| {size_label(n)} | hit, no copy | – | {fmt_time(eb)} | {fmt_time(m)} | – | "
                   f"{fmt_ratio(ratio(eb, m))} | – | – | – |")
    out.append("")

    out += ["### Memory after load", "",
            "Bytes requested from `operator new` and still held once the dictionary is loaded and "
            "its stream closed (malloc's own per-block overhead not included).", "",
            "| Entries | Binary file | Engine, binary load | Engine, text load | unordered_map | "
            "Held / binary file (binary load) | Held / binary file (text load) | "
            "Allocations per entry (binary, text) |",
            "|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for n in sizes:
        fb = counter(results, "memory", "engine_binary_v27", n, "binary_file_bytes")
        pb = counter(results, "memory", "engine_binary_v27", n, "bytes_per_entry")
        pt = counter(results, "memory", "engine_text_ansi", n, "bytes_per_entry")
        pm = counter(results, "memory", "unordered_map", n, "bytes_per_entry")
        rb = counter(results, "memory", "engine_binary_v27", n, "held_per_binary_byte")
        rt = counter(results, "memory", "engine_text_ansi", n, "held_per_binary_byte")
        ab = counter(results, "memory", "engine_binary_v27", n, "allocations_per_entry")
        at = counter(results, "memory", "engine_text_ansi", n, "allocations_per_entry")
        out.append(f"| {size_label(n)} | {'–' if fb is None else f'{fb / n:.1f} B/entry'} | "
                   f"{fmt(pb, 4)} B/entry | {fmt(pt, 4)} B/entry | {fmt(pm, 4)} B/entry | "
                   f"{fmt_ratio(rb)} | {fmt_ratio(rt)} | {fmt(ab, 2)}, {fmt(at, 2)} |")
    out.append("")

    out += ["### Launch request", "",
            "`qarn::run_launch_request` with the process start made a no-op, against the bare "
            "calls it needs: four existence tests, an exclusive create, one write of the same "
            "byte count and the close (plus the unlink in updater mode).", "",
            "| Mode | Request | Bare calls | Request / bare |", "|---|---:|---:|---:|"]
    for mode, label in (("applet", "product applet"), ("updater", "updater")):
        r = ns(results, "launch", f"request_{mode}", None)
        b = ns(results, "launch", f"bare_calls_{mode}", None)
        out.append(f"| {label} | {fmt_time(r)} | {fmt_time(b)} | {fmt_ratio(ratio(r, b))} |")
    out.append("")
    return out


def target_rows(results):
    sizes = sizes_of(results)

    def worst(values):
        values = [(v, n) for v, n in values if v is not None]
        return max(values) if values else (None, None)

    def over(f, at=None):
        return worst((f(n), n) for n in (sizes if at is None else [n for n in sizes if n in at]))

    def load_vs(form, peer, at):
        return over(lambda n: ratio(ns(results, "load", form, n), ns(results, peer, form, n)), at)

    def lin(form):
        a, b = ns(results, "load", form, 1000000), ns(results, "load", form, 10000)
        return (ratio(None if a is None else a / 1e6, None if b is None else b / 1e4), 1000000)

    def lookup(group, variant, peer):
        return over(lambda n: ratio(ns(results, group, variant, n), ns(results, group, peer, n)))

    launch = lambda mode: (ratio(ns(results, "launch", f"request_{mode}", None),
                                 ns(results, "launch", f"bare_calls_{mode}", None)), None)
    rows_in = [
        ("binary v2 load / one read of the file (100k, 1M)", 1.2,
         load_vs("binary_v27", "read_fresh", BIG), load_vs("binary_v27", "read_warm", BIG)),
        ("text load (ANSI) / one read of the file (100k, 1M)", 6.0,
         load_vs("text_ansi", "read_fresh", BIG), load_vs("text_ansi", "read_warm", BIG)),
        ("text load (UTF-16) / one read of the file (100k, 1M)", 4.0,
         load_vs("text_utf16", "read_fresh", BIG), load_vs("text_utf16", "read_warm", BIG)),
        ("per-entry load cost at 1M / at 10k, text ANSI", 1.2, lin("text_ansi"), None),
        ("per-entry load cost at 1M / at 10k, text UTF-16", 1.2, lin("text_utf16"), None),
        ("per-entry load cost at 1M / at 10k, binary", 1.2, lin("binary_v27"), None),
    ]
    for group, probe in (("lookup_hit", "hit"), ("lookup_miss", "miss")):
        for variant, loaded in (("engine_binary", "binary-loaded"), ("engine_text", "text-loaded")):
            rows_in.append((f"lookup {probe} with copy-out / unordered_map with the same copy-out "
                            f"({loaded})", 1.0, lookup(group, variant, "unordered_map"), None))
            rows_in.append((f"lookup {probe} with copy-out / dgettext ({loaded})", 1.0,
                            lookup(group, variant, "gettext"), None))
    rows_in += [
        ("heap held after a binary load / binary file size", 2.0,
         over(lambda n: counter(results, "memory", "engine_binary_v27", n,
                                "held_per_binary_byte")), None),
        ("launch request / its bare calls (product-applet mode)", 2.0, launch("applet"), None),
        ("launch request / its bare calls (updater mode)", 2.0, launch("updater"), None),
    ]
    rows = ["### Targets", "",
            "The worst ratio over the sizes named (all sizes when none are named; the size where "
            "it occurs in brackets). Loads are measured against one read into fresh memory, the "
            "limit they are held to, and against one read into a warm buffer.", "",
            "| Target | Limit | Measured | Against the warm read | Verdict |",
            "|---|---:|---:|---:|---|"]
    for label, limit, (value, n), warm in rows_in:
        where = "" if n is None else f" ({size_label(n)})"
        warm_text = "–"
        if warm is not None:
            warm_text = fmt_ratio(warm[0]) + ("" if warm[1] is None else f" ({size_label(warm[1])})")
        verdict = "–" if value is None else ("met" if value <= limit else "**missed**")
        rows.append(f"| {label} | {limit:g}× | {fmt_ratio(value)}{where} | {warm_text} | {verdict} |")
    rows.append("")
    return rows


def plot(results, png, work):
    sizes = sizes_of(results)
    dat = os.path.join(work, "plot.dat")
    columns = [("load", "text_ansi"), ("load", "text_utf16"), ("load", "binary_v27"),
               ("read_fresh", "text_ansi"), ("read_fresh", "binary_v27"),
               ("lookup_hit", "engine_text"), ("lookup_hit", "engine_binary"),
               ("lookup_hit", "unordered_map"), ("lookup_hit", "gettext")]
    with open(dat, "w") as f:
        for n in sizes:
            values = []
            for group, variant in columns:
                v = ns(results, group, variant, n)
                if v is not None and group in ("load", "read_fresh"):
                    v /= n
                values.append("NaN" if v is None else f"{v:.6g}")
            f.write(f"{n} {' '.join(values)}\n")
    script = f"""
set terminal pngcairo size 1400,560 font ",11" noenhanced
set output '{png}'
set multiplot layout 1,2
set logscale xy
set grid
set key top left
set xlabel 'entries'
set xrange [500:2000000]
set title 'Load cost per entry'
set ylabel 'ns per entry'
plot '{dat}' using 1:2 with linespoints lw 2 title 'engine, text ANSI', \\
     '' using 1:3 with linespoints lw 2 title 'engine, text UTF-16', \\
     '' using 1:4 with linespoints lw 2 title 'engine, binary 2.7', \\
     '' using 1:5 with linespoints dt 2 title 'one read into fresh memory, ANSI file', \\
     '' using 1:6 with linespoints dt 2 title 'one read into fresh memory, binary file'
set title 'Lookup hit (engine and map with copy-out to UTF-8)'
set ylabel 'ns per lookup'
plot '{dat}' using 1:7 with linespoints lw 2 title 'engine, text-loaded', \\
     '' using 1:8 with linespoints lw 2 title 'engine, binary-loaded', \\
     '' using 1:9 with linespoints dt 2 title 'unordered_map', \\
     '' using 1:10 with linespoints dt 2 title 'dgettext'
unset multiplot
"""
    gp = os.path.join(work, "plot.gp")
    with open(gp, "w") as f:
        f.write(script)
    subprocess.run(["gnuplot", gp], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("json")
    parser.add_argument("--markdown", required=True)
    parser.add_argument("--plot", required=True)
    parser.add_argument("--work", default=".")
    args = parser.parse_args()
    context, results = load(args.json)

    section = [BEGIN, "", "## Results of the last run", "", "### Machine", ""] + machine(context)
    section += [""] + target_rows(results) + tables(context, results)
    section += [f"![Per-entry load cost and lookup time against the number of entries]"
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
    plot(results, os.path.abspath(args.plot), args.work)
    print(f"bench-report: wrote {args.markdown} and {args.plot}")


if __name__ == "__main__":
    sys.exit(main())
