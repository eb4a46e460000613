#!/bin/sh
# Tests only: another program that cuts a file under its readers. Empties
# FILE in place and writes its bytes back, over and over, until the file
# STOP exists (or FILE's folder is gone, or half a minute has passed), then
# creates STOP.done. Paths may be Windows paths on drive Z: (Wine's root),
# as a test under Wine passes them.
set -u
unix_path() { printf '%s' "$1" | sed -e 's/^[A-Za-z]://' -e 's/\\/\//g'; }
file=$(unix_path "$1")
stop=$(unix_path "$2")
whole="$file.whole"
cp "$file" "$whole" || exit 1
folder=$(dirname "$file")
end=$(($(date +%s) + 30))
while [ ! -e "$stop" ] && [ -d "$folder" ] && [ "$(date +%s)" -lt "$end" ]; do
  # The same file each time (truncated, not replaced): a reader's mapping of
  # it loses its pages.
  : >"$file"
  cat "$whole" >"$file"
done
rm -f "$whole"
[ -d "$folder" ] && : >"$stop.done"
