# ctest script: the install guard lets a complete tree through and stops an
# incomplete one, naming what is missing and how to build it.
# Arguments: -DWORK_DIR=...
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/present.dll "")

function(guard inputs out_rc out_text)
  file(WRITE ${WORK_DIR}/install_inputs.txt "${inputs}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DQARN_INSTALL_INPUTS=${WORK_DIR}/install_inputs.txt
    -P ${CMAKE_CURRENT_LIST_DIR}/install_guard.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

guard("${WORK_DIR}/present.dll\n" rc text)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the guard stops a complete tree:\n${text}")
endif()

guard("${WORK_DIR}/present.dll\n${WORK_DIR}/man/vexword.1\n" rc text)
if(rc EQUAL 0)
  message(FATAL_ERROR "the guard lets a tree through that lacks man/vexword.1")
endif()
foreach(part "${WORK_DIR}/man/vexword.1" "--target qarn_package" "nothing was installed")
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the guard's message lacks '${part}':\n${text}")
  endif()
endforeach()
string(FIND "${text}" "present.dll" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the guard names a file that is there:\n${text}")
endif()
