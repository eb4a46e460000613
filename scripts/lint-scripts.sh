#!/usr/bin/env bash
# Checks the project's scripts: shellcheck on every shell script (found by
# its first line, so a new one is checked without being listed here) and on
# the bash completions, pyflakes on every Python script. Exits non-zero on any
# finding. lint-scripts.sh [SOURCE_DIR]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

shells=()
pythons=()
while IFS= read -r -d '' file; do
  first=''
  IFS= read -r first <"$file" 2>/dev/null
  case $first in
    '#!'*python*) pythons+=("$file") ;;
    '#!'*sh*) shells+=("$file") ;;
  esac
done < <(git ls-files -z 2>/dev/null || find . -path ./build -prune -o -type f -print0)
completions=()
while IFS= read -r -d '' file; do completions+=("$file"); done \
  < <(find tools -name '*.bash-completion' -print0)

status=0
shellcheck "${shells[@]}" || status=1
shellcheck --shell=bash "${completions[@]}" || status=1
pyflakes3 "${pythons[@]}" || status=1
[ "$status" -eq 0 ] && echo "lint-scripts: ${#shells[@]} shell scripts, ${#completions[@]} completions, ${#pythons[@]} Python scripts clean"
exit "$status"
