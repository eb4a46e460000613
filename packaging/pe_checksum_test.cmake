# ctest script: the PE checksum reader on what both osslsigncode versions in
# reach of a Debian 12 machine print for a signed image (2.5, Debian's own,
# and the 2.9 backport), the checksum right and wrong.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/pe_checksum.cmake)

set(failures "")
# expect(<name> <problem or "">): the reader on ${output}.
function(expect name wanted)
  pe_checksum_problem("${output}" got)
  if(NOT got STREQUAL wanted)
    set(failures "${failures}  ${name}: got '${got}', wanted '${wanted}'\n" PARENT_SCOPE)
  endif()
endfunction()

set(output "Current PE checksum   : 0002502D\nCalculated PE checksum: 0002502D\n\nSignature Index: 0  (Primary Signature)\nMessage digest algorithm  : SHA256\n")
expect(v2.5_agrees "")
set(output "Current PE checksum   : 00025E63\nCalculated PE checksum: 0001BB44    MISMATCH!!!\n\nNo signature found\n\nFailed\n")
expect(v2.5_differs "PE checksum 00025E63 is not the file's, 0001BB44")
set(output "error:10800075:PKCS7 routines:PKCS7_verify:certificate verify error\nPE checksum   : 0002502D\n\nSignature Index: 0  (Primary Signature)\n")
expect(v2.9_agrees "")
set(output "No signature found\nUnable to extract existing signature\nCurrent PE checksum   : 00000000\nCalculated PE checksum: 0001BB44\nWarning: invalid PE checksum\nFailed\n")
expect(v2.9_differs "PE checksum 00000000 is not the file's, 0001BB44")
set(output "Current PE checksum   : 0002502d\nCalculated PE checksum: 0002502D\n")
expect(case_of_digits "")
set(output "Unable to open file\n")
expect(no_checksum "osslsigncode reports no PE checksum: Unable to open file\n")

if(failures)
  message(FATAL_ERROR "PE checksum reader:\n${failures}")
endif()
