# Exports every shipped dictionary, every fuzz seed and the template with the
# built vexword, has gettext's msgfmt check each file (msgfmt -c), and has
# msgcat and msgmerge rewrite it: a file gettext would rewrite (wrapped
# otherwise, say) changes every entry on a translator's first msgmerge.
# -DVEXWORD=... -DMSGFMT=... -DMSGCAT=... -DMSGMERGE=... -DSOURCE_DIR=...
# -DWORK_DIR=...
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB_RECURSE dictionaries ${SOURCE_DIR}/resources/QLRes/*.vdct
  ${SOURCE_DIR}/fuzz/corpus/load_dictionary/*)
list(LENGTH dictionaries count)
if(count LESS 8)
  message(FATAL_ERROR "only ${count} dictionaries found under ${SOURCE_DIR}")
endif()
set(checked 0)
set(pot ${WORK_DIR}/qarn_launcher.pot)
execute_process(COMMAND ${VEXWORD} export-pot ${pot}
  --source ${SOURCE_DIR}/resources/QLRes/en_US/qarn_launcher.vdct RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vexword export-pot: ${status}")
endif()
set(files ${pot})
foreach(dictionary IN LISTS dictionaries)
  math(EXPR checked "${checked} + 1")
  set(po ${WORK_DIR}/${checked}.po)
  execute_process(COMMAND ${VEXWORD} export-po ${dictionary} ${po}
    RESULT_VARIABLE status ERROR_VARIABLE ignored)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vexword export-po ${dictionary}: ${status}")
  endif()
  list(APPEND files ${po})
  # The shipped locales also as translators get them, the English text as msgid.
  if(dictionary MATCHES "/resources/QLRes/")
    execute_process(COMMAND ${VEXWORD} export-po ${dictionary} ${po}.source.po
      --source ${SOURCE_DIR}/resources/QLRes/en_US/qarn_launcher.vdct
      RESULT_VARIABLE status ERROR_VARIABLE ignored)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "vexword export-po --source ${dictionary}: ${status}")
    endif()
    list(APPEND files ${po}.source.po)
    list(APPEND merged ${po}.source.po)
  endif()
endforeach()
foreach(po IN LISTS files)
  execute_process(COMMAND ${MSGFMT} -c -o ${WORK_DIR}/out.mo ${po}
    RESULT_VARIABLE status ERROR_VARIABLE messages)
  if(NOT status EQUAL 0 OR messages MATCHES "error")
    message(FATAL_ERROR "msgfmt -c ${po}: ${status}\n${messages}")
  endif()
  file(REMOVE ${WORK_DIR}/cat.po)
  execute_process(COMMAND ${MSGCAT} -o ${WORK_DIR}/cat.po ${po} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "msgcat ${po}: ${status}")
  endif()
  # A file of no entries but the header msgcat does not write at all.
  if(NOT EXISTS ${WORK_DIR}/cat.po)
    continue()
  endif()
  file(READ ${po} written)
  file(READ ${WORK_DIR}/cat.po rewritten)
  if(NOT written STREQUAL rewritten)
    execute_process(COMMAND diff -u ${po} ${WORK_DIR}/cat.po OUTPUT_VARIABLE difference)
    message(FATAL_ERROR "msgcat rewrites ${po}:\n${difference}")
  endif()
endforeach()
# A translator's msgmerge against the template finds nothing to change in
# a shipped locale.
foreach(po IN LISTS merged)
  execute_process(COMMAND ${MSGMERGE} -q -o ${WORK_DIR}/merged.po ${po} ${pot}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "msgmerge ${po}: ${status}")
  endif()
  file(READ ${po} written)
  file(READ ${WORK_DIR}/merged.po rewritten)
  if(NOT written STREQUAL rewritten)
    execute_process(COMMAND diff -u ${po} ${WORK_DIR}/merged.po OUTPUT_VARIABLE difference)
    message(FATAL_ERROR "msgmerge rewrites ${po}:\n${difference}")
  endif()
endforeach()
message(STATUS "msgfmt -c accepted and msgcat kept ${checked} exported dictionaries and the template")
