# Hardening, debug information and reproducibility of the Windows images (the
# PE check in packaging/ confirms the flags on the built and installed images):
# - stack protection: -fstack-protector-strong, with the guard seeded from the
#   system's random source by the platform layer (platform/win32/stack_guard.cpp)
#   instead of libssp's, which acquires a cryptographic provider at load;
# - Control Flow Guard: checked indirect calls (-mguard=cf) and lld's guard
#   tables, found by the loader through our load configuration directory
#   (platform/win32/load_config.cpp: mingw-w64's CRT has none);
# - CET shadow-stack compatible;
# - ASLR with relocations, DEP, and on 64-bit high-entropy ASLR, named here so
#   that they stay on;
# - 32-bit: no SEH handler is registered anywhere (C++ exceptions unwind with
#   DWARF-2 tables, not SEH frames), so the image says so with --no-seh, which
#   is what SafeSEH checks accept for an image without handlers;
# - CodeView debug information in a PDB beside the image (bin/NAME.pdb), which
#   the image names without a folder; the image itself carries neither
#   symbols nor the DWARF of the GCC-built runtime libraries (--strip-all next
#   to --pdb), so it ships as linked;
# - reproducible: time stamp and PDB signature are hashes of the contents
#   (-brepro), and no build folder is recorded (source and build folders are
#   mapped to fixed names, the compiler's command line is left out, and the
#   PDB names objects relative to the build folder);
# - SHA-256 source hashes in the debug information;
# - the oldest Windows the images support, Vista (NT 6.0), as _WIN32_WINNT and
#   as the images' OS and subsystem version, so that no header offers what it
#   lacks;
# - function and data sections, and the linker drops what nothing uses.
# The runtime the images link is built with the same flags
# (QarnWindowsRuntime.cmake).
if(WIN32)
  set(QARN_WINDOWS_FLOOR_VERSION 6.0)
  add_compile_options(-fstack-protector-strong -mguard=cf -gcodeview
    "SHELL:-Xclang -gsrc-hash=sha256" -D_WIN32_WINNT=0x0600 -ffunction-sections -fdata-sections
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build
    -fdebug-compilation-dir=. -gno-codeview-command-line ${QARN_WINDOWS_RUNTIME_PREFIX_MAPS})
  add_link_options(-mguard=cf
    -Wl,--dynamicbase -Wl,--nxcompat -Wl,--pdb= -Wl,--strip-all -Wl,--Xlink=-cetcompat
    -Wl,--Xlink=-brepro -Wl,--Xlink=-pdbaltpath:%_PDB%
    -Wl,--Xlink=-pdbsourcepath:. -Wl,--gc-sections
    -Wl,--major-os-version=6 -Wl,--minor-os-version=0
    -Wl,--major-subsystem-version=6 -Wl,--minor-subsystem-version=0)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # GCC's 32-bit objects mark their exception tables writable (their type
    # pointers are relocated), so lld gives them a writable section of their
    # own; the loader relocates read-only sections as well.
    add_link_options(-Wl,--no-seh "SHELL:-Xlinker --Xlink=-section:.gcc_except_table,R")
  else()
    add_link_options(-Wl,--high-entropy-va)
  endif()
  # Every image, the tests' included, links the load configuration and the
  # stack guard; nothing refers to the first by name, so the linker is told to
  # take it.
  add_library(qarn_image_support STATIC
    ${PROJECT_SOURCE_DIR}/platform/win32/load_config.cpp
    ${PROJECT_SOURCE_DIR}/platform/win32/stack_guard.cpp)
  target_include_directories(qarn_image_support PRIVATE ${PROJECT_SOURCE_DIR})
  qarn_set_warnings(qarn_image_support)
  target_link_libraries(qarn_image_support PUBLIC advapi32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(c_prefix _)  # C names carry an underscore on 32-bit
  endif()
  target_link_options(qarn_image_support INTERFACE
    -Wl,--undefined=${c_prefix}_load_config_used -Wl,--undefined=${c_prefix}__stack_chk_guard)
  link_libraries($<BUILD_INTERFACE:qarn_image_support>)
endif()
