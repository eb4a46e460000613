# Cross-build for 64-bit Windows with mingw-w64: the library for 64-bit hosts.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QARN_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
