#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, and nothing
# when everything is already there (a second run changes nothing).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686 wine wine32:i386 xvfb xauth x11-apps imagemagick
  dpkg-dev libcli11-dev nlohmann-json3-dev gettext translate-toolkit locales gnuplot-nox
  # lconvert, Qt's PO reader, in the PO round-trip tests.
  qttools5-dev-tools
  libexpat1-dev shellcheck pyflakes3
  g++-mingw-w64-x86-64-posix wine64 lld llvm osslsigncode openssl
  # Japanese and Chinese glyphs for the message boxes under Wine (preview.sh).
  fonts-ipafont-gothic fonts-wqy-microhei
  clang-19 clang-tools-19 lld-19 llvm-19 g++-mingw-w64-x86-64-win32
  # The Windows runtime built from Debian's sources (scripts/build-windows-runtime.sh).
  make python3 xz-utils bzip2
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  need_update=1
fi

# apt-get source needs deb-src lines for the machine's suites; add them in a
# file of our own when the machine has none.
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  as_root tee /etc/apt/sources.list.d/qarn-deb-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ] || [ -n "${need_update:-}" ]; then
  as_root apt-get update
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# gettext's peers in the benchmarks translate only under a real locale.
if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
  as_root sed -i 's/^# *\(en_US.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  as_root locale-gen >/dev/null
fi
