# ctest script: builds the DLL a second time, from the same sources in a
# second build folder, and checks that the image and its PDB come out
# byte-identical to the first build's (before signing: the install step
# signs). Time stamps and PDB signatures are content hashes, and neither the
# source nor the build folder is recorded (QarnHardening.cmake).
# Arguments: -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DTOOLCHAIN=...
#   -DBUILD_TYPE=... -DGENERATOR=... -DLIBRARY_DIR=... (the first build's bin/)
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
# The prepared third-party sources and the Windows runtime, as a clean build
# would make them (the runtime takes minutes to build).
file(COPY ${BUILD_DIR}/_deps/tinyxml DESTINATION ${WORK_DIR}/_deps)
if(EXISTS ${BUILD_DIR}/_deps/windows-runtime)
  file(COPY ${BUILD_DIR}/_deps/windows-runtime DESTINATION ${WORK_DIR}/_deps)
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
  --toolchain ${TOOLCHAIN} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DQARN_BUILD_TESTS=OFF)
run(${CMAKE_COMMAND} --build ${WORK_DIR} --target Morvent_QARN_Launcher -j 4)

set(differ "")
foreach(name Morvent_QARN_Launcher.dll Morvent_QARN_Launcher.pdb)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${LIBRARY_DIR}/${name}
    ${WORK_DIR}/bin/${name} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(APPEND differ " ${name}")
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "a second build in ${WORK_DIR} differs from ${LIBRARY_DIR}:${differ}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "the DLL and its PDB are byte-identical when built in a second folder")
