# The translators' path of docs/translating.md, step by step as it gives them, in a
# copy of po/ and resources/QLRes/: a new locale made from the template with
# msginit, translated (msgen and msgfilter stand in for the translator),
# built by the build's own rules (po_dictionaries.cmake, in a project of
# their own) and checked by the test the guide names (po_files_check.cmake,
# CHECK_TEST). Then the faults a
# translation can have, each of which that check must refuse, naming the file.
# -DVEXWORD=... -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCHECK_TEST=...
# -DMSGINIT=... -DMSGEN=... -DMSGFILTER=... -DMSGCAT=... -DMSGMERGE=... -DMSGFMT=...
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
set(tree ${WORK_DIR}/tree)
file(MAKE_DIRECTORY ${tree}/resources)
file(COPY ${SOURCE_DIR}/po DESTINATION ${tree})
file(COPY ${SOURCE_DIR}/resources/QLRes DESTINATION ${tree}/resources)
set(po ${tree}/po/ko_KR.po)
set(built ${tree}/resources/QLRes/ko_KR/qarn_launcher.vdct)

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGV}: status ${status}\n${out}")
  endif()
endfunction()

# check(WHAT [REASON]): the tests' check over the copy accepts it, or with
# REASON (a regular expression) refuses it, saying that about ko_KR.
function(check what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DVEXWORD=${VEXWORD} -DSOURCE_DIR=${tree}
      -DWORK_DIR=${WORK_DIR}/check -DMSGCAT=${MSGCAT} -DMSGMERGE=${MSGMERGE} -DMSGFMT=${MSGFMT}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/po_files_check.cmake
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(ARGC EQUAL 1 AND NOT status EQUAL 0)
    message(FATAL_ERROR "${what}: the check refuses it\n${out}")
  elseif(ARGC EQUAL 2 AND (status EQUAL 0 OR NOT out MATCHES "ko_KR" OR NOT out MATCHES "${ARGV1}"))
    message(FATAL_ERROR "${what}: the check does not refuse it with \"${ARGV1}\" (status ${status})\n${out}")
  endif()
endfunction()

# The steps: the shell block of the translators' guide, line by line, each
# done here as the guide says, in the copy.
file(READ ${SOURCE_DIR}/docs/translating.md readme)
string(FIND "${readme}" "\n## Changing or adding a locale\n" at)
if(at LESS 0)
  message(FATAL_ERROR "docs/translating.md has no section \"Changing or adding a locale\"")
endif()
string(SUBSTRING "${readme}" ${at} -1 section)
if(NOT section MATCHES "```sh\n([^`]*)```")
  message(FATAL_ERROR "the translators' guide has no shell block")
endif()
string(REPLACE "\n" ";" steps "${CMAKE_MATCH_1}")
set(done)
foreach(step IN LISTS steps)
  string(REGEX REPLACE " +#.*" "" command "${step}")
  if(step MATCHES "^# translate ")
    # msgen and msgfilter stand in for the translator; the header's date too.
    run(${MSGEN} -o ${WORK_DIR}/en.po ${po})
    run(${MSGFILTER} --keep-header -i ${WORK_DIR}/en.po -o ${po} sed -e "s/^/번역 /")
    file(READ ${po} translated)
    string(REGEX REPLACE "PO-Revision-Date: [^\\]*" "PO-Revision-Date: 2026-12-01 10:00+0000"
      translated "${translated}")
    file(WRITE ${po} "${translated}")
    list(APPEND done translate)
  elseif(command STREQUAL "cmake --preset native")
    # The build's own rules, in a project of their own over the copy.
    file(WRITE ${WORK_DIR}/project/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(translations NONE)
include(${CMAKE_CURRENT_LIST_DIR}/po_dictionaries.cmake)
qarn_add_po_dictionaries(TARGET dictionaries PO_DIR ${tree}/po
  COMMITTED_DIR ${tree}/resources/QLRes OUTPUT_DIR \${CMAKE_BINARY_DIR}/QLRes
  VEXWORD ${VEXWORD} VEXWORD_DEPENDS ${VEXWORD})
")
    run(${CMAKE_COMMAND} -G ${GENERATOR} -S ${WORK_DIR}/project -B ${WORK_DIR}/build)
    list(APPEND done configure)
  elseif(command MATCHES "^msginit ")
    separate_arguments(arguments UNIX_COMMAND "${command}")
    list(POP_FRONT arguments)
    execute_process(COMMAND ${MSGINIT} ${arguments} WORKING_DIRECTORY ${tree}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0 OR NOT EXISTS ${po})
      message(FATAL_ERROR "${command}: status ${status}, no ${po}\n${out}")
    endif()
    file(READ ${po} untranslated)
    list(APPEND done msginit)
  elseif(command STREQUAL "cmake --build --preset native")
    run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
    foreach(file ${built} ${WORK_DIR}/build/QLRes/ko_KR/qarn_launcher.vdct)
      if(NOT EXISTS ${file})
        message(FATAL_ERROR "the build did not write ${file}")
      endif()
    endforeach()
    execute_process(COMMAND ${VEXWORD} get ${built} /qarn/provisioning/Default
      OUTPUT_VARIABLE text)
    if(NOT text MATCHES "^번역 Your application")
      message(FATAL_ERROR "the built dictionary does not hold the translation: ${text}")
    endif()
    list(APPEND done build)
  elseif(command MATCHES "^ctest --preset native -R ([^ ]+)$")
    if(NOT CHECK_TEST MATCHES "${CMAKE_MATCH_1}")
      message(FATAL_ERROR "${command} does not run ${CHECK_TEST}")
    endif()
    check("a new translation")
    list(APPEND done check)
  elseif(command MATCHES "^git add (.*)$")
    separate_arguments(paths UNIX_COMMAND "${CMAKE_MATCH_1}")
    foreach(path IN LISTS paths)
      if(NOT EXISTS ${tree}/${path})
        message(FATAL_ERROR "${command}: there is no ${path}")
      endif()
    endforeach()
    list(APPEND done commit)
  elseif(NOT command STREQUAL "")
    message(FATAL_ERROR "a step of the guide this test does not know: ${step}")
  endif()
endforeach()
if(NOT done STREQUAL "configure;msginit;translate;build;check;commit")
  message(FATAL_ERROR "the guide's steps, as followed: ${done}")
endif()

# The faults, each in an otherwise good translation, and what the check says.
string(REPLACE "msgctxt \"/qarn/provisioning/EULA\"" "#, fuzzy\nmsgctxt \"/qarn/provisioning/EULA\""
  fuzzy "${translated}")
set(eula "msgctxt \"/qarn/provisioning/EULA\"\nmsgid[^\n]*\n(\"[^\n]*\n)*msgstr")
string(REGEX REPLACE "(${eula})[^\n]*\n(\"[^\n]*\n)*" "\\1 \"\"\n" one_untranslated
  "${translated}")
string(REGEX REPLACE "(#[^\n]*\n)*${eula}[^\n]*\n(\"[^\n]*\n)*\n" "" one_missing "${translated}")
string(ASCII 255 byte)  # never in UTF-8
string(REPLACE "번역" "${byte}" not_utf8 "${translated}")
string(REPLACE "번역" "변역" stale "${translated}")  # after the build, as long
set(faults
  fuzzy "fuzzy entr"
  untranslated "untranslated entr"
  one_untranslated "untranslated entr"
  one_missing "/qarn/provisioning/EULA.* gets no text"
  not_utf8 "UTF-8"
  stale "not what ko_KR.po gives")
while(faults)
  list(POP_FRONT faults variant reason)
  if(variant STREQUAL "untranslated")
    set(text "${untranslated}")
  else()
    set(text "${${variant}}")
    if(text STREQUAL translated)
      message(FATAL_ERROR "${variant}: the fault was not made")
    endif()
  endif()
  file(WRITE ${po} "${text}")
  check(${variant} "${reason}")
endwhile()
# A dictionary left behind by a removed translation.
file(REMOVE ${po})
check("a dictionary without its translation" "no translation po/ko_KR.po")
