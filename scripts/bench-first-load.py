#!/usr/bin/env python3
"""Times the first load in a fresh process, as the launcher and `vexword`
pay it: qarn_first_load is started once per measurement, for each catalog
size and form found in the data folder, interleaved with its peers (one read
of the file into new memory, and gettext's first lookup), the order of
contender and peer alternating from run to run. Writes every run's
nanoseconds to a JSON file for scripts/bench-report.py."""
import argparse
import json
import os
import re
import subprocess
import sys

FORMS = (("text_ansi", "catalog_ansi.vdct"), ("text_utf16", "catalog_utf16.vdct"),
         ("binary_v27", "catalog_v27.vdct"))


def run(command):
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(command)}: {done.stderr.strip()}")
    ns, count = done.stdout.split()
    return int(ns), int(count)


def first_msgid(po):
    """The first real key of the gettext catalog (after the header entry)."""
    with open(po, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'msgid "(.+)"$', line.strip())
            if m:
                return m.group(1)
    return None


def sizes_in(data, wanted):
    found = sorted(int(d) for d in os.listdir(data) if d.isdigit())
    return [n for n in found if not wanted or n in wanted]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--driver", required=True, help="the qarn_first_load binary")
    parser.add_argument("--data", required=True, help="the benchmarks' data folder")
    parser.add_argument("--sizes", default="", help="comma-separated sizes (all found if empty)")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    wanted = {int(s) for s in args.sizes.split(",") if s.strip()}
    sizes = sizes_in(args.data, wanted)

    plan = []  # (size, form, what, command), one run's worth
    for n in sizes:
        folder = os.path.join(args.data, str(n))
        for form, name in FORMS:
            path = os.path.join(folder, name)
            if os.path.exists(path):
                plan.append((n, form, "engine", [args.driver, "engine", path]))
                plan.append((n, form, "read", [args.driver, "read", path]))
        locale = os.path.join(folder, "locale")
        po = os.path.join(folder, "catalog.po")
        if os.path.isdir(locale) and os.path.exists(po):
            key = first_msgid(po)
            plan.append((n, "mo", "gettext",
                         [args.driver, "gettext", locale, f"qarnbench{n}", key]))

    results = {}
    load_before = os.getloadavg()
    for r in range(args.runs):
        # Pairs (engine, read) swap their order on every other run.
        order = list(plan)
        if r % 2 == 1:
            for i in range(0, len(order) - 1):
                if order[i][2] == "engine" and order[i + 1][2] == "read":
                    order[i], order[i + 1] = order[i + 1], order[i]
        for n, form, what, command in order:
            ns, count = run(command)
            entry = results.setdefault(f"{n}/{form}/{what}", {"ns": [], "count": count})
            entry["ns"].append(ns)
    load_after = os.getloadavg()
    with open(args.out, "w") as f:
        json.dump({"runs": args.runs, "load_avg_before": load_before,
                   "load_avg_after": load_after, "results": results}, f, indent=1)
    print(f"bench-first-load: {args.runs} runs over sizes {sizes}, load average "
          f"{load_before[0]:.1f} -> {load_after[0]:.1f}; wrote {args.out}")


if __name__ == "__main__":
    sys.exit(main())
