# qarn_add_version_resource(TARGET DESCRIPTION): a VERSIONINFO resource (file
# and product version, description, copyright) in a Windows binary; nothing on
# other targets.
set(QARN_COPYRIGHT "Copyright (C) 2026 Morvent")

function(qarn_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(QARN_RC_FILE_TYPE VFT_DLL)
    set(QARN_RC_FILE_NAME ${target}.dll)
  else()
    set(QARN_RC_FILE_TYPE VFT_APP)
    set(QARN_RC_FILE_NAME ${target}.exe)
  endif()
  set(QARN_RC_NAME ${target})
  set(QARN_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/version_resource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
