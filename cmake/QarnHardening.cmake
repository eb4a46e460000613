# Hardening of the Windows images, as far as this toolchain can take it (the
# PE check in packaging/ confirms each flag on the built DLL):
# - stack protection: -fstack-protector-strong (mingw links libssp statically);
# - ASLR with relocations, DEP, and on 64-bit high-entropy ASLR: binutils'
#   defaults, named here so that they stay on;
# - 32-bit: no SEH handler is registered anywhere (C++ exceptions unwind with
#   DWARF-2 tables, not SEH frames), so the image says so with --no-seh, which
#   is what SafeSEH checks accept for an image without handlers;
# - a build id in the CodeView debug entry, which ties the image to its
#   separate debug file.
# Control-flow guard and CET shadow-stack marking are not available in this
# mingw-w64 (GCC 12, binutils 2.40).
if(WIN32)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat -Wl,--build-id)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_link_options(-Wl,--no-seh)
  else()
    add_link_options(-Wl,--high-entropy-va)
  endif()
endif()
