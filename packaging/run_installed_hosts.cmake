# ctest script, after install_tree: runs the hosts built against the install
# tree under Wine (the mingw find_package sample, the LoadLibraryW sample, the
# Visual Studio style hosts: by hand and through find_package) and the
# installed tools (with their manifests), in the 64-bit prefix's
# layout. A folder stands at the companion's place in the x86 common
# program-files folder, so every launch ends in "present but cannot start"
# (result 2) without a process or a message box. Needs the prefix's companion
# folder to itself (RUN_SERIAL). Arguments: -DWORK_DIR=... -DWINE_RUN=...
cmake_minimum_required(VERSION 3.25)

file(STRINGS "$ENV{QARN_WINE_SESSION}/env" prefix_line REGEX "^export WINEPREFIX=")
string(REGEX REPLACE "^export WINEPREFIX=\"?([^\"]*)\"?$" "\\1" wine_prefix "${prefix_line}")
if(NOT IS_DIRECTORY "${wine_prefix}/drive_c")
  message(FATAL_ERROR "no Wine prefix in the session $ENV{QARN_WINE_SESSION}")
endif()
# 64-bit Windows keeps 32-bit programs' common files here, and 64-bit
# programs look here too for the 32-bit companion.
set(maker "${wine_prefix}/drive_c/Program Files (x86)/Common Files/Morvent")
file(MAKE_DIRECTORY "${maker}/QARN/Kavio/core/Kavio.exe")

set(install ${WORK_DIR}/install)
set(hosts ${WORK_DIR}/hosts)
set(problems "")
function(host expected_status expected_text)
  execute_process(COMMAND ${WINE_RUN} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  string(FIND "${out}" "${expected_text}" at)
  if(NOT rc EQUAL expected_status OR at EQUAL -1)
    set(problems "${problems}  ${ARGN}: exit status ${rc} (want ${expected_status}), output\n${out}${err}\n(want \"${expected_text}\")\n" PARENT_SCOPE)
  else()
    message(STATUS "${ARGN}: ${out}")
  endif()
endfunction()

host(2 "morvent_qarn_launcher returned 2" ${hosts}/find_package/qarn_consumer.exe)
host(2 "loaded at run time; morvent_qarn_launcher returned 2"
  ${hosts}/load_library/qarn_load_library.exe)
host(2 "linked with lld-link; morvent_qarn_launcher returned 2" ${hosts}/msvc/msvc_host.exe)
host(2 "linked with lld-link through find_package; morvent_qarn_launcher returned 2"
  ${hosts}/msvc_consumer/msvc_consumer.exe)
# The installed qarn-launch loads the library from the runtime folder.
host(2 "\\..\\runtime\\Morvent_QARN_Launcher.dll" ${install}/bin/qarn-launch.exe Subsequent_Launch)
host(0 "qarn-launch " ${install}/bin/qarn-launch.exe --version)
host(0 "vexword " ${install}/bin/vexword.exe --version)

file(REMOVE_RECURSE "${maker}")
if(problems)
  message(FATAL_ERROR "hosts of the installed package:\n${problems}")
endif()
