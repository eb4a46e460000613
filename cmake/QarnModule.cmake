# qarn_add_layer(NAME SOURCES ... [DEPS ...]): a static library of SOURCES
# (usually qarn_glob_sources' list, so that adding a file needs no edit of a
# CMakeLists.txt) that uses the layers or libraries in DEPS.
function(qarn_add_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qarn_set_warnings(${name})
endfunction()

# Every non-test .cpp directly in the calling folder.
function(qarn_glob_sources out)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER all EXCLUDE REGEX "_test\\.cpp$")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Every *_test.cpp directly in the calling folder.
function(qarn_glob_tests out)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(${out} ${all} PARENT_SCOPE)
endfunction()
