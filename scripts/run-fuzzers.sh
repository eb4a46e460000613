#!/usr/bin/env bash
# run-fuzzers.sh BUILD_DIR SECONDS
# Runs every libFuzzer target of BUILD_DIR (configured with the fuzz preset)
# first over its committed corpus as regression inputs, then for SECONDS on a
# scratch copy of that corpus, so nothing is ever written into the repository.
# Exits non-zero when any target crashes, leaks or times out.
set -euo pipefail
build=$(cd "${1:?usage: run-fuzzers.sh BUILD_DIR SECONDS}" && pwd)
seconds=${2:?usage: run-fuzzers.sh BUILD_DIR SECONDS}
repo=$(cd "$(dirname "$0")/.." && pwd)
corpora="$repo/fuzz/corpus"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/qarn-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

status=0
for dir in "$corpora"/*/; do
  name=$(basename "$dir")
  bin="$build/bin/fuzz_$name"
  if [ ! -x "$bin" ]; then
    echo "run-fuzzers: $bin is missing (build the fuzz preset first)" >&2
    status=1
    continue
  fi
  work="$scratch/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -R "$dir". "$work/corpus/"
  echo "== $name: regression over $(find "$dir" -type f | wc -l) inputs"
  # Inputs given as files are run once each; nothing is written beside them.
  if ! (cd "$work" && find "$dir" -type f -print0 | xargs -0 "$bin" -artifact_prefix="$work/artifacts/" \
      >"$work/regression.log" 2>&1); then
    echo "run-fuzzers: $name failed on a committed input" >&2
    tail -n 40 "$work/regression.log" >&2
    status=1
    continue
  fi
  echo "== $name: fuzzing for ${seconds}s"
  if ! (cd "$work" && "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -artifact_prefix="$work/artifacts/" "$work/corpus" \
      >"$work/fuzz.log" 2>&1); then
    echo "run-fuzzers: $name crashed; reproducer:" >&2
    ls "$work/artifacts" >&2 || true
    tail -n 60 "$work/fuzz.log" >&2
    # Keep the reproducer outside the repository for inspection.
    keep="${TMPDIR:-/tmp}/qarn-fuzz-artifacts-$name"
    rm -rf "$keep" && cp -R "$work/artifacts" "$keep" && echo "kept in $keep" >&2
    status=1
  fi
done
exit $status
