#!/usr/bin/env bash
# Prepares TinyXML 2.6.2 from Debian's source package in DEST: upstream printing
# (hexadecimal character references pass through) plus Debian's CVE fixes.
# Usage: fetch-tinyxml.sh DEST
set -euo pipefail
dest=$1
[ -f "$dest/.ready" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source --download-only tinyxml >/dev/null)
orig=$(ls "$work"/tinyxml_*.orig.tar.gz)
debian=$(ls "$work"/tinyxml_*.debian.tar.*)

mkdir -p "$work/src"
tar -xzf "$orig" -C "$work/src" --strip-components=1
tar -xf "$debian" -C "$work/src"

# Debian's series minus the patch that escapes every '&'.
applied=0
while read -r p; do
  p=${p%%#*}; p=$(echo "$p" | xargs)
  [ -n "$p" ] || continue
  case "$p" in entity-encoding.patch) continue ;; esac
  case "$p" in *CVE*) ;; *) continue ;; esac
  patch -s -d "$work/src" -p1 < "$work/src/debian/patches/$p"
  applied=$((applied + 1))
done < "$work/src/debian/patches/series"
[ "$applied" -ge 1 ] || { echo "fetch-tinyxml: no CVE patch found in Debian's series" >&2; exit 1; }

rm -rf "$dest"
mkdir -p "$dest"
cp "$work"/src/{tinyxml.h,tinystr.h,tinyxml.cpp,tinystr.cpp,tinyxmlerror.cpp,tinyxmlparser.cpp} "$dest"/
touch "$dest/.ready"
