# The C and C++ runtime of every Windows image (the DLL, its tests, the tools):
# mingw-w64's CRT and LLVM's libc++ (with libc++abi and libunwind) and
# compiler-rt's builtins, built from Debian's sources by
# scripts/build-windows-runtime.sh with the flags of our own code (Control
# Flow Guard, stack protector, SHA-256 source hashes, Vista as _WIN32_WINNT),
# into a sysroot of its own. So the whole image is guarded, not only our half
# of it, and what the layers' tests run on is what the DLL ships with.
#
# The sysroot is built once per build folder and source versions: its folder
# is named by a key of the sources, the compiler and the script, and a second
# configure finds it ready. QARN_WINDOWS_RUNTIME_ROOT may point several build
# folders at one cache.
#
# QARN_GUARDED_RUNTIME is ON once the images link this runtime: the PE check
# then holds them to the rules only a runtime built so can meet.
set(QARN_GUARDED_RUNTIME OFF)
if(NOT WIN32)
  return()
endif()
set(QARN_WINDOWS_RUNTIME_ROOT "${CMAKE_BINARY_DIR}/_deps/windows-runtime" CACHE PATH
  "Where the Windows runtime built from Debian's sources is kept, one folder per key")
set(qarn_runtime_script ${PROJECT_SOURCE_DIR}/scripts/build-windows-runtime.sh)
execute_process(COMMAND bash ${qarn_runtime_script} key ${QARN_MINGW_TRIPLE}
  OUTPUT_VARIABLE qarn_runtime_key OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE qarn_runtime_rc)
if(NOT qarn_runtime_rc EQUAL 0 OR qarn_runtime_key STREQUAL "")
  message(FATAL_ERROR "Cannot name the Windows runtime (${qarn_runtime_script} key)")
endif()
set(QARN_WINDOWS_RUNTIME_DIR ${QARN_WINDOWS_RUNTIME_ROOT}/${QARN_MINGW_TRIPLE}-${qarn_runtime_key})
if(NOT EXISTS ${QARN_WINDOWS_RUNTIME_DIR}/.ready)
  # A runtime of an older key in this build folder is of no further use (a
  # shared cache elsewhere may still serve other build folders).
  string(FIND "${QARN_WINDOWS_RUNTIME_ROOT}/" "${CMAKE_BINARY_DIR}/" qarn_runtime_in_build)
  if(qarn_runtime_in_build EQUAL 0)
    file(GLOB qarn_runtime_stale LIST_DIRECTORIES true
      ${QARN_WINDOWS_RUNTIME_ROOT}/${QARN_MINGW_TRIPLE}-*)
    if(qarn_runtime_stale)
      file(REMOVE_RECURSE ${qarn_runtime_stale})
    endif()
  endif()
  message(STATUS "Building the Windows runtime in ${QARN_WINDOWS_RUNTIME_DIR}")
  execute_process(
    COMMAND bash ${qarn_runtime_script} build ${QARN_MINGW_TRIPLE} ${QARN_WINDOWS_RUNTIME_DIR}
    RESULT_VARIABLE qarn_runtime_rc)
  if(NOT qarn_runtime_rc EQUAL 0)
    message(FATAL_ERROR "Building the Windows runtime failed (scripts/install-deps.sh installs what it needs)")
  endif()
endif()

# compiler-rt names its archive by the architecture as compiler-rt spells it.
file(GLOB qarn_runtime_builtins RELATIVE ${QARN_WINDOWS_RUNTIME_DIR}/lib
  ${QARN_WINDOWS_RUNTIME_DIR}/lib/libclang_rt.builtins-*.a)
list(LENGTH qarn_runtime_builtins qarn_runtime_builtins_count)
if(NOT qarn_runtime_builtins_count EQUAL 1)
  message(FATAL_ERROR "Expected one builtins archive in ${QARN_WINDOWS_RUNTIME_DIR}/lib")
endif()

# Headers and libraries of the sysroot only, none of the system's mingw-w64.
add_compile_options(--sysroot=${QARN_WINDOWS_RUNTIME_DIR} $<$<COMPILE_LANGUAGE:CXX>:-stdlib=libc++>)
# The linker's command line and the names of the objects it took go into the
# PDB: the sysroot is named relative to the folder Ninja links from.
if(CMAKE_GENERATOR MATCHES "Ninja")
  file(RELATIVE_PATH qarn_runtime_link_dir ${CMAKE_BINARY_DIR} ${QARN_WINDOWS_RUNTIME_DIR})
else()
  set(qarn_runtime_link_dir ${QARN_WINDOWS_RUNTIME_DIR})
endif()
set(qarn_runtime_lib ${qarn_runtime_link_dir}/lib)
# The driver's own link line would name GCC's runtime; the start-up object of
# the image's kind comes first and the runtime libraries after the image's
# objects and libraries, or libmingwex's default DllMain would replace ours.
add_link_options(--sysroot=${qarn_runtime_link_dir} -nostdlib
  "$<IF:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>,${qarn_runtime_lib}/dllcrt2.o,${qarn_runtime_lib}/crt2.o>")
# libunwind finds the unwind tables of the loaded images through psapi.
set(qarn_runtime_libraries "-lc++ -lmingw32 ${qarn_runtime_lib}/${qarn_runtime_builtins} \
-lmoldname -lmingwex -lmsvcrt -lpsapi -lkernel32")
set(CMAKE_C_STANDARD_LIBRARIES "${qarn_runtime_libraries}")
set(CMAKE_CXX_STANDARD_LIBRARIES "${qarn_runtime_libraries}")
# libc++'s headers mark themselves as system headers with a pragma, which
# costs them their SHA-256 source hash in the PDB; the sysroot's include path
# makes them system headers anyway.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-D_LIBCPP_HAS_NO_PRAGMA_SYSTEM_HEADER>)
# Debug information names the runtime's headers by a stable name, as the
# runtime's own objects do (build-windows-runtime.sh), and the compiler's
# built-in headers by one, found by asking the compiler. QarnHardening.cmake
# adds them after its own maps: the last matching map wins, and the runtime
# lies in the build folder.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir
  OUTPUT_VARIABLE qarn_resource_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QARN_WINDOWS_RUNTIME_PREFIX_MAPS -ffile-prefix-map=${QARN_WINDOWS_RUNTIME_DIR}=windows-runtime)
if(qarn_resource_dir)
  list(APPEND QARN_WINDOWS_RUNTIME_PREFIX_MAPS -ffile-prefix-map=${qarn_resource_dir}=clang-resource)
endif()
set(QARN_GUARDED_RUNTIME ON)

# The runtime's licences, as its sources carry them, for the package's notices.
set(qarn_licences ${QARN_WINDOWS_RUNTIME_DIR}/share/licences)
file(STRINGS ${qarn_licences}/llvm.version qarn_llvm_version)
file(STRINGS ${qarn_licences}/mingw-w64.version qarn_mingw_version)
foreach(part "libc++|libcxx" "libc++abi|libcxxabi" "libunwind|libunwind"
    "compiler-rt builtins|compiler-rt")
  string(REPLACE "|" ";" part "${part}")
  list(GET part 0 name)
  list(GET part 1 file)
  qarn_third_party_notice(NAME "${name}"
    VERSION "${qarn_llvm_version} (Debian source package llvm-toolchain-19)"
    USED_BY "every Windows image (the C++ runtime)" LICENSE ${qarn_licences}/${file}.txt)
endforeach()
qarn_third_party_notice(NAME "mingw-w64 runtime"
  VERSION "${qarn_mingw_version} (Debian source package mingw-w64)"
  USED_BY "every Windows image (the C runtime and start-up code, import libraries)"
  LICENSE ${qarn_licences}/mingw-w64-runtime.txt)
