#!/usr/bin/env bash
# Builds the native preset, runs the benchmarks with JSON output, times the
# first load in fresh processes, and writes the results tables and plot
# into docs/benchmarks.md and docs/benchmarks.png. Extra arguments go to the
# benchmark binary (e.g. --sizes=1000,10000, --passes=3 or
# --benchmark_filter=lookup); --sizes= also chooses the first-load sizes,
# and 10000000 is accepted there (loads only; several GB of files and a few
# minutes more). The run is pinned to the cores in $QARN_BENCH_CPUS
# (default 2-5) when taskset is there; $QARN_BENCH_FRESH_RUNS fresh
# processes are started per figure (default 11). Last, `vexword get` on
# indexed files against one gettext lookup, whole processes pinned to
# $QARN_BENCH_CPU (default 3), at the sizes in $QARN_BENCH_GET_SIZES
# (default 10000,100000,1000000; 10000000 writes 1.5 GB more of files).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

cmake --preset native >/dev/null
cmake --build --preset native --target qarn_benchmarks qarn_first_load vexword qarn_gettext_get

out=${QARN_BENCH_OUT:-$root/build/native/bench}
mkdir -p "$out"
json="$out/results.json"
first="$out/first-load.json"
sizes=1000,10000,100000,1000000
for arg in "$@"; do
  case $arg in --sizes=*) sizes=${arg#--sizes=} ;; esac
done
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "${QARN_BENCH_CPUS:-2-5}"); fi
QARN_BENCH_DATA="$out/data" "${pin[@]}" build/native/bin/qarn_benchmarks \
  --benchmark_out="$json" --benchmark_out_format=json "$@"
"${pin[@]}" python3 scripts/bench-first-load.py --driver build/native/bin/qarn_first_load \
  --data "$out/data" --sizes "$sizes" --runs "${QARN_BENCH_FRESH_RUNS:-11}" --out "$first"

python3 scripts/bench-report.py "$json" --first-load "$first" --markdown docs/benchmarks.md \
  --plot docs/benchmarks.png --work "$out"
python3 scripts/bench-get.py --vexword build/native/bin/vexword \
  --gettext build/native/bin/qarn_gettext_get --data "$out/data" \
  --sizes "${QARN_BENCH_GET_SIZES:-10000,100000,1000000}" --out "$out/get.json" \
  --markdown docs/benchmarks.md
