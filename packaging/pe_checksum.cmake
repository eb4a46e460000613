# pe_checksum_problem(<verify output> <out>): reads the PE checksum lines of
# `osslsigncode verify` and sets <out> to a problem text, or to "" when the
# optional header's checksum is the file's.
# osslsigncode up to 2.5 (Debian 12's own) always prints both lines:
#   Current PE checksum   : 0007BB6D
#   Calculated PE checksum: 0007BB6D          (then "    MISMATCH!!!" if not)
# 2.9 prints one "PE checksum   : 0007BB6D" line when they agree, and both
# lines only when they do not. So the values are compared, whichever version
# printed them.
function(pe_checksum_problem verified out)
  if(verified MATCHES "Current PE checksum +: ([0-9A-Fa-f]+)[^\n]*\nCalculated PE checksum: ([0-9A-Fa-f]+)")
    string(TOUPPER "${CMAKE_MATCH_1}" stored)
    string(TOUPPER "${CMAKE_MATCH_2}" computed)
    if(stored STREQUAL computed)
      set(${out} "" PARENT_SCOPE)
    else()
      set(${out} "PE checksum ${stored} is not the file's, ${computed}" PARENT_SCOPE)
    endif()
  elseif(verified MATCHES "(^|\n)PE checksum +: [0-9A-Fa-f]+\n")
    set(${out} "" PARENT_SCOPE)
  else()
    set(${out} "osslsigncode reports no PE checksum: ${verified}" PARENT_SCOPE)
  endif()
endfunction()
