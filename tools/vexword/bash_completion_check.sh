#!/usr/bin/env bash
# ctest: the bash completion completes subcommands and each one's options,
# and leaves file names to bash. bash_completion_check.sh COMPLETION_SCRIPT
set -u
# shellcheck source=/dev/null
. "$1"
failed=0
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _vexword
  local got="${COMPREPLY[*]}"
  if [ "$got" != "$want" ]; then
    echo "completing '$*': got '$got', want '$want'" >&2
    failed=1
  fi
}
expect 'check compile' vexword c
expect 'export-po export-pot' vexword ex
expect '--version' vexword -V --v
expect '-h --help -V --version' vexword -
expect '--strict' vexword check --s
expect '--strict' vexword lint file.vdct --st
expect '--binary --big-endian' vexword import-po in.po --b
expect '--source' vexword export-pot --s
expect '' vexword dump qa
expect '' vexword frobnicate --
complete -p vexword | grep -q -- '-o default' || { echo "no default completion" >&2; failed=1; }
exit "$failed"
