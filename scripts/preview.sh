#!/usr/bin/env bash
# preview.sh [QLRES]: the missing-installation message box of every locale for
# every message key, shown by the Windows DLL under Wine, plus the
# pseudo-locale qps-ploc made from en_US by vexword pseudo. The locales are
# the translations in po/, each built with vexword import-po as the build
# does, or with QLRES the locale folders of that resource folder.
# Output in build/preview/: boxes/<locale>-<key>.png, one per box, and
# contact-sheet.png (every box, labelled with its locale and key; the
# docs/translating.md shows a copy, docs/preview.png).
# Exits non-zero when a box does not appear, does not show the dictionary's
# text, or its picture is missing, blank or shows squares instead of glyphs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
qlres=
if [ $# -gt 0 ]; then qlres=$(cd "$1" && pwd); fi
out=$root/build/preview
fail() { printf 'preview: %s\n' "$*" >&2; exit 1; }

# What the preview needs (Wine, Xvfb, ImageMagick, the fonts) on a fresh
# machine; nothing when it is there.
scripts/install-deps.sh >/dev/null

# Fonts for the locales whose characters the prefix's own fonts lack: Wine
# links them to its interface font (Tahoma) for the boxes of those locales
# only, so every other box keeps the look of a plain prefix. A linked font
# draws the whole text, Latin included, so each must cover Latin too.
font_link() {  # font_link LOCALE: the SystemLink entry (file,face), or nothing
  case $1 in
  ja*) echo 'ipagp.ttf,IPAPGothic' ;;
  zh*) echo 'wqy-microhei.ttc,WenQuanYi Micro Hei' ;;
  esac
}
for face in IPAPGothic 'WenQuanYi Micro Hei'; do
  fc-list ":family=$face" family | grep -q . ||
    fail "the font $face is not installed (scripts/install-deps.sh installs it)"
done
fc-list :lang=ja family | grep -q IPAPGothic || fail "fontconfig gives no Japanese font"
fc-list :lang=zh-cn family | grep -q 'WenQuanYi Micro Hei' || fail "fontconfig gives no Chinese font"

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j4 --target Morvent_QARN_Launcher qarn-launch >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native -j4 --target vexword >/dev/null
vexword=$root/build/native/bin/vexword

rm -rf "$out"
mkdir -p "$out/boxes" "$out/raw"
# The DLL reads QLRes beside itself.
cp "$root/build/win32/bin/Morvent_QARN_Launcher.dll" "$root/build/win32/bin/qarn-launch.exe" "$out/"
mkdir -p "$out/QLRes"
import_po() {  # import_po PO LOCALE: the dictionary the build makes of PO
  mkdir -p "$out/QLRes/$2"
  "$vexword" import-po "$1" "$out/QLRes/$2/qarn_launcher.vdct" || fail "$1 does not import"
}
if [ -n "$qlres" ]; then
  cp -R "$qlres/." "$out/QLRes/"
else
  for po in po/*.po; do import_po "$po" "$(basename "$po" .po)"; done
fi
[ -f "$out/QLRes/en_US/qarn_launcher.vdct" ] || fail "${qlres:-po} has no en_US locale"
mkdir -p "$out/QLRes/qps-ploc"
"$vexword" pseudo "$out/QLRes/en_US/qarn_launcher.vdct" "$out/QLRes/qps-ploc/qarn_launcher.vdct"

# The keys in the launcher's order; a workflow named after a key chooses
# that key (the default key matches no workflow key).
mapfile -t keys < <(sed -n 's/^QARN_\(WORKFLOW\|DEFAULT\)_MESSAGE_KEY("\([^"]*\)")$/\2/p' \
  localization/launcher_message_keys.inc)
prefix=$(sed -n 's/^QARN_MESSAGE_KEY_PREFIX("\([^"]*\)")$/\1/p' localization/launcher_message_keys.inc)
if [ "${#keys[@]}" -eq 0 ] || [ -z "$prefix" ]; then
  fail "no message keys in launcher_message_keys.inc"
fi
# Locales in name order, those with the prefix's fonts first, then by font,
# so the font link changes once per font.
mapfile -t locales < <(for d in "$out"/QLRes/*/; do
  l=$(basename "$d")
  printf '%s\t%s\n' "$(font_link "$l")" "$l"
done | sort | cut -f2)

session=$out/wine-session
started=$(date +%s)
scripts/wine-session up "$session" >/dev/null
trap 'scripts/wine-session down "$session" >/dev/null 2>&1 || true' EXIT
# shellcheck source=/dev/null
. "$session/env"
link_key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'

shot() {  # shot NAME LOCALE KEY: one box, its screen in raw/NAME.xwd
  local name=$1 locale=$2 key=$3 log=$out/raw/$1.log status=0
  # The locale for either launch mode (each ignores the other's parameter).
  wine "$out/qarn-launch.exe" --hold-message-box 600 "$key" "AppName=Lumetra Studio" \
    "AppRunningLocale=$locale" "--appLocale=$locale" >"$log" 2>&1 &
  local pid=$!
  for _ in $(seq 1500); do grep -q '^  text:' "$log" && break; sleep 0.02; done
  if ! grep -q '^  text:' "$log"; then
    kill "$pid" 2>/dev/null || true
    fail "$locale $key: no message box was shown (see $log)"
  fi
  sleep 0.15  # the box paints after its texts can be read
  xwd -root -silent >"$out/raw/$name.xwd"
  wait "$pid" || status=$?
  [ "$status" -eq 1 ] || fail "$locale $key: qarn-launch returned $status, expected 1 (see $log)"
}

# The squares a missing font gives, for the glyph check to recognise: a
# shipped Japanese box before its font is linked, whatever QLRES holds.
control=x-squares-control
import_po po/ja_JP.po "$control"
shot control-squares "$control" "${keys[-1]}"
rm -rf "${out:?}/QLRes/$control"
linked=
for locale in "${locales[@]}"; do
  link=$(font_link "$locale")
  if [ -n "$link" ] && [ "$link" != "$linked" ]; then
    wine reg add "$link_key" /v Tahoma /t REG_MULTI_SZ /d "$link" /f >/dev/null 2>&1 ||
      fail "cannot link the font $link"
    linked=$link
  fi
  for key in "${keys[@]}"; do
    shot "$locale-$key" "$locale" "$key"
    # The box shows the dictionary's text, as vexword get gives it.
    expected=$("$vexword" get "$out/QLRes/$locale/qarn_launcher.vdct" "$prefix$key") ||
      fail "$locale has no text for $key"
    shown=$(awk '/^  text:    /{sub(/^  text:    /, ""); on=1} /^result:/{on=0} on' \
      "$out/raw/$locale-$key.log")
    [ "$shown" = "$expected" ] || fail "$locale $key: the box shows \"$shown\", not \"$expected\""
  done
done
scripts/wine-session down "$session" >/dev/null
trap - EXIT
echo "preview: ${#locales[@]} locales x ${#keys[@]} keys shown under Wine in $(($(date +%s) - started)) s"

# The screens cut down to the box (the screen around it is black).
# shellcheck disable=SC2016 # the inner shell expands $1 and $2
find "$out/raw" -name '*.xwd' -print0 |
  xargs -0 -P "$(nproc)" -I{} sh -c 'b=$(basename "$1" .xwd); convert "$1" -trim +repage -strip "$2/$b.png"' \
    sh {} "$out/boxes"
mv "$out/boxes/control-squares.png" "$out/"
rm -f "$out"/raw/*.xwd

pictures=()
labels=()
for locale in "${locales[@]}"; do
  for key in "${keys[@]}"; do
    png=$out/boxes/$locale-$key.png
    [ -s "$png" ] || fail "no picture of the $locale $key box"
    pictures+=("$png")
    labels+=("$locale  $key")
  done
done
status=0
python3 scripts/box_glyphs.py "$out/control-squares.png" "${pictures[@]}" >"$out/glyphs.txt" || status=$?
grep -v '^ok' "$out/glyphs.txt" >&2 || true
[ "$status" -ne 2 ] || fail "the control box shows no squares: the glyph check cannot work"
[ "$status" -eq 0 ] || fail "a box shows no text, or squares (see $out/glyphs.txt)"

args=()
for i in "${!pictures[@]}"; do args+=(-label "${labels[$i]}" "${pictures[$i]}"); done
montage -font DejaVu-Sans -pointsize 11 "${args[@]}" -tile "${#keys[@]}x" \
  -geometry '+6+6' -background white -colorspace Gray -depth 8 -strip "$out/contact-sheet.png"
echo "preview: ${#pictures[@]} boxes in $out/boxes, contact sheet $out/contact-sheet.png"
