# ctest script: holds a Windows image to the oldest Windows the package
# supports. The image's OS and subsystem versions name that Windows, and
# every function it imports is one that Windows' system DLLs export: each is
# looked up in FLOOR_LIST, which lists by DLL the functions our images use
# that the floor has (a function added in a later Windows would fail the
# load there with "entry point not found").
# Arguments: -DFILE=... -DOBJDUMP=... -DFLOOR_LIST=... -DFLOOR_VERSION=6.0
cmake_minimum_required(VERSION 3.25)

foreach(argument FILE OBJDUMP FLOOR_LIST FLOOR_VERSION)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "check_imports.cmake needs -D${argument}=...")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${FILE} failed")
endif()
get_filename_component(name "${FILE}" NAME)
set(problems "")

string(REPLACE "." ";" floor "${FLOOR_VERSION}")
list(GET floor 0 floor_major)
list(GET floor 1 floor_minor)
foreach(field OSystem Subsystem)
  string(REGEX MATCH "Major${field}Version[ \t]+([0-9]+)\nMinor${field}Version[ \t]+([0-9]+)" _
    "${headers}")
  if(NOT "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}" STREQUAL "${floor_major}.${floor_minor}")
    string(APPEND problems
      "\n  ${field} version is '${CMAKE_MATCH_1}.${CMAKE_MATCH_2}', not ${FLOOR_VERSION}")
  endif()
endforeach()

# The floor's list: "DLL function" per line, '#' starts a comment.
file(STRINGS ${FLOOR_LIST} lines)
set(known "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(TOUPPER "${line}" line)  # DLL names are not case-sensitive
  list(APPEND known "${line}")
endforeach()

# objdump prints each imported DLL, then a line per function: its import
# table address, its hint and its name.
string(REPLACE "\n" ";" header_lines "${headers}")
set(dll "")
set(count 0)
foreach(line IN LISTS header_lines)
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    string(STRIP "${CMAKE_MATCH_1}" dll)
    string(TOUPPER "${dll}" dll)
  elseif(dll AND line MATCHES "^\t[0-9a-f]+\t +([0-9]+) +(.*)$")
    string(STRIP "${CMAKE_MATCH_2}" function)
    if(function STREQUAL "")
      string(APPEND problems "\n  imports ordinal ${CMAKE_MATCH_1} of ${dll} by number")
      continue()
    endif()
    string(TOUPPER "${dll} ${function}" entry)
    if(NOT entry IN_LIST known)
      string(APPEND problems
        "\n  imports ${function} from ${dll}, not in the list of Windows ${FLOOR_VERSION}'s functions")
    endif()
    math(EXPR count "${count} + 1")
  elseif(line STREQUAL "")
    set(dll "")
  endif()
endforeach()
if(count EQUAL 0)
  string(APPEND problems "\n  no imported function found")
endif()
if(problems)
  message(FATAL_ERROR "${name} does not run on Windows ${FLOOR_VERSION}:${problems}")
endif()
message(STATUS "${name}: ${count} imports, all on Windows ${FLOOR_VERSION}")
