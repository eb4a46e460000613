# First install step: every file the install copies from the build tree must
# be there, or nothing is installed. QARN_INSTALL_INPUTS names the list,
# written when the build was generated.
file(STRINGS "${QARN_INSTALL_INPUTS}" inputs)
set(missing "")
foreach(input IN LISTS inputs)
  if(NOT EXISTS "${input}")
    string(APPEND missing "  ${input}\n")
  endif()
endforeach()
if(missing)
  get_filename_component(build "${QARN_INSTALL_INPUTS}" DIRECTORY)
  # Indented lines keep their breaks: the paths stay whole.
  message(FATAL_ERROR "The build is incomplete, nothing was installed. Missing:\n${missing}"
    "Build them first:\n  cmake --build ${build} --target qarn_package\n")
endif()
