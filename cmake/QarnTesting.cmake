# GoogleTest: Debian's build natively; cross-built from Debian's sources for Windows.
if(CMAKE_CROSSCOMPILING)
  # GoogleTest's own Windows threads and locks: the runtime has no pthreads.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)

  # One private Wine prefix and X display for the whole test run, made by a
  # setup fixture and removed by a cleanup fixture.
  set(QARN_WINE_SESSION ${CMAKE_BINARY_DIR}/wine-session)
  add_test(NAME wine_session_up COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-session up ${QARN_WINE_SESSION})
  add_test(NAME wine_session_down COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-session down ${QARN_WINE_SESSION})
  set_tests_properties(wine_session_up PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine_session_down PROPERTIES FIXTURES_CLEANUP wine)
  # The session script is the same for both Windows presets: test it once.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_test(NAME wine_session_displays COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-session-test)
  endif()
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# qarn_add_test_suite(NAME SOURCES ... DEPS ... [ENVIRONMENT ...] [SMALL_FOLDER]):
# one GoogleTest executable.
# Natively every test case is its own ctest test; under Wine one executable is
# one ctest test, which keeps the number of Wine process starts small.
# SMALL_FOLDER: under Wine the suite gets a 64 KiB file system of its own,
# mounted by a setup fixture, named in QARN_SMALL_FOLDER (natively the tests
# make their own).
function(qarn_add_test_suite name)
  cmake_parse_arguments(ARG "SMALL_FOLDER" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  qarn_set_warnings(${name})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set(fixtures wine)
    set(environment "QARN_WINE_SESSION=${QARN_WINE_SESSION}")
    if(ARG_SMALL_FOLDER)
      set(small ${CMAKE_BINARY_DIR}/small-folders/${name})
      set(script ${PROJECT_SOURCE_DIR}/scripts/small-folder)
      add_test(NAME ${name}_small_folder_up COMMAND ${script} up ${small} 65536)
      add_test(NAME ${name}_small_folder_down COMMAND ${script} down ${small})
      set_tests_properties(${name}_small_folder_up PROPERTIES FIXTURES_SETUP ${name}_small_folder)
      set_tests_properties(${name}_small_folder_down PROPERTIES FIXTURES_CLEANUP ${name}_small_folder)
      list(APPEND fixtures ${name}_small_folder)
      # Wine's drive Z: is the root of the file system.
      string(REPLACE "/" "\\" windows_small "Z:${small}")
      string(APPEND environment ";QARN_SMALL_FOLDER=${windows_small};QARN_SMALL_FOLDER_BYTES=65536")
    endif()
    set_tests_properties(${name} PROPERTIES
      FIXTURES_REQUIRED "${fixtures}"
      ENVIRONMENT "${environment};${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()
