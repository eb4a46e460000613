# ctest script: cmake --install into WORK_DIR and check what a redistributor
# and an integrator get: the layout (the runtime folder holds exactly the
# library and QLRes/), stripped binaries whose separate debug files match them
# and symbolize an address, the samples built against the package, and for
# Windows the PE checks on the installed binaries, an Authenticode signature made
# with a throwaway certificate, the version resources, a host linked the
# Visual Studio way (clang, lld-link) against the .lib, the same host as a
# clang-cl CMake project through find_package, and the ZIP. Natively
# the hosts run here; under Wine run_installed_hosts.cmake runs them.
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(run_output "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_in text part what)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${part}\" not found in:\n${text}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/install)
if(CROSS)
  # Installed as a builder with a certificate installs: the install step
  # strips and then signs. The certificate is a throwaway one.
  set(signing ${WORK_DIR}/signing)
  file(MAKE_DIRECTORY ${signing})
  run(${OPENSSL} req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=QARN throwaway test signer"
    -addext extendedKeyUsage=codeSigning -keyout ${signing}/key.pem -out ${signing}/cert.pem)
  run(${CMAKE_COMMAND} -DCMAKE_INSTALL_PREFIX=${prefix}
    -DQARN_SIGNING_CERT=${signing}/cert.pem -DQARN_SIGNING_KEY=${signing}/key.pem
    -P ${BUILD_DIR}/cmake_install.cmake)
else()
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endif()

if(CROSS)
  set(exe .exe)
else()
  set(exe "")
endif()
string(REPLACE "|" ";" DICTIONARIES "${DICTIONARIES}")
list(LENGTH DICTIONARIES count)
if(count LESS 8)
  message(FATAL_ERROR "expected the shipped dictionaries, got: ${DICTIONARIES}")
endif()
set(runtime_files ${RUNTIME_DIR}/${LIBRARY_FILE})
foreach(d IN LISTS DICTIONARIES)
  list(APPEND runtime_files ${RUNTIME_DIR}/QLRes/${d})
endforeach()
set(binaries ${RUNTIME_DIR}/${LIBRARY_FILE} bin/qarn-launch${exe} bin/vexword${exe})
set(expected ${runtime_files} ${binaries}
  include/morvent_qarn_launcher.h
  lib/cmake/Morvent_QARN_Launcher/Morvent_QARN_LauncherConfig.cmake
  lib/cmake/Morvent_QARN_Launcher/Morvent_QARN_LauncherConfigVersion.cmake
  lib/cmake/Morvent_QARN_Launcher/Morvent_QARN_LauncherTargets.cmake
  LICENSE CHANGELOG.md README.md THIRD_PARTY_NOTICES.txt
  samples/find_package/CMakeLists.txt samples/find_package/main.c
  samples/load_library/CMakeLists.txt samples/load_library/load_library.c
  share/bash-completion/completions/vexword share/bash-completion/completions/qarn-launch)
if(MAN_PAGES)
  list(APPEND expected share/man/man1/qarn-launch.1 share/man/man1/vexword.1)
endif()
# Debug information: a toolchain with PDBs puts each binary's PDB in symbols/
# (the PE check below finds it by the name in the binary); otherwise each
# binary's DWARF goes to symbols/<name>.debug.
set(pdbs OFF)
if(CROSS AND WINDOWS_GRADE)
  set(pdbs ON)
endif()
if(NOT pdbs)
  foreach(b IN LISTS binaries)
    get_filename_component(name ${b} NAME)
    list(APPEND expected symbols/${name}.debug)
  endforeach()
endif()
if(CROSS)
  list(APPEND expected lib/Morvent_QARN_Launcher.lib lib/Morvent_QARN_Launcher.def
    lib/libMorvent_QARN_Launcher.dll.a)
endif()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "missing from the install tree: ${f}")
  endif()
endforeach()
# The runtime folder is what a host ships: the library and its dictionaries,
# nothing else.
file(GLOB_RECURSE in_runtime RELATIVE ${prefix} ${prefix}/${RUNTIME_DIR}/*)
list(SORT in_runtime)
list(SORT runtime_files)
if(NOT in_runtime STREQUAL runtime_files)
  message(FATAL_ERROR "the runtime folder holds\n  ${in_runtime}\nnot exactly\n  ${runtime_files}")
endif()
# Nothing of the tests or of GoogleTest is installed.
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
foreach(f IN LISTS installed)
  if(f MATCHES "(gtest|gmock|_tests|test_companion|demo_companion|testdata)")
    message(FATAL_ERROR "test file in the install tree: ${f}")
  endif()
endforeach()
# The man pages are the tools' own help (tools/man_page_check.cmake checks
# them whole): every subcommand with its options, -V.
if(MAN_PAGES)
  file(READ ${prefix}/share/man/man1/vexword.1 page)
  foreach(part ".TH VEXWORD" "\\fB\\-V,\\-\\-version\\fR" ".SS \"vexword check "
      ".SS \"vexword import\\-po " ".SH EXIT STATUS" ".SH SEE ALSO")
    expect_in("${page}" "${part}" "vexword's man page")
  endforeach()
  file(READ ${prefix}/share/man/man1/qarn-launch.1 page)
  expect_in("${page}" "\\fB\\-\\-hold\\-message\\-box " "qarn-launch's man page")
endif()
# The package README tells integrators what docs/integrating.md tells them about
# threads: calls from several threads at once are supported.
file(READ ${prefix}/README.md package_readme)
expect_in("${package_readme}" "Calls may come from any of your threads, several at once"
  "the package README's threading")
string(FIND "${package_readme}" "One call at a time" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the package README still limits hosts to one call at a time")
endif()
file(READ ${SOURCE_DIR}/docs/integrating.md main_readme)
expect_in("${main_readme}" "Calls may come from any of the\nhost's threads, several at once"
  "docs/integrating.md's threading")
# The notices carry the licence of every library linked into the images.
file(READ ${prefix}/THIRD_PARTY_NOTICES.txt notices)
set(libraries TinyXML CLI11 "JSON for Modern C++")
if(CROSS)
  list(APPEND libraries "libc++ " "libc++abi " "libunwind " "compiler-rt builtins "
    "mingw-w64 runtime ")
endif()
foreach(library IN LISTS libraries)
  expect_in("${notices}" "\n${library}" "THIRD_PARTY_NOTICES.txt")
endforeach()
file(READ ${prefix}/CHANGELOG.md changelog)
expect_in("${changelog}" "## ${VERSION}" "CHANGELOG entry of this version")

# Debug files (DWARF): each binary is stripped and links to its debug file,
# which carries the same build id and the debug information.
set(library ${prefix}/${RUNTIME_DIR}/${LIBRARY_FILE})
set(library_debug ${prefix}/symbols/${LIBRARY_FILE}.debug)
function(build_id file out)
  if(CROSS)
    run(${OBJDUMP} -p ${file})
    string(REGEX MATCH "RSDS signature ([0-9a-f]+)" _ "${run_output}")
  else()
    run(${OBJDUMP} -s -j .note.gnu.build-id ${file})
    string(REGEX MATCH "\n( [0-9a-f]+ [0-9a-f ]+)" _ "${run_output}")
  endif()
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "no build id in ${file}:\n${run_output}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
foreach(b IN LISTS binaries)
  if(pdbs)
    break()
  endif()
  get_filename_component(name ${b} NAME)
  run(${OBJDUMP} -h ${prefix}/${b})
  expect_in("${run_output}" ".gnu_debuglink" "debug link in ${b}")
  if(run_output MATCHES "\\.debug_info")
    message(FATAL_ERROR "${b} is not stripped:\n${run_output}")
  endif()
  run(${OBJDUMP} -h ${prefix}/symbols/${name}.debug)
  expect_in("${run_output}" ".debug_info" "debug information in symbols/${name}.debug")
  build_id(${prefix}/${b} id)
  build_id(${prefix}/symbols/${name}.debug debug_id)
  if(NOT id STREQUAL debug_id)
    message(FATAL_ERROR "build ids differ: ${b} ${id}, its debug file ${debug_id}")
  endif()
endforeach()
# Symbolizing: the export's address in the stripped library, looked up in the
# debug file, is the exported function in its source file. (With PDBs the PE
# check below does it.)
if(NOT pdbs)
  if(CROSS)
    run(${OBJDUMP} -p ${library})
    string(REGEX MATCH "ImageBase[ \t]+([0-9a-f]+)" _ "${run_output}")
    set(image_base ${CMAKE_MATCH_1})
    string(REGEX MATCH "\\] ([0-9a-f]+) Export RVA" _ "${run_output}")
    set(rva ${CMAKE_MATCH_1})
    math(EXPR address "0x${image_base} + 0x${rva}" OUTPUT_FORMAT HEXADECIMAL)
  else()
    run(nm -D --defined-only ${library})
    string(REGEX MATCH "([0-9a-f]+) T morvent_qarn_launcher" _ "${run_output}")
    set(address 0x${CMAKE_MATCH_1})
  endif()
  run(${ADDR2LINE} -f -C -e ${library_debug} ${address})
  expect_in("${run_output}" "morvent_qarn_launcher\n" "symbolized export at ${address}")
  expect_in("${run_output}" "launcher/morvent_qarn_launcher.cpp:" "symbolized export at ${address}")
endif()

if(CROSS)
  # Version resources (UTF-16 strings) in every shipped binary.
  foreach(b IN LISTS binaries)
    run(strings -e l ${prefix}/${b})
    foreach(s FileVersion "${VERSION}.0" ProductVersion FileDescription "Morvent QARN Launcher"
        LegalCopyright "Copyright (C) 2026 Morvent")
      expect_in("${run_output}" "${s}" "version resource of ${b}")
    endforeach()
  endforeach()

  # Every shipped binary is signed, the signature holds (after the strip), and
  # the installed binaries still pass the PE checks, their PDBs in symbols/
  # included; the hosts below run the signed files. An unsigned image fails
  # the same verification.
  foreach(b IN LISTS binaries)
    run(${OSSLSIGNCODE} verify -in ${prefix}/${b} -CAfile ${signing}/cert.pem)
  endforeach()
  execute_process(COMMAND ${OSSLSIGNCODE} verify -in ${BUILD_DIR}/bin/${LIBRARY_FILE}
    -CAfile ${signing}/cert.pem RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "osslsigncode verify accepts the unsigned ${BUILD_DIR}/bin/${LIBRARY_FILE}")
  endif()
  foreach(b IN LISTS binaries)
    set(noted "")
    if(b MATCHES "^${RUNTIME_DIR}/")
      set(kind library)
    else()
      set(kind tool)
      set(noted "-DNOTED_RULES=${TOOL_NOTED_RULES}")
    endif()
    run(${CMAKE_COMMAND} -DFILE=${prefix}/${b} -DKIND=${kind} -DOBJDUMP=${OBJDUMP}
      -DREADOBJ=${READOBJ} -DPDBUTIL=${PDBUTIL} -DSYMBOLIZER=${SYMBOLIZER} -DOBJCOPY=${LLVM_OBJCOPY}
      -DWINDOWS_GRADE=${WINDOWS_GRADE} -DPDB_DIR=${prefix}/symbols -DOSSLSIGNCODE=${OSSLSIGNCODE}
      -DWHOLE_IMAGE_GUARDED=${WHOLE_IMAGE_GUARDED} ${noted} -DPYTHON=${PYTHON}
      "-DFORBIDDEN_PATHS=${SOURCE_DIR}|${BUILD_DIR}"
      -P ${SOURCE_DIR}/packaging/check_pe.cmake)
    message(STATUS "${run_output}")
  endforeach()
endif()

# The samples, built against the install tree.
set(hosts ${WORK_DIR}/hosts)
set(samples find_package)
if(CROSS)
  list(APPEND samples load_library)
endif()
foreach(sample IN LISTS samples)
  set(build ${hosts}/${sample})
  set(configure ${CMAKE_COMMAND} -S ${prefix}/samples/${sample} -B ${build} -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix})
  if(CROSS)
    # The toolchain confines package searches to the mingw root: name the
    # package folder itself.
    list(APPEND configure --toolchain ${TOOLCHAIN}
      -DMorvent_QARN_Launcher_DIR=${prefix}/lib/cmake/Morvent_QARN_Launcher)
  endif()
  if(SANITIZE)
    # A sanitized library needs its runtime in the program.
    list(APPEND configure -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
  endif()
  run(${configure})
  run(${CMAKE_COMMAND} --build ${build})
  # The runtime folder came along: the library and QLRes/, not the tools.
  foreach(f ${LIBRARY_FILE} QLRes/en_US/qarn_launcher.vdct)
    if(NOT EXISTS ${build}/${f})
      message(FATAL_ERROR "${sample}: the runtime folder was not put beside the program (${f})")
    endif()
  endforeach()
  if(EXISTS ${build}/qarn-launch${exe} OR EXISTS ${build}/${LIBRARY_FILE}.debug)
    message(FATAL_ERROR "${sample}: Morvent_QARN_Launcher_RUNTIME_DIR holds more than the runtime")
  endif()
endforeach()

if(NOT CROSS)
  # The installed library finds its dictionaries beside itself: the text is the
  # en_US dictionary's, not the built-in one.
  file(MAKE_DIRECTORY ${WORK_DIR}/common ${WORK_DIR}/temp)
  set(scene ${CMAKE_COMMAND} -E env QARN_COMMON_FILES=${WORK_DIR}/common
    QARN_COMMON_FILES_X86=${WORK_DIR}/common TMPDIR=${WORK_DIR}/temp)
  execute_process(COMMAND ${scene} ${hosts}/find_package/qarn_consumer
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "consumer: exit status ${rc}, not 1\n${out}${err}")
  endif()
  expect_in("${out}" "built against ${VERSION}; morvent_qarn_launcher returned 1" "consumer")
  expect_in("${err}" "Consumer: The application cannot start because its installation"
    "consumer's message")

  # The installed qarn-launch finds the library in the runtime folder.
  execute_process(COMMAND ${scene} ${prefix}/bin/qarn-launch Subsequent_Launch
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "installed qarn-launch: exit status ${rc}, not 1\n${out}${err}")
  endif()
  expect_in("${out}" "library:  ${prefix}/bin/../${RUNTIME_DIR}/${LIBRARY_FILE}" "installed qarn-launch")
  foreach(tool qarn-launch vexword)
    run(${prefix}/bin/${tool} --version)
    expect_in("${run_output}" "${tool} ${VERSION}" "${tool} --version")
  endforeach()
else()
  run(${OBJDUMP} -p ${hosts}/find_package/qarn_consumer.exe)
  expect_in("${run_output}" "DLL Name: ${LIBRARY_FILE}" "consumer's imports")
  expect_in("${run_output}" "morvent_qarn_launcher" "consumer's imports")

  # A host of a Visual Studio project: clang for the MSVC target, lld-link at
  # its defaults (SafeSEH on 32-bit), the shipped .lib. No Windows SDK here:
  # the few kernel32 functions it uses get an import library of their own.
  set(msvc ${hosts}/msvc)
  file(MAKE_DIRECTORY ${msvc})
  file(COPY ${prefix}/${RUNTIME_DIR}/ DESTINATION ${msvc})
  if(BITS EQUAL 32)
    set(target i686-pc-windows-msvc)
    set(machine i386)
    set(kernel32_def ${SOURCE_DIR}/packaging/testdata/kernel32.def)
  else()
    set(target x86_64-pc-windows-msvc)
    set(machine i386:x86-64)
    # No stdcall decoration on 64-bit.
    file(READ ${SOURCE_DIR}/packaging/testdata/kernel32.def def)
    string(REGEX REPLACE "@[0-9]+" "" def "${def}")
    set(kernel32_def ${msvc}/kernel32.def)
    file(WRITE ${kernel32_def} "${def}")
  endif()
  run(${DLLTOOL} -m ${machine} -k -d ${kernel32_def} -l ${msvc}/kernel32.lib)
  run(${CLANG} --target=${target} -O1 -Wall -Wextra -Werror -I${prefix}/include
    -c ${SOURCE_DIR}/packaging/testdata/msvc_host.c -o ${msvc}/msvc_host.obj)
  run(${LLD_LINK} /nologo /entry:host_entry /subsystem:console /nodefaultlib
    /out:${msvc}/msvc_host.exe ${msvc}/msvc_host.obj ${prefix}/lib/Morvent_QARN_Launcher.lib
    ${msvc}/kernel32.lib)
  run(${OBJDUMP} -p ${msvc}/msvc_host.exe)
  expect_in("${run_output}" "DLL Name: ${LIBRARY_FILE}" "Visual Studio style host's imports")

  # The same host as a CMake project of a Visual Studio style compiler
  # (clang-cl, lld-link) linked through find_package: the imported target
  # must name the .lib, not the mingw import library.
  set(consumer ${hosts}/msvc_consumer)
  file(MAKE_DIRECTORY ${consumer})
  if(BITS EQUAL 32)
    set(QARN_MSVC_PROCESSOR X86)
  else()
    set(QARN_MSVC_PROCESSOR AMD64)
  endif()
  set(QARN_MSVC_TARGET ${target})
  set(QARN_CLANG_CL ${CLANG_CL})
  set(QARN_LLD_LINK ${LLD_LINK})
  set(QARN_LLVM_RC ${LLVM_RC})
  set(QARN_LLVM_MT ${LLVM_MT})
  configure_file(${SOURCE_DIR}/packaging/testdata/clang_cl_toolchain.cmake.in
    ${consumer}/toolchain.cmake @ONLY)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/packaging/testdata/msvc_consumer -B ${consumer}
    -G ${GENERATOR} --toolchain ${consumer}/toolchain.cmake -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_PREFIX_PATH=${prefix} -DKERNEL32_LIBRARY=${msvc}/kernel32.lib)
  run(${CMAKE_COMMAND} --build ${consumer} --verbose)
  expect_in("${run_output}" "${prefix}/lib/Morvent_QARN_Launcher.lib" "clang-cl consumer's link")
  string(FIND "${run_output}" "libMorvent_QARN_Launcher.dll.a" at)
  if(at GREATER -1)
    message(FATAL_ERROR "the clang-cl consumer links the mingw import library:\n${run_output}")
  endif()
  run(${OBJDUMP} -p ${consumer}/msvc_consumer.exe)
  expect_in("${run_output}" "DLL Name: ${LIBRARY_FILE}" "clang-cl consumer's imports")
  file(COPY ${prefix}/${RUNTIME_DIR}/ DESTINATION ${consumer})

  run(${CMAKE_COMMAND} -E chdir ${BUILD_DIR} cpack -G ZIP -B ${WORK_DIR}/package)
  file(GLOB zips ${WORK_DIR}/package/*.zip)
  list(LENGTH zips n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one ZIP, got: ${zips}")
  endif()
  expect_in("${zips}" "Morvent_QARN_Launcher-${VERSION}-win${BITS}.zip" "ZIP name")
  # One folder of the ZIP's own name holds everything.
  string(REGEX REPLACE "\\.zip$" "" top "${zips}")
  get_filename_component(top "${top}" NAME)
  run(${CMAKE_COMMAND} -E tar tf ${zips})
  string(REGEX REPLACE "\n$" "" entries "${run_output}")
  string(REPLACE "\n" ";" entries "${entries}")
  foreach(entry IN LISTS entries)
    string(FIND "${entry}" "${top}/" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "ZIP entry ${entry} is outside the folder ${top}/")
    endif()
  endforeach()
  foreach(f IN LISTS expected)
    expect_in("${run_output}" "${top}/${f}" "ZIP contents")
  endforeach()
endif()
message(STATUS "install tree and package checked in ${WORK_DIR}")
