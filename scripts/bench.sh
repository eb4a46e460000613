#!/usr/bin/env bash
# Builds the native preset, runs the benchmarks with JSON output, and writes
# the results table and plot into docs/benchmarks.md and docs/benchmarks.png.
# Extra arguments go to the benchmark binary (e.g. --sizes=1000,10000 or
# --benchmark_filter=lookup). The run is pinned to the cores in
# $QARN_BENCH_CPUS (default 2-5) when taskset is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

cmake --preset native >/dev/null
cmake --build --preset native --target qarn_benchmarks

out=${QARN_BENCH_OUT:-$root/build/native/bench}
mkdir -p "$out"
json="$out/results.json"
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "${QARN_BENCH_CPUS:-2-5}"); fi
QARN_BENCH_DATA="$out/data" "${pin[@]}" build/native/bin/qarn_benchmarks \
  --benchmark_out="$json" --benchmark_out_format=json "$@"

python3 scripts/bench-report.py "$json" --markdown docs/benchmarks.md \
  --plot docs/benchmarks.png --work "$out"
