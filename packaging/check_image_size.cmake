# ctest script: strips a copy of a built image and checks that it stays
# under its size ceiling; on failure prints the sections, so that the growth
# can be traced (scripts/image-size-report.py with the linker map tells which
# library brought it; docs/size.md has the figures).
# Arguments: -DFILE=... -DSTRIP=... -DOBJDUMP=... -DCEILING=<bytes> -DWORK=<folder>
cmake_minimum_required(VERSION 3.25)

foreach(argument FILE STRIP OBJDUMP CEILING WORK)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "check_image_size.cmake needs -D${argument}=...")
  endif()
endforeach()

get_filename_component(name "${FILE}" NAME)
set(stripped "${WORK}/${name}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY_FILE "${FILE}" "${stripped}")
execute_process(COMMAND ${STRIP} --strip-all "${stripped}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${STRIP} ${stripped} failed: ${err}")
endif()
file(SIZE "${stripped}" size)
math(EXPR size_kb "(${size} + 1023) / 1024")
math(EXPR ceiling_kb "${CEILING} / 1024")
if(size GREATER CEILING)
  execute_process(COMMAND ${OBJDUMP} -h "${stripped}" OUTPUT_VARIABLE sections)
  message(FATAL_ERROR
    "${name} stripped is ${size} bytes (${size_kb} KB), over its ceiling of ${CEILING} bytes "
    "(${ceiling_kb} KB):\n${sections}")
endif()
message(STATUS "${name} stripped: ${size} bytes (${size_kb} KB), ceiling ${CEILING} bytes")
