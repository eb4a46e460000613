# TinyXML 2.6.2 from Debian's source package, prepared in the build tree by
# scripts/fetch-tinyxml.sh and built here as a static library. Without
# TIXML_USE_STL: that mode adds stream operators (and virtual stream readers)
# that would link the standard streams and every locale facet into the DLL;
# the printed bytes are the same in both modes.
set(QARN_TINYXML_DIR "${CMAKE_BINARY_DIR}/_deps/tinyxml" CACHE PATH "Prepared TinyXML sources")
if(NOT EXISTS "${QARN_TINYXML_DIR}/.ready")
  execute_process(
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fetch-tinyxml.sh ${QARN_TINYXML_DIR}
    RESULT_VARIABLE tinyxml_rc)
  if(NOT tinyxml_rc EQUAL 0)
    message(FATAL_ERROR "Preparing the TinyXML sources failed (scripts/install-deps.sh sets up apt-get source)")
  endif()
endif()
add_library(tinyxml STATIC
  ${QARN_TINYXML_DIR}/tinyxml.cpp ${QARN_TINYXML_DIR}/tinystr.cpp
  ${QARN_TINYXML_DIR}/tinyxmlerror.cpp ${QARN_TINYXML_DIR}/tinyxmlparser.cpp)
# Third-party code: its own warnings are not ours to fix.
target_include_directories(tinyxml SYSTEM PUBLIC ${QARN_TINYXML_DIR})
target_compile_options(tinyxml PRIVATE -w)
qarn_third_party_notice(NAME TinyXML VERSION "2.6.2 (Debian source package tinyxml)"
  USED_BY "Morvent_QARN_Launcher.dll (the parameters file)"
  LICENSE ${QARN_TINYXML_DIR}/tinyxml.h COMMENT)
