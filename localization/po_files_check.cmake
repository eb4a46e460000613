# Checks every translation SOURCE_DIR/po/<locale>.po as a release needs it:
# - vexword import-po takes it whole: no fuzzy or untranslated entry, a text
#   for every launcher key, its charset and bytes as its header says (a
#   warning counts as a failure too); vexword check --strict finds nothing in
#   the dictionary it gives;
# - that dictionary is byte for byte the committed
#   resources/QLRes/<locale>/qarn_launcher.vdct, and no committed locale lacks
#   its PO file;
# - with gettext (MSGCAT, MSGMERGE, MSGFMT): msgcat leaves it and the template
#   unchanged, so does msgmerge against the template, and msgfmt -c has
#   nothing to say.
# Every problem is reported, each naming its file; the run fails when there is
# one.
# -DVEXWORD=... [-DEMULATOR=...] -DSOURCE_DIR=... -DWORK_DIR=...
# [-DMSGCAT=... -DMSGMERGE=... -DMSGFMT=...]
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(po_dir ${SOURCE_DIR}/po)
set(committed_dir ${SOURCE_DIR}/resources/QLRes)
set(template ${po_dir}/qarn_launcher.pot)
set(report "")
# Each problem ends with a blank line.
function(problem text)
  set(report "${report}${text}\n\n" PARENT_SCOPE)
endfunction()

file(GLOB po_files ${po_dir}/*.po)
if(NOT po_files)
  problem("${po_dir}: no translations (*.po)")
endif()
if(NOT EXISTS ${po_dir}/en_US.po)
  problem("${po_dir}/en_US.po: missing (the source language is shipped too)")
endif()
if(NOT EXISTS ${template})
  problem("${template}: missing")
endif()

set(locales)
foreach(po IN LISTS po_files)
  get_filename_component(locale ${po} NAME_WLE)
  list(APPEND locales ${locale})
  set(built ${WORK_DIR}/${locale}/qarn_launcher.vdct)
  file(MAKE_DIRECTORY ${WORK_DIR}/${locale})
  execute_process(COMMAND ${EMULATOR} ${VEXWORD} import-po ${po} ${built}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    problem("${po}: vexword import-po (status ${status}):\n${err}")
    continue()
  endif()
  execute_process(COMMAND ${EMULATOR} ${VEXWORD} check --strict ${built}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    problem("${po}: vexword check --strict of its dictionary (status ${status}):\n${out}${err}")
  endif()
  set(committed ${committed_dir}/${locale}/qarn_launcher.vdct)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${built} ${committed}
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    problem("${committed}: not what ${locale}.po gives; a native build \
(cmake --build --preset native) writes it, then commit it with the PO file")
  endif()
endforeach()

file(GLOB committed_entries LIST_DIRECTORIES true ${committed_dir}/*)
foreach(entry IN LISTS committed_entries)
  get_filename_component(locale ${entry} NAME)
  if(NOT locale IN_LIST locales)
    problem("${entry}: no translation po/${locale}.po; remove the folder, \
or add the PO file it comes from")
  endif()
endforeach()

# gettext's tools rewrite a file into their own form: a file already in it is
# one that msgmerge and translation platforms leave alone.
if(MSGCAT AND EXISTS ${template})
  foreach(file IN LISTS template po_files)
    get_filename_component(name ${file} NAME)
    execute_process(COMMAND ${MSGCAT} -o ${WORK_DIR}/msgcat-${name} ${file}
      RESULT_VARIABLE status ERROR_VARIABLE err)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${file} ${WORK_DIR}/msgcat-${name}
      RESULT_VARIABLE differ)
    if(NOT status EQUAL 0 OR NOT differ EQUAL 0)
      problem("${file}: not in the form msgcat writes; msgcat -o ${file} ${file} \
rewrites it so\n${err}")
    endif()
  endforeach()
endif()
if(MSGMERGE AND EXISTS ${template})
  foreach(po IN LISTS po_files)
    get_filename_component(name ${po} NAME)
    execute_process(COMMAND ${MSGMERGE} --quiet -o ${WORK_DIR}/msgmerge-${name} ${po} ${template}
      RESULT_VARIABLE status ERROR_VARIABLE err)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${po} ${WORK_DIR}/msgmerge-${name}
      RESULT_VARIABLE differ)
    if(NOT status EQUAL 0 OR NOT differ EQUAL 0)
      problem("${po}: changed by msgmerge against po/qarn_launcher.pot; \
msgmerge --update --backup=off ${po} ${template} updates it (then translate \
what it marks fuzzy or leaves empty)\n${err}")
    endif()
  endforeach()
endif()
if(MSGFMT)
  foreach(po IN LISTS po_files)
    execute_process(COMMAND ${MSGFMT} -c -o ${WORK_DIR}/messages.mo ${po}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR NOT err STREQUAL "")
      problem("${po}: msgfmt -c (status ${status}):\n${err}")
    endif()
  endforeach()
endif()

if(NOT report STREQUAL "")
  message(FATAL_ERROR "${report}")
endif()
list(LENGTH locales count)
message(STATUS "${count} translations checked: ${locales}")
