#!/usr/bin/env bash
# Builds the C and C++ runtime of the Windows images from Debian's sources,
# with the flags of our own code, into a sysroot of its own:
#   mingw-w64 (apt-get source mingw-w64): its headers and its CRT (start-up
#     code, libmingwex, the import libraries);
#   LLVM 19 (apt-get source llvm-toolchain-19, the version of clang-19):
#     compiler-rt's builtins, libunwind, libc++abi and libc++, the last one
#     holding the other two.
# Every object is built with Control Flow Guard, the stack protector, SHA-256
# source hashes in CodeView, function and data sections and the oldest Windows
# the package supports as _WIN32_WINNT, and names the source and install
# folders by stable names, so that what the images link is held to the same
# standard as what we write (cmake/QarnWindowsRuntime.cmake).
#
# Usage: build-windows-runtime.sh key TRIPLE
#          prints the key of the runtime this script builds on this machine
#          (source versions, compiler, this script): the cache's folder name;
#        build-windows-runtime.sh build TRIPLE DEST
#          builds into DEST, or does nothing when DEST/.ready exists.
# TRIPLE is i686-w64-mingw32 or x86_64-w64-mingw32.
set -euo pipefail

llvm_version=19
# The oldest Windows the images run on: Vista (NT 6.0).
winnt=0x0600

mode=${1:?usage: build-windows-runtime.sh key|build TRIPLE [DEST]}
triple=${2:?usage: build-windows-runtime.sh key|build TRIPLE [DEST]}
case "$triple" in
  i686-w64-mingw32) crt_lib=--enable-lib32; crt_nolib=--disable-lib64 ;;
  x86_64-w64-mingw32) crt_lib=--enable-lib64; crt_nolib=--disable-lib32 ;;
  *) echo "build-windows-runtime: unknown triple $triple" >&2; exit 2 ;;
esac

source_version() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

if [ "$mode" = key ]; then
  {
    echo "$triple"
    source_version llvm-toolchain-$llvm_version
    source_version mingw-w64
    clang-$llvm_version --version | head -n 1
    cat "$0"
  } | sha256sum | cut -c1-16
  exit 0
fi
[ "$mode" = build ] || { echo "build-windows-runtime: unknown mode $mode" >&2; exit 2; }
dest=${3:?usage: build-windows-runtime.sh build TRIPLE DEST}
[ -f "$dest/.ready" ] && exit 0

jobs=${QARN_RUNTIME_JOBS:-$(nproc)}
work="$dest.work"
rm -rf "$work" "$dest"
mkdir -p "$work/download" "$dest"
dest=$(cd "$dest" && pwd)
work=$(cd "$work" && pwd)
trap 'rm -rf "$work"' EXIT
log="$dest.log"
: >"$log"
step() {
  echo "build-windows-runtime: $triple: $1"
  shift
  if ! "$@" >>"$log" 2>&1; then
    echo "build-windows-runtime: failed, see $log" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

# Debian's source packages. LLVM: the upstream release as Debian ships it (its
# patches are for Debian's own Linux packages: one makes libunwind link
# libpthread and libdl), unpacked only as far as the runtimes need.
(cd "$work/download" && apt-get source --download-only \
  llvm-toolchain-$llvm_version mingw-w64 >/dev/null 2>&1) || {
  echo "build-windows-runtime: apt-get source failed (scripts/install-deps.sh adds the deb-src entries)" >&2
  exit 1
}
llvm_tar=$(ls "$work"/download/llvm-toolchain-${llvm_version}_*.orig.tar.xz)
top=$(basename "$llvm_tar" .orig.tar.xz)   # the tarball's folder: llvm-toolchain-19_19.1.7
llvm_dir=llvm-${top##*_}
step "unpacking $llvm_dir" tar -xJf "$llvm_tar" -C "$work" --wildcards \
  "$top/cmake/*" "$top/llvm/cmake/*" "$top/llvm/utils/llvm-lit/*" "$top/third-party/*" \
  "$top/runtimes/*" "$top/libunwind/*" "$top/libcxxabi/*" "$top/libcxx/*" \
  "$top/compiler-rt/*"
llvm_src="$work/$top"
mingw_dsc=$(ls "$work"/download/mingw-w64_*.dsc)
step "unpacking mingw-w64 with Debian's patches" \
  dpkg-source --no-check -x "$mingw_dsc" "$work/mingw-w64"
mingw_src="$work/mingw-w64"
mingw_name=mingw-w64-$(basename "$mingw_dsc" .dsc | cut -d_ -f2)

# What the objects record of where they came from: stable names instead of
# this machine's folders. The last matching map wins, so the folders inside
# others come last ($dest is also the start of $work's name).
maps="-ffile-prefix-map=$dest=windows-runtime -ffile-prefix-map=$work=windows-runtime-build
  -ffile-prefix-map=$llvm_src=$llvm_dir -ffile-prefix-map=$mingw_src=$mingw_name
  -fdebug-compilation-dir=windows-runtime-build"
# libc++'s headers mark themselves as system headers with a pragma, which
# costs them their source hash (clang hashes no file whose lines a line marker
# renames); the include path makes them system headers anyway.
flags="--target=$triple --sysroot=$dest -O2 -g -gcodeview -gno-codeview-command-line
  -Xclang -gsrc-hash=sha256 -D_LIBCPP_HAS_NO_PRAGMA_SYSTEM_HEADER -mguard=cf -fstack-protector-strong
  -ffunction-sections -fdata-sections -D_WIN32_WINNT=$winnt $maps"
# One line, single spaces: the flags go into CFLAGS and CMake variables.
one_line() { tr -s '[:space:]' ' ' <<<"$1" | sed 's/ $//'; }
flags=$(one_line "$flags")
cc="clang-$llvm_version"
cxx="clang++-$llvm_version"
tools=("AR=llvm-ar-$llvm_version" "RANLIB=llvm-ranlib-$llvm_version"
  "DLLTOOL=llvm-dlltool-$llvm_version" "NM=llvm-nm-$llvm_version"
  "STRIP=llvm-strip-$llvm_version" "OBJDUMP=llvm-objdump-$llvm_version")

mkdir -p "$work/headers" "$work/crt" "$work/builtins" "$work/runtimes"
(cd "$work/headers" && step "configuring the headers" "$mingw_src/mingw-w64-headers/configure" \
  --host="$triple" --prefix="$dest" --with-default-msvcrt=msvcrt \
  --with-default-win32-winnt=$winnt)
step "installing the headers" make -C "$work/headers" install
# msvcrt.dll has no __acrt_iob_func: the CRT defines it, and a pointer to it
# in writable data that the headers' dllimport declaration sends every use of
# stdin, stdout and stderr through, a call Control Flow Guard cannot check.
# Declared as the plain function it is, the calls go to it directly.
step "declaring __acrt_iob_func as a plain function" sed -i \
  's/^_CRTIMP FILE \*__cdecl __acrt_iob_func(unsigned index);/FILE *__cdecl __acrt_iob_func(unsigned index);/' \
  "$dest/include/stdio.h" "$dest/include/wchar.h"
grep -q '^FILE \*__cdecl __acrt_iob_func' "$dest/include/stdio.h" || {
  echo "build-windows-runtime: stdio.h no longer declares __acrt_iob_func as expected" >&2
  exit 1
}

(cd "$work/crt" && step "configuring the CRT" "$mingw_src/mingw-w64-crt/configure" \
  --host="$triple" --prefix="$dest" $crt_lib $crt_nolib --with-default-msvcrt=msvcrt-os \
  CC="$cc" CFLAGS="$flags" CCAS="$cc" CCASFLAGS="$flags" "${tools[@]}")
# The start-up code is built first, with two flags fewer. Its frames are live
# while the image's stack guard is seeded (platform/win32/stack_guard.cpp), so
# a canary they saved before would not match after: no stack protector. And
# the programs' start-up places a function's parts in sections of their own,
# which CodeView's line records cannot follow across function sections.
[ "$crt_lib" = --enable-lib32 ] && crt_dir=lib32 || crt_dir=lib64
mkdir -p "$work/crt/$crt_dir"
start_flags="${flags//-ffunction-sections/} -fno-stack-protector"
step "building the start-up code" make -C "$work/crt" CFLAGS="$start_flags" \
  "$crt_dir/crt1.o" "$crt_dir/crt1u.o" "$crt_dir/dllcrt1.o"
step "building the CRT" make -C "$work/crt" -j "$jobs"
step "installing the CRT" make -C "$work/crt" install

# Windows' system libraries and CMake's own checks need nothing more than the
# CRT; the builtins' and runtimes' link checks use it with lld.
arch=${triple%%-*}
[ "$arch" = i686 ] && rt_arch=i386 || rt_arch=$arch
builtins="$dest/lib/libclang_rt.builtins-$rt_arch.a"
common_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SYSTEM_NAME=Windows
  -DCMAKE_SYSTEM_PROCESSOR="$arch" -DCMAKE_INSTALL_PREFIX="$dest"
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_ASM_COMPILER="$cc"
  -DCMAKE_C_COMPILER_TARGET="$triple" -DCMAKE_CXX_COMPILER_TARGET="$triple"
  -DCMAKE_ASM_COMPILER_TARGET="$triple" -DCMAKE_SYSROOT="$dest"
  -DCMAKE_AR="$(command -v llvm-ar-$llvm_version)"
  -DCMAKE_RANLIB="$(command -v llvm-ranlib-$llvm_version)"
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_ASM_FLAGS="$flags"
  -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG
  -DCMAKE_ASM_FLAGS_RELEASE=-DNDEBUG
  -DCMAKE_C_COMPILER_WORKS=ON -DCMAKE_CXX_COMPILER_WORKS=ON)
crt_link="-fuse-ld=lld -nostdlib $dest/lib/crt2.o -L$dest/lib -lmingw32 -lmingwex -lmsvcrt
  -lkernel32"

step "configuring the builtins" cmake -S "$llvm_src/compiler-rt/lib/builtins" -B "$work/builtins" \
  "${common_cmake[@]}" -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
  -DCOMPILER_RT_DEFAULT_TARGET_ONLY=ON -DCOMPILER_RT_BAREMETAL_BUILD=OFF \
  -DCOMPILER_RT_INSTALL_PATH="$dest" -DCOMPILER_RT_OS_DIR=. \
  -DLLVM_ENABLE_PER_TARGET_RUNTIME_DIR=OFF
step "building the builtins" cmake --build "$work/builtins" -j "$jobs"
step "installing the builtins" cmake --install "$work/builtins"
[ -f "$builtins" ] || { echo "build-windows-runtime: no $builtins" >&2; exit 1; }

link="$(one_line "$crt_link") $builtins"
# libc++ passes file sizes through off_t, 32 bits on 32-bit mingw-w64 unless
# asked for 64: std::filesystem::resize_file to 3 GB would fail there.
runtimes_flags="$flags -D_FILE_OFFSET_BITS=64"
step "configuring libunwind, libc++abi and libc++" cmake -S "$llvm_src/runtimes" \
  -B "$work/runtimes" "${common_cmake[@]}" \
  -DCMAKE_C_FLAGS="$runtimes_flags" -DCMAKE_CXX_FLAGS="$runtimes_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$link" \
  -DLLVM_ENABLE_RUNTIMES="libunwind;libcxxabi;libcxx" \
  -DLIBUNWIND_ENABLE_SHARED=OFF -DLIBUNWIND_USE_COMPILER_RT=ON \
  -DLIBUNWIND_HAS_PTHREAD_LIB=OFF -DLIBUNWIND_HAS_DL_LIB=OFF \
  -DLIBCXXABI_ENABLE_SHARED=OFF -DLIBCXXABI_USE_COMPILER_RT=ON \
  -DLIBCXXABI_USE_LLVM_UNWINDER=ON -DLIBCXXABI_ENABLE_STATIC_UNWINDER=ON \
  -DLIBCXXABI_STATICALLY_LINK_UNWINDER_IN_STATIC_LIBRARY=ON \
  -DLIBCXXABI_HAS_WIN32_THREAD_API=ON -DLIBCXXABI_HAS_PTHREAD_LIB=OFF \
  -DLIBCXXABI_NON_DEMANGLING_TERMINATE=ON \
  -DLIBCXX_ENABLE_SHARED=OFF -DLIBCXX_USE_COMPILER_RT=ON -DLIBCXX_CXX_ABI=libcxxabi \
  -DLIBCXX_ENABLE_STATIC_ABI_LIBRARY=ON -DLIBCXX_STATICALLY_LINK_ABI_IN_STATIC_LIBRARY=ON \
  -DLIBCXX_HAS_WIN32_THREAD_API=ON -DLIBCXX_HAS_PTHREAD_LIB=OFF -DLIBCXX_HAS_RT_LIB=OFF \
  -DLIBCXX_HAS_ATOMIC_LIB=OFF -DLIBCXX_INCLUDE_BENCHMARKS=OFF -DLIBCXX_INCLUDE_TESTS=OFF \
  -DLIBCXXABI_INCLUDE_TESTS=OFF -DLIBUNWIND_INCLUDE_TESTS=OFF -DLIBCXX_INSTALL_MODULES=OFF \
  -DLIBCXX_INCLUDE_DOCS=OFF -DLLVM_INCLUDE_TESTS=OFF -DLLVM_INCLUDE_DOCS=OFF
step "building libunwind, libc++abi and libc++" cmake --build "$work/runtimes" -j "$jobs"
step "installing libunwind, libc++abi and libc++" cmake --install "$work/runtimes"

# The licences, as the sources carry them, for the package's third-party
# notices (cmake/QarnWindowsRuntime.cmake).
licences="$dest/share/licences"
mkdir -p "$licences"
for part in libcxx libcxxabi libunwind compiler-rt; do
  cp "$llvm_src/$part/LICENSE.TXT" "$licences/$part.txt"
done
cp "$mingw_src/COPYING.MinGW-w64-runtime/COPYING.MinGW-w64-runtime.txt" "$licences/mingw-w64-runtime.txt"
dpkg-parsechangelog -l "$mingw_src/debian/changelog" -S Version >"$licences/mingw-w64.version"
echo "${top##*_}" >"$licences/llvm.version"

touch "$dest/.ready"
rm -f "$log"
echo "build-windows-runtime: $triple: ready in $dest"
