# qarn_add_version_resource(TARGET DESCRIPTION): a VERSIONINFO resource (file
# and product version, description, copyright) in a Windows binary, and in a
# program the application manifest packaging/tool.manifest (resource type
# RT_MANIFEST 24, id 1: the one the loader reads for a process); nothing on
# other targets.
set(QARN_COPYRIGHT "Copyright (C) 2026 Morvent")

function(qarn_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(QARN_RC_FILE_TYPE VFT_DLL)
    set(QARN_RC_FILE_NAME ${target}.dll)
    set(QARN_RC_MANIFEST "")
  else()
    set(QARN_RC_FILE_TYPE VFT_APP)
    set(QARN_RC_FILE_NAME ${target}.exe)
    set(manifest ${PROJECT_SOURCE_DIR}/packaging/tool.manifest)
    set(QARN_RC_MANIFEST "1 24 \"${manifest}\"")
    # The resource compiler reads the file: rebuild when it changes.
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${manifest})
  endif()
  set(QARN_RC_NAME ${target})
  set(QARN_RC_DESCRIPTION "${description}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/version_resource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
