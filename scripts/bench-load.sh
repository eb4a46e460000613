#!/usr/bin/env bash
# The library's load time under Wine against a minimal DLL with the same
# imports (bench/minimal_library.cpp): each load in a fresh process
# (bench/load_time_main.cpp), the libraries interleaved, pinned to the cores
# in $QARN_BENCH_CPUS (default 2-5) when taskset is there; prints median,
# minimum and maximum in milliseconds, the ratio of the medians and the
# median and quartiles of the per-round ratios.
# Usage: bench-load.sh [PRESET [RUNS [OTHER.dll ...]]]   (PRESET: win32 or win64,
# RUNS default 31; OTHER.dll: further libraries to time the same way, e.g. an
# older build of the product, copied beside the program under a name of their own)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-win32}
runs=${2:-31}
shift $(($# < 2 ? $# : 2))
bin=$root/build/$preset/bin
for f in qarn_load_time.exe Morvent_QARN_Launcher.dll qarn_minimal_library.dll; do
  [ -f "$bin/$f" ] || { echo "bench-load: $bin/$f missing (cmake --build --preset $preset)" >&2; exit 2; }
done

work=$(mktemp -d)
session=$work/wine
trap '"$root/scripts/wine-session" down "$session" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
"$root/scripts/wine-session" up "$session" >/dev/null
# A folder of its own: the program, the libraries, the product's dictionaries.
cp "$bin/qarn_load_time.exe" "$bin/Morvent_QARN_Launcher.dll" "$bin/qarn_minimal_library.dll" "$work/"
libraries=(qarn_minimal_library.dll Morvent_QARN_Launcher.dll)
for other in "$@"; do
  cp "$other" "$work/"
  libraries+=("$(basename "$other")")
done
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "${QARN_BENCH_CPUS:-2-5}"); fi

for lib in "${libraries[@]}"; do : >"$work/$lib.times"; done
# One warm-up round (file cache, Wine's own DLLs), then the measured rounds.
for round in $(seq 0 "$runs"); do
  for lib in "${libraries[@]}"; do
    t=$(cd "$work" && QARN_WINE_SESSION=$session "${pin[@]}" "$root/scripts/wine-run" \
      qarn_load_time.exe "$lib" | tr -d '\r')
    [ "$round" -eq 0 ] || echo "$t" >>"$work/$lib.times"
  done
done

python3 - "$work" "${libraries[@]}" <<'PY'
import statistics, sys
work, libs = sys.argv[1], sys.argv[2:]
medians = {}
for lib in libs:
    t = [int(x) / 1000 for x in open(f"{work}/{lib}.times").read().split()]
    medians[lib] = statistics.median(t)
    print(f"{lib:32} median {medians[lib]:6.2f} ms  min {min(t):6.2f}  max {max(t):6.2f}  (n={len(t)})")
# The rounds interleave the libraries, so each round's ratio compares loads
# made moments apart: their median is steadier than the medians' ratio on a
# busy machine.
times = {lib: [int(x) for x in open(f"{work}/{lib}.times").read().split()] for lib in libs}
base = medians[libs[0]]
for lib in libs[1:]:
    ratios = sorted(t / b for t, b in zip(times[lib], times[libs[0]]))
    print(f"{lib:32} {medians[lib] / base:.2f}x the minimal DLL (medians); per round "
          f"{statistics.median(ratios):.2f}x, quartiles {ratios[len(ratios) // 4]:.2f}-"
          f"{ratios[(3 * len(ratios)) // 4]:.2f}x")
PY
