#!/usr/bin/env bash
# The project's test command: installs what is missing, builds every preset and
# runs every test natively, under the sanitizers, under Wine and the fuzzers'
# bounded runs. Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

scripts/install-deps.sh || exit 1

status=0
step() {
  echo "==> $*"
  "$@" || { echo "FAILED: $*"; status=1; }
}

jobs=$(nproc)
presets=(native native-asan native-tsan win32 win64)
for preset in "${presets[@]}"; do
  if cmake --preset "$preset" >/dev/null; then
    step cmake --build --preset "$preset" -j "$jobs"
  else
    echo "FAILED: configure $preset"; status=1
  fi
done

for preset in "${presets[@]}"; do
  step ctest --preset "$preset"
done

# The README's demo command, end to end under Wine.
step scripts/demo.sh
# Every message box of the shipped dictionaries and the pseudo-locale, seen.
step python3 scripts/box_glyphs_test.py
step scripts/preview.sh

if [ -x scripts/run-fuzzers.sh ]; then
  if cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$jobs"; then
    step scripts/run-fuzzers.sh build/fuzz "${QARN_FUZZ_SECONDS:-20}"
  else
    echo "FAILED: fuzz build"; status=1
  fi
fi

if [ "$status" -eq 0 ]; then echo "All test runs passed."; else echo "Some test runs FAILED."; fi
exit "$status"
