# ctest script: reads a built Windows image with objdump and checks what
# Windows tooling checks in a shipped DLL:
#   ASLR (dynamic base) with relocations kept, DEP (NX compatible), on 64-bit
#   high-entropy ASLR; on 32-bit the no-SEH flag, and that it is honest: no
#   code registers an SEH frame (a store to %fs:0);
#   no section that is both writable and executable;
#   imports from Windows system DLLs only;
#   exactly one export, morvent_qarn_launcher, undecorated;
#   a build id (CodeView entry) that ties it to its separate debug file.
# With SYMBOLS=ON (an image that still has its symbol table, as built, or
# whose PDB is given) also:
#   stack protection: the code calls __stack_chk_fail.
# Arguments: -DFILE=... -DOBJDUMP=... [-DSYMBOLS=ON [-DPDB=... -DPDBUTIL=...]]
cmake_minimum_required(VERSION 3.25)

set(problems "")
macro(problem text)
  string(APPEND problems "  ${text}\n")
endmacro()

execute_process(COMMAND ${OBJDUMP} -p -h ${FILE} RESULT_VARIABLE rc OUTPUT_VARIABLE headers
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -p -h ${FILE} failed: ${err}")
endif()

string(REGEX MATCH "file format (pei-[a-z0-9-]+)" _ "${headers}")
set(format ${CMAKE_MATCH_1})
if(format STREQUAL "pei-i386")
  set(bits 32)
elseif(format STREQUAL "pei-x86-64")
  set(bits 64)
else()
  message(FATAL_ERROR "${FILE}: not a Windows image for x86 (format '${format}')")
endif()

# The optional header's DLL characteristics, as objdump names them.
string(REGEX MATCH "DllCharacteristics[ \t]+([0-9a-fA-F]+)" _ "${headers}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "${FILE}: no DllCharacteristics in objdump's output")
endif()
math(EXPR dll_characteristics "0x${CMAKE_MATCH_1}")
set(wanted DYNAMIC_BASE 0x40 NX_COMPAT 0x100)
if(bits EQUAL 64)
  list(APPEND wanted HIGH_ENTROPY_VA 0x20)
else()
  list(APPEND wanted NO_SEH 0x400)
endif()
while(wanted)
  list(POP_FRONT wanted name bit)
  math(EXPR set "${dll_characteristics} & ${bit}")
  if(set EQUAL 0)
    problem("${name} is not set in DllCharacteristics")
  endif()
endwhile()

# ASLR needs the relocations: the file header must not say they are stripped,
# and the image must carry a .reloc section.
string(REGEX MATCH "\nCharacteristics 0x([0-9a-fA-F]+)" _ "${headers}")
math(EXPR file_characteristics "0x${CMAKE_MATCH_1}")
math(EXPR relocs_stripped "${file_characteristics} & 0x1")
if(NOT relocs_stripped EQUAL 0)
  problem("relocations stripped (IMAGE_FILE_RELOCS_STRIPPED)")
endif()
if(NOT headers MATCHES "\n +[0-9]+ \\.reloc +[0-9a-f]+")
  problem("no .reloc section")
endif()

# Sections: objdump marks one without IMAGE_SCN_MEM_WRITE READONLY, and one
# with code or IMAGE_SCN_MEM_EXECUTE CODE.
string(REGEX MATCHALL "\n +[0-9]+ [^ ]+ +[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ +2\\*\\*[0-9]+\n[^\n]*"
  sections "${headers}")
list(LENGTH sections section_count)
if(section_count LESS 3)
  problem("could not read the section table (${section_count} sections)")
endif()
foreach(section IN LISTS sections)
  string(REGEX MATCH "^\n +[0-9]+ ([^ ]+)" _ "${section}")
  set(name ${CMAKE_MATCH_1})
  if(section MATCHES "CODE" AND NOT section MATCHES "READONLY")
    problem("section ${name} is writable and executable")
  endif()
endforeach()

# Imports: Windows system DLLs only (the C and C++ runtimes are linked in).
set(system_dlls ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL SHELL32.DLL USER32.DLL)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  problem("no imports found")
endif()
foreach(line IN LISTS imports)
  string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
  string(TOUPPER "${dll}" upper)
  if(NOT upper IN_LIST system_dlls)
    problem("imports ${dll}, which is not a Windows system DLL")
  endif()
endforeach()

# Exports: one name, morvent_qarn_launcher, without decoration.
# (String search, not a regex over the whole output: 64-bit images print a
# long unwind table.)
string(FIND "${headers}" "[Ordinal/Name Pointer] Table" at)
set(export_names "")
if(at GREATER -1)
  string(SUBSTRING "${headers}" ${at} -1 export_names)
  string(FIND "${export_names}" "\n\n" end)
  string(SUBSTRING "${export_names}" 0 ${end} export_names)
endif()
string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" exports "${export_names}")
list(LENGTH exports export_count)
if(NOT export_count EQUAL 1 OR NOT exports MATCHES "\\] morvent_qarn_launcher$")
  problem("exports should be exactly morvent_qarn_launcher, are:${exports}")
endif()

if(NOT headers MATCHES "CodeView [^\n]*\n\\(format RSDS signature [0-9a-f]+")
  problem("no build id (CodeView RSDS debug entry)")
endif()

if(bits EQUAL 32 OR SYMBOLS)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn -j .text ${FILE} RESULT_VARIABLE rc
    OUTPUT_VARIABLE code ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump -d ${FILE} failed: ${err}")
  endif()
  if(bits EQUAL 32)
    # An SEH frame is linked in by storing its address at %fs:0.
    string(REGEX MATCHALL "\n *[0-9a-f]+:\t+mov +%[a-z]+,%fs:0x0\n" seh_stores "${code}")
    if(seh_stores)
      problem("code registers SEH frames, so NO_SEH would be dishonest:${seh_stores}")
    endif()
  endif()
  if(SYMBOLS AND PDB)
    # The image carries no symbols; its PDB says where __stack_chk_fail is
    # (section:offset, the offset in decimal).
    execute_process(COMMAND ${PDBUTIL} dump -publics ${PDB} RESULT_VARIABLE rc
      OUTPUT_VARIABLE publics ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "llvm-pdbutil dump -publics ${PDB} failed: ${err}")
    endif()
    string(REGEX MATCH "`_?__stack_chk_fail`\n[^\n]*addr = 0001:([0-9]+)" _ "${publics}")
    set(offset ${CMAKE_MATCH_1})
    string(REGEX MATCH "\n +0 \.text +[0-9a-f]+ +([0-9a-f]+)" _ "${headers}")
    set(text_va ${CMAKE_MATCH_1})
    if(offset STREQUAL "" OR NOT text_va)
      problem("no __stack_chk_fail in ${PDB}: built without stack protection")
    else()
      math(EXPR at "0x${text_va} + ${offset}" OUTPUT_FORMAT HEXADECIMAL)
      string(REGEX REPLACE "^0x0*" "" at "${at}")
      if(NOT code MATCHES "call +(0x)?0*${at}[ \n]")
        problem("no call of __stack_chk_fail (${at}): built without stack protection")
      endif()
    endif()
  elseif(SYMBOLS AND NOT code MATCHES "call +[0-9a-f]+ <_?__stack_chk_fail>")
    problem("no call of __stack_chk_fail: built without stack protection")
  endif()
endif()

if(problems)
  message(FATAL_ERROR "${FILE} fails the PE checks:\n${problems}")
endif()
message(STATUS "${FILE}: ${bits}-bit image passes the PE checks")
