# ctest script: cmake --install into WORK_DIR, check the layout, build the
# consumer project against the install tree; natively run it, for Windows check
# its import, the DLL's version resource, and the ZIP that CPack makes.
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
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

string(REPLACE "|" ";" DICTIONARIES "${DICTIONARIES}")
set(expected
  bin/${LIBRARY_FILE}
  include/morvent_qarn_launcher.h
  lib/cmake/Morvent_QARN_Launcher/Morvent_QARN_LauncherConfig.cmake
  lib/cmake/Morvent_QARN_Launcher/Morvent_QARN_LauncherConfigVersion.cmake
  lib/cmake/Morvent_QARN_Launcher/Morvent_QARN_LauncherTargets.cmake)
foreach(d IN LISTS DICTIONARIES)
  list(APPEND expected bin/QLRes/${d})
endforeach()
list(LENGTH DICTIONARIES count)
if(count LESS 8)
  message(FATAL_ERROR "expected the shipped dictionaries, got: ${DICTIONARIES}")
endif()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "missing from the install tree: ${f}")
  endif()
endforeach()
# Nothing of the tests or of GoogleTest is installed.
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
foreach(f IN LISTS installed)
  if(f MATCHES "(gtest|gmock|_tests|test_companion|demo_companion)")
    message(FATAL_ERROR "test file in the install tree: ${f}")
  endif()
endforeach()

set(consumer ${WORK_DIR}/consumer)
set(configure ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${consumer} -G ${GENERATOR}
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
run(${CMAKE_COMMAND} --build ${consumer})
file(READ ${consumer}/runtime_dir.txt runtime_dir)
if(NOT runtime_dir STREQUAL "${prefix}/bin")
  message(FATAL_ERROR "Morvent_QARN_Launcher_RUNTIME_DIR is ${runtime_dir}, not ${prefix}/bin")
endif()

if(NOT CROSS)
  # The installed library finds its dictionaries beside itself: the text is the
  # en_US dictionary's, not the built-in one.
  file(MAKE_DIRECTORY ${WORK_DIR}/common ${WORK_DIR}/temp)
  run(${CMAKE_COMMAND} -E env QARN_COMMON_FILES=${WORK_DIR}/common
    QARN_COMMON_FILES_X86=${WORK_DIR}/common TMPDIR=${WORK_DIR}/temp
    ${consumer}/qarn_consumer)
  expect_in("${run_output}" "morvent_qarn_launcher returned 1" "consumer")
  expect_in("${run_output}" "Consumer: The application cannot start because its installation"
    "consumer's message")
else()
  run(${OBJDUMP} -p ${consumer}/qarn_consumer.exe)
  expect_in("${run_output}" "DLL Name: ${LIBRARY_FILE}" "consumer's imports")
  expect_in("${run_output}" "morvent_qarn_launcher" "consumer's imports")

  # Version resource: UTF-16 strings in the DLL.
  run(strings -e l ${prefix}/bin/${LIBRARY_FILE})
  foreach(s FileVersion ProductVersion FileDescription "Morvent QARN Launcher")
    expect_in("${run_output}" "${s}" "version resource")
  endforeach()

  run(${CMAKE_COMMAND} -E chdir ${BUILD_DIR} cpack -G ZIP -B ${WORK_DIR}/package)
  file(GLOB zips ${WORK_DIR}/package/*.zip)
  list(LENGTH zips n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one ZIP, got: ${zips}")
  endif()
  run(${CMAKE_COMMAND} -E tar tf ${zips})
  foreach(f IN LISTS expected)
    expect_in("${run_output}" "${f}" "ZIP contents")
  endforeach()
endif()
message(STATUS "install tree and package checked in ${WORK_DIR}")
