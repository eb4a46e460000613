# Shared part of the mingw-w64 cross toolchains; the including file sets
# QARN_MINGW_TRIPLE (i686-w64-mingw32 or x86_64-w64-mingw32) first.
#
# clang and lld build the Windows images: unlike GCC and binutils they can make
# Control Flow Guard tables, the CET shadow-stack mark, PDBs and reproducible
# images (see QarnHardening.cmake). The images' C and C++ runtime is built
# from source with the same flags (QarnWindowsRuntime.cmake); the system's
# mingw-w64 only serves CMake's first compiler checks.
set(CMAKE_SYSTEM_NAME Windows)
# The PE check holds these images to the rules only this toolchain meets
# (Control Flow Guard, the CET mark, PDBs, a read-only resource section).
set(QARN_WINDOWS_GRADE ON)
set(QARN_LLVM_VERSION 19)
set(CMAKE_C_COMPILER clang-${QARN_LLVM_VERSION})
set(CMAKE_CXX_COMPILER clang++-${QARN_LLVM_VERSION})
set(CMAKE_C_COMPILER_TARGET ${QARN_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${QARN_MINGW_TRIPLE})
set(CMAKE_RC_COMPILER ${QARN_MINGW_TRIPLE}-windres)
set(CMAKE_AR llvm-ar-${QARN_LLVM_VERSION} CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib-${QARN_LLVM_VERSION} CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${QARN_MINGW_TRIPLE}-objdump CACHE FILEPATH "")
set(CMAKE_OBJCOPY ${QARN_MINGW_TRIPLE}-objcopy CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/${QARN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A static runtime, so that the DLL and the programs import Windows system DLLs
# only (QarnWindowsRuntime.cmake names its libraries).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -static")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
