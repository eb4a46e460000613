# qarn_add_po_dictionaries(TARGET name PO_DIR dir COMMITTED_DIR dir OUTPUT_DIR dir
#                          [VEXWORD command VEXWORD_DEPENDS target-or-file] [LOCALES_VAR var])
#
# The translations are kept as gettext keeps them: po/<locale>.po, one per
# locale, each becoming OUTPUT_DIR/<locale>/qarn_launcher.vdct. With VEXWORD
# (a vexword that runs on the build machine) each dictionary is written by
# vexword import-po, and COMMITTED_DIR/<locale>/qarn_launcher.vdct is
# refreshed from it when its bytes differ, so that a build whose vexword
# cannot run here (a cross build) ships the same files: without VEXWORD the
# committed copies are what the build takes. The locales are the PO files
# there are, found again whenever one is added or removed; a committed
# dictionary without a PO file is never built or shipped.
function(qarn_add_po_dictionaries)
  cmake_parse_arguments(ARG "" "TARGET;PO_DIR;COMMITTED_DIR;OUTPUT_DIR;VEXWORD;VEXWORD_DEPENDS;LOCALES_VAR"
    "" ${ARGN})
  file(GLOB po_files CONFIGURE_DEPENDS ${ARG_PO_DIR}/*.po)
  set(locales)
  set(outputs)
  foreach(po IN LISTS po_files)
    get_filename_component(locale ${po} NAME_WLE)
    set(built ${ARG_OUTPUT_DIR}/${locale}/qarn_launcher.vdct)
    set(committed ${ARG_COMMITTED_DIR}/${locale}/qarn_launcher.vdct)
    if(ARG_VEXWORD)
      add_custom_command(OUTPUT ${built}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTPUT_DIR}/${locale}
        COMMAND ${ARG_VEXWORD} import-po ${po} ${built}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_COMMITTED_DIR}/${locale}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${built} ${committed}
        DEPENDS ${po} ${ARG_VEXWORD_DEPENDS}
        COMMENT "Building QLRes/${locale}/qarn_launcher.vdct from ${locale}.po"
        VERBATIM)
    else()
      if(NOT EXISTS ${committed})
        message(FATAL_ERROR "${po} has no dictionary at ${committed} yet: a native build "
          "writes it (cmake --build --preset native), then commit it with the PO file")
      endif()
      add_custom_command(OUTPUT ${built}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${committed} ${built}
        DEPENDS ${committed}
        COMMENT "Copying QLRes/${locale}/qarn_launcher.vdct"
        VERBATIM)
    endif()
    list(APPEND locales ${locale})
    list(APPEND outputs ${built})
  endforeach()
  if(NOT locales)
    message(FATAL_ERROR "no translations (*.po) in ${ARG_PO_DIR}")
  endif()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
  if(ARG_LOCALES_VAR)
    set(${ARG_LOCALES_VAR} ${locales} PARENT_SCOPE)
  endif()
endfunction()
