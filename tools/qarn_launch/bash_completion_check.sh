#!/usr/bin/env bash
# ctest: the bash completion of qarn-launch completes its options, the
# workflows and the parameter names, and leaves file names to bash.
# bash_completion_check.sh COMPLETION_SCRIPT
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
  _qarn_launch
  local got="${COMPREPLY[*]}"
  if [ "$got" != "$want" ]; then
    echo "completing '$*': got '$got', want '$want'" >&2
    failed=1
  fi
}
expect '--help --hold-message-box' qarn-launch --h
expect '--library' qarn-launch --l
expect 'First_Launch' qarn-launch F
expect 'Updater' qarn-launch --library x.dll U
expect 'EULA' qarn-launch --hold-message-box 3000 E
expect '' qarn-launch --library ''
expect 'AppName= AppRunningLocale=' qarn-launch First_Launch App
expect '--appLocale= --appLEID=' qarn-launch Updater --app
expect 'MorventCode=' qarn-launch First_Launch AppName=x M
expect '' qarn-launch First_Launch AppName=
complete -p qarn-launch | grep -q -- '-o default' || { echo "no default completion" >&2; failed=1; }
exit "$failed"
