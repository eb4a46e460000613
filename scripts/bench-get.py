#!/usr/bin/env python3
"""Times `vexword get` on a `compile --index` binary against one gettext
lookup, whole processes: each is started as itself (no shell, no `env`; the
gettext peer is qarn_gettext_get, a small C program that sets its own
locale), pinned to one processor, in interleaved pairs whose order
alternates; a pair's ratio is contender over peer. Catalogs are the
benchmarks' own (bench/catalog.cpp: keys /product/areaA/NNNNNN/label and
their sentences), written once per size into the data folder as a text
dictionary compiled with --index and as a gettext .mo. Prints the rows,
writes every run to a JSON file and, with --markdown, the `get` section of
docs/benchmarks.md (between its markers; nothing else there changes)."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

BEGIN = "<!-- vexword get: begin -->"
END = "<!-- vexword get: end -->"
TARGET = 1.3
LABELS = ("label", "tooltip", "title", "button", "message", "hint", "caption", "status")
WORDS = ("Open", "the", "file", "settings", "to", "change", "your", "preferences", "and",
         "continue", "Save", "changes", "before", "closing", "window", "update", "available",
         "now", "Größe", "ändern", "Einstellungen", "préférences", "café", "naïve", "año",
         "señal", "façade", "déjà", "€", "–", "“Export”", "fichier", "Œuvre", "später",
         "réessayer", "connexion", "license", "account", "sign", "in")
MASK = (1 << 64) - 1


class Sequence:
    """splitmix64, as bench/catalog.cpp's Sequence."""

    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def below(self, bound):
        return self.next() % bound


def key_of(i):
    return f"/product/area{i % 97}/{i % 1000000:06d}/{LABELS[(i // 97) % len(LABELS)]}"


def value_of(i):
    random = Sequence(0x9E3779B97F4A7C15 ^ i)
    words = 3 + random.below(8)
    text = " ".join(WORDS[random.below(len(WORDS))] for _ in range(words))
    return text + ("\u2026" if random.below(6) == 0 else ".")


def make_files(vexword, folder, n):
    """The indexed binary and the .mo of the n-entry catalog, made once."""
    binary = os.path.join(folder, "catalog_indexed.vdct")
    locale = os.path.join(folder, "locale")
    mo = os.path.join(locale, "en_US", "LC_MESSAGES", "catalog.mo")
    if os.path.exists(binary) and os.path.exists(mo):
        return binary, locale
    os.makedirs(os.path.dirname(mo), exist_ok=True)
    text = os.path.join(folder, "catalog.txt")
    po = os.path.join(folder, "catalog.po")
    with open(text, "w", encoding="utf-16-le", newline="") as t, \
            open(po, "w", encoding="utf-8") as p:
        t.write("\ufeff")
        p.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n')
        for i in range(n):
            key, value = key_of(i), value_of(i)
            t.write(f'"$$${key}={value}"\r\n')
            p.write(f'msgid "{key}"\nmsgstr "{value}"\n\n')
    subprocess.run([vexword, "compile", text, binary, "--index"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["msgfmt", "-o", mo, po], check=True)
    os.remove(text)
    os.remove(po)
    return binary, locale


def timed(command):
    """Nanoseconds from the start of the process to its end; it is started
    as itself, its output thrown away."""
    start = time.perf_counter_ns()
    pid = os.posix_spawn(command[0], command, os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status = os.waitpid(pid, 0)
    ns = time.perf_counter_ns() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{' '.join(command)} failed")
    return ns


def check_same(vexword, gettext, binary, locale, key):
    ours = subprocess.run([vexword, "get", binary, key], capture_output=True, text=True,
                          check=True).stdout
    theirs = subprocess.run([gettext, locale, "catalog", key], capture_output=True, text=True,
                            check=True).stdout
    # vexword shows a final ellipsis as three full stops, as the launcher does.
    if ours.replace("...", "\u2026") != theirs:
        raise RuntimeError(f"{key}: vexword says {ours!r}, gettext {theirs!r}")


def measure(vexword, gettext, binary, locale, n, pairs):
    random = Sequence(n)
    keys = [key_of(random.below(n)) for _ in range(pairs)]
    for key in set(keys):
        check_same(vexword, gettext, binary, locale, key)
    ours, theirs, ratios = [], [], []
    for warm in range(3):
        timed([vexword, "get", binary, keys[warm]])
        timed([gettext, locale, "catalog", keys[warm]])
    for i, key in enumerate(keys):
        a = [vexword, "get", binary, key]
        b = [gettext, locale, "catalog", key]
        if i % 2 == 0:
            x, y = timed(a), timed(b)
        else:
            y, x = timed(b), timed(a)
        ours.append(x)
        theirs.append(y)
        ratios.append(x / y)
    return {"entries": n, "file_bytes": os.path.getsize(binary), "vexword_ns": ours,
            "gettext_ns": theirs, "ratios": ratios}


def ms(values):
    return (f"{statistics.median(values) / 1e6:.2f} ms "
            f"({min(values) / 1e6:.2f}–{max(values) / 1e6:.2f})")


def quartiles(values):
    q = statistics.quantiles(values, n=4)
    return f"{q[0]:.2f}–{q[2]:.2f}"


def size_label(n):
    return f"{n // 1000000}M" if n >= 1000000 else f"{n // 1000}k"


def section(rows, cpu, pairs, load):
    lines = [BEGIN, "", "### `vexword get` on an indexed file, whole process", "",
             f"`vexword get FILE KEY` on a `vexword compile --index` binary of the benchmarks' "
             f"catalog against `qarn_gettext_get` (bench/gettext_get.c: a small C program that "
             f"sets its own locale, binds the domain and prints one `dgettext`) on the same "
             f"entries as a `.mo`: each started as itself, pinned to processor {cpu}, "
             f"{pairs} interleaved pairs per row (the order alternating, a different hit key "
             f"each pair, both answers checked equal first), times from the start of the "
             f"process to its end. Medians, with the range over the pairs; the ratio is the "
             f"median of the pair-by-pair ratios, with their range and quartiles. Target: at "
             f"most {TARGET}×. `scripts/bench-get.py` measures it "
             f"(`--sizes=10000,100000,1000000,10000000`); load average {load} when it "
             f"began.", "",
             "The lookup reads about twenty small pieces of the file at their offsets (the "
             "header, the block's counts and index records, the trailer's head, one run of "
             "slots, the candidate's key, a binary search in its bucket's index record, its "
             "value), so its cost hardly grows with the file; most of both processes is the "
             "start of a process.", "",
             "| Entries | File | vexword get | gettext | Ratio (range; quartiles) | Verdict |",
             "|---:|---:|---:|---:|---:|---|"]
    for r in rows:
        ratio = statistics.median(r["ratios"])
        verdict = "met" if ratio <= TARGET else "**missed**"
        lines.append(f"| {size_label(r['entries'])} | {r['file_bytes'] / 1e6:.1f} MB | "
                     f"{ms(r['vexword_ns'])} | {ms(r['gettext_ns'])} | "
                     f"{ratio:.2f}× ({min(r['ratios']):.2f}–{max(r['ratios']):.2f}; "
                     f"{quartiles(r['ratios'])}) | {verdict} |")
    lines += ["", END]
    return "\n".join(lines)


def write_markdown(path, text):
    with open(path) as f:
        doc = f.read()
    if BEGIN in doc and END in doc:
        head, rest = doc.split(BEGIN, 1)
        doc = head + text + rest.split(END, 1)[1]
    else:
        # After the generated results, before the discussion.
        anchor = "\n## Where the engine stands"
        at = doc.find(anchor)
        at = len(doc) if at < 0 else at
        doc = doc[:at].rstrip("\n") + "\n\n" + text + "\n" + doc[at:]
    with open(path, "w") as f:
        f.write(doc)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--vexword", required=True)
    parser.add_argument("--gettext", required=True, help="qarn_gettext_get")
    parser.add_argument("--data", required=True, help="where the catalogs are kept")
    parser.add_argument("--sizes", default="10000,100000,1000000")
    parser.add_argument("--pairs", type=int, default=21)
    parser.add_argument("--cpu", type=int, default=int(os.environ.get("QARN_BENCH_CPU", "3")))
    parser.add_argument("--out", help="JSON of every run")
    parser.add_argument("--markdown", help="docs/benchmarks.md: its `get` section is replaced")
    args = parser.parse_args()
    os.sched_setaffinity(0, {args.cpu})  # the peers inherit it: nothing starts in front of them
    with open("/proc/loadavg") as f:
        load = " / ".join(f.read().split()[:3])
    rows = []
    for n in (int(s) for s in args.sizes.split(",")):
        folder = os.path.join(args.data, "get", str(n))
        os.makedirs(folder, exist_ok=True)
        binary, locale = make_files(args.vexword, folder, n)
        row = measure(args.vexword, args.gettext, binary, locale, n, args.pairs)
        rows.append(row)
        print(f"{size_label(n):>4}: vexword get {ms(row['vexword_ns'])}, gettext "
              f"{ms(row['gettext_ns'])}, ratio {statistics.median(row['ratios']):.2f}x "
              f"({min(row['ratios']):.2f}-{max(row['ratios']):.2f}; "
              f"{quartiles(row['ratios'])})", flush=True)
    if args.out:
        with open(args.out, "w") as f:
            json.dump({"cpu": args.cpu, "load": load, "rows": rows}, f)
    if args.markdown:
        write_markdown(args.markdown, section(rows, args.cpu, args.pairs, load))
        print(f"bench-get: wrote the get section of {args.markdown}")


if __name__ == "__main__":
    sys.exit(main())
