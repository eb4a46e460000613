# Install step (after the binaries are in place): each binary is stripped, its
# debug information kept in symbols/<name>.debug and tied to it by the build
# id and a debug link; then, when a certificate is configured, the Windows
# binaries are signed (the signature covers the stripped file, so this is
# last). Variables: QARN_BINARIES, QARN_SYMBOLS_DIR, QARN_SPLIT_DEBUG,
# QARN_OBJCOPY, QARN_SIGN_SCRIPT, QARN_SIGNING_CERT, QARN_SIGNING_KEY,
# QARN_WINDOWS (set by packaging/CMakeLists.txt).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${err}")
  endif()
endfunction()

set(files "")
foreach(relative IN LISTS QARN_BINARIES)
  list(APPEND files "${root}/${relative}")
endforeach()

if(QARN_SPLIT_DEBUG)
  file(MAKE_DIRECTORY "${root}/${QARN_SYMBOLS_DIR}")
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    set(debug "${root}/${QARN_SYMBOLS_DIR}/${name}.debug")
    message(STATUS "Debug file: ${debug}")
    run(${QARN_OBJCOPY} --only-keep-debug "${file}" "${debug}")
    # The debug link names the file and carries its CRC; debuggers look for
    # it beside the binary, in .debug/ there, or in their debug folder.
    run(${QARN_OBJCOPY} --strip-all "--add-gnu-debuglink=${debug}" "${file}")
  endforeach()
endif()

if(QARN_WINDOWS AND QARN_SIGNING_CERT)
  message(STATUS "Signing: ${files}")
  run("${QARN_SIGN_SCRIPT}" "${QARN_SIGNING_CERT}" "${QARN_SIGNING_KEY}" ${files})
endif()
