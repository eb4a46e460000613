# The licences of the libraries linked into the shipped images, gathered from
# the sources the build takes them from into THIRD_PARTY_NOTICES.txt, which
# the package carries.
#
# qarn_third_party_notice(NAME name VERSION v USED_BY text LICENSE file
#                         [COMMENT]) registers one library; with COMMENT the
# licence is the file's leading /* ... */ comment (a source file that carries
# it there), otherwise the whole file.
function(qarn_third_party_notice)
  cmake_parse_arguments(PARSE_ARGV 0 arg "COMMENT" "NAME;VERSION;USED_BY;LICENSE" "")
  set_property(GLOBAL APPEND PROPERTY QARN_NOTICES
    "${arg_NAME}|${arg_VERSION}|${arg_USED_BY}|${arg_LICENSE}|${arg_COMMENT}")
endfunction()

# A Debian package's version, for a library taken from it.
function(qarn_debian_version package out)
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
    OUTPUT_VARIABLE version RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    set(version "unknown")
  endif()
  set(${out} "${version} (Debian package ${package})" PARENT_SCOPE)
endfunction()

# Writes the file once every library is registered (the end of the top
# CMakeLists.txt).
function(qarn_write_third_party_notices output)
  get_property(notices GLOBAL PROPERTY QARN_NOTICES)
  set(text "Third-party notices\n===================\n\n")
  string(APPEND text "The Morvent QARN Launcher package links the libraries below into its images.\n")
  string(APPEND text "Each one's licence follows, as its source carries it.\n")
  foreach(notice IN LISTS notices)
    string(REPLACE "|" ";" fields "${notice}")
    list(GET fields 0 name)
    list(GET fields 1 version)
    list(GET fields 2 used_by)
    list(GET fields 3 licence_file)
    list(GET fields 4 comment)
    if(NOT EXISTS "${licence_file}")
      message(FATAL_ERROR "The licence of ${name} is not at ${licence_file}")
    endif()
    file(READ "${licence_file}" licence)
    if(comment)
      string(FIND "${licence}" "*/" end)
      if(NOT licence MATCHES "^/\\*" OR end EQUAL -1)
        message(FATAL_ERROR "${licence_file} does not begin with its licence comment")
      endif()
      math(EXPR length "${end} - 2")
      string(SUBSTRING "${licence}" 2 ${length} licence)
    endif()
    string(STRIP "${licence}" licence)
    string(APPEND text "\n\n${name} ${version}\n")
    string(REGEX REPLACE "." "-" rule "${name} ${version}")
    string(APPEND text "${rule}\nLinked into: ${used_by}\n\n${licence}\n")
  endforeach()
  file(WRITE "${output}.new" "${text}")
  file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
  file(REMOVE "${output}.new")
endfunction()
