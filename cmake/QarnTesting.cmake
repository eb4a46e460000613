# GoogleTest: Debian's build natively; cross-built from Debian's sources for Windows.
if(CMAKE_CROSSCOMPILING)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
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

# qarn_add_test_suite(NAME SOURCES ... DEPS ... [ENVIRONMENT ...]): one
# GoogleTest executable.
# Natively every test case is its own ctest test; under Wine one executable is
# one ctest test, which keeps the number of Wine process starts small.
function(qarn_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  qarn_set_warnings(${name})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      FIXTURES_REQUIRED wine
      ENVIRONMENT "QARN_WINE_SESSION=${QARN_WINE_SESSION};${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()
