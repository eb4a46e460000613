#!/usr/bin/env bash
# The demo: builds the Windows DLL and qarn-launch, installs a demo companion
# into a private Wine prefix and runs three kinds of launch under Wine: the
# product applet, the updater, and (companion removed) the missing-installation
# message in two languages, each with a screenshot of the message box.
# Output: this transcript, plus build/demo/ (screenshots, companion records).
# Exits non-zero when any step does not turn out as described.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; else bold='' plain=''; fi
say() { printf '\n%s%s%s\n' "$bold" "$*" "$plain"; }
note() { printf '  %s\n' "$*"; }
fail() { printf '\nDEMO FAILED: %s\n' "$*" >&2; exit 1; }

say "Step 0: dependencies and build (win32 preset: mingw-w64, 32-bit DLL)"
scripts/install-deps.sh
cmake --preset win32 >/dev/null
# qarn_package: what `cmake --install build/win32` copies, so that it works
# after the demo too.
cmake --build --preset win32 --target qarn_package demo_companion
bin=$root/build/win32/bin
note "built: $bin/Morvent_QARN_Launcher.dll, qarn-launch.exe, demo_companion.exe"

out=$root/build/demo
rm -rf "$out"
mkdir -p "$out"
session=$out/wine-session
say "Step 1: a private Wine prefix with a virtual X display"
scripts/wine-session up "$session" >/dev/null
trap 'scripts/wine-session down "$session" >/dev/null 2>&1 || true' EXIT
# shellcheck source=/dev/null
. "$session/env"
note "WINEPREFIX=$WINEPREFIX DISPLAY=$DISPLAY"

# Where the launcher looks for the companion: the 32-bit common program-files
# folder of the 64-bit prefix, Morvent\QARN\Kavio\core\Kavio.exe.
common="$WINEPREFIX/drive_c/Program Files (x86)/Common Files"
core="$common/Morvent/QARN/Kavio/core"

launch() {  # launch LOG ARGS...: qarn-launch under Wine, its output in LOG
  local log=$1
  shift
  local status=0
  wine "$bin/qarn-launch.exe" "$@" >"$log" 2>&1 || status=$?
  sed 's/^/    /' "$log"
  return "$status"
}

wait_for_record() {  # the companion's report, or failure after 30 s
  for _ in $(seq 300); do
    [ -f "$core/launch-record.txt" ] && { sed 's/^/    /' "$core/launch-record.txt"; return 0; }
    sleep 0.1
  done
  fail "the companion did not report its start"
}

say "Step 2: install the demo companion as C:\\...\\Common Files\\Morvent\\QARN\\Kavio\\core\\Kavio.exe"
mkdir -p "$core"
cp "$bin/demo_companion.exe" "$core/Kavio.exe"
note "it prints how it was started and what the parameters file holds"

say "Step 3: product-applet launch (workflow First_Launch)"
note "\$ qarn-launch First_Launch MorventCode=1234 AppName=\"Lumetra Studio\" AppRunningLocale=fr_FR"
rm -f "$core/launch-record.txt"
status=0
launch "$out/product-applet.log" First_Launch MorventCode=1234 "AppName=Lumetra Studio" \
  AppRunningLocale=fr_FR || status=$?
[ "$status" -eq 0 ] || fail "product-applet launch returned $status, expected 0"
note "the companion received:"
wait_for_record
grep -q -- '--appletID=LWA_UI' "$core/launch-record.txt" || fail "not the product applet's command line"
grep -q '<key name="MorventCode">1234</key>' "$core/launch-record.txt" || fail "parameters file not read"
cp "$core/launch-record.txt" "$out/product-applet-companion.txt"

say "Step 4: updater launch (workflow Updater)"
note "\$ qarn-launch Updater --appLocale=de_DE --appLEID=Lumetra-R7-Win-GM"
rm -f "$core/launch-record.txt"
status=0
launch "$out/updater.log" Updater --appLocale=de_DE --appLEID=Lumetra-R7-Win-GM || status=$?
[ "$status" -eq 0 ] || fail "updater launch returned $status, expected 0"
note "the companion received (the updater gets no parameters file):"
wait_for_record
grep -q -- '--appletID=UWA_UI' "$core/launch-record.txt" || fail "not the updater's command line"
cp "$core/launch-record.txt" "$out/updater-companion.txt"

say "Step 5: the companion is missing: the installation-damaged message, in two languages"
rm -rf "$common/Morvent/QARN"
note "removed Morvent\\QARN; qarn-launch keeps each message box open 4 s for a screenshot"
for locale in de_DE fr_FR; do
  say "  locale $locale"
  note "\$ qarn-launch --hold-message-box 4000 Subsequent_Launch AppName=\"Lumetra Studio\" AppRunningLocale=$locale"
  log=$out/missing-$locale.log
  png=$out/missing-$locale.png
  wine "$bin/qarn-launch.exe" --hold-message-box 4000 Subsequent_Launch "AppName=Lumetra Studio" \
    "AppRunningLocale=$locale" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 300); do grep -q '^  text:' "$log" && break; sleep 0.1; done
  grep -q '^  text:' "$log" || { kill "$pid" 2>/dev/null || true; fail "no message box was shown"; }
  import -window root "$png"
  status=0
  wait "$pid" || status=$?
  sed 's/^/    /' "$log"
  [ "$status" -eq 1 ] || fail "missing-companion launch returned $status, expected 1"
  [ -s "$png" ] || fail "no screenshot"
  note "screenshot of the box: $png ($(identify -format '%wx%h' "$png" 2>/dev/null || echo PNG))"
done
grep -q 'Die Anwendung' "$out/missing-de_DE.log" || fail "the German message is not the dictionary's"
grep -q "L’application" "$out/missing-fr_FR.log" || fail "the French message is not the dictionary's"

say "Demo finished: every launch behaved as expected. Files in $out"
