# ctest script: reads a Windows image with objdump and llvm-readobj and checks
# what Windows tooling and an integrator's security review check in a shipped
# image. Always:
#   ASLR (dynamic base) with relocations kept, DEP (NX compatible), on 64-bit
#   high-entropy ASLR and an image base above 4 GB; on 32-bit the no-SEH
#   flag, and that it is honest: no code registers an SEH frame (a store to
#   %fs:0);
#   no section that is both writable and executable;
#   imports from Windows system DLLs only;
#   KIND=library: exactly one export, morvent_qarn_launcher, undecorated;
#   KIND=tool: no exports, and an application manifest (RT_MANIFEST 1) that
#   asks for asInvoker, names the supported Windows versions and is
#   long-path aware;
#   a build id (CodeView entry) that ties it to its debug information;
#   no build-machine path (FORBIDDEN_PATHS) in the image;
#   with OSSLSIGNCODE, a PE checksum that is the file's.
# With WINDOWS_GRADE=ON (a toolchain that can make them: clang and lld) also:
#   Control Flow Guard: GUARD_CF in DllCharacteristics and a load
#   configuration whose guard flags say the code is instrumented and the
#   function table is present;
#   CET shadow-stack compatible (the extended DLL characteristics entry of the
#   debug directory);
#   the CodeView entry names its PDB by file name, not by a build path; the
#   PDB of that name in PDB_DIR is readable by llvm-pdbutil, carries the
#   image's GUID and age, has no build-machine path, and (KIND=library)
#   resolves the export's address to morvent_qarn_launcher in
#   launcher/morvent_qarn_launcher.cpp;
#   the resource section is read-only (GNU ld always makes it writable, so
#   without WINDOWS_GRADE this is only reported);
#   exception data (.eh_frame, .gcc_except_table, .pdata, .xdata) is
#   read-only;
#   and with WHOLE_IMAGE_GUARDED=ON (every object linked in, the runtime's
#   included, built with CFG and CodeView; without it these are notes):
#   every function address the image stores (in relocated data or code, the
#   export table, the TLS callbacks) is in GuardCFFunctionTable, as Windows
#   enforces on guarded calls; every indirect call and jump is guarded or
#   goes through the read-only import address table (or is a bounded jump
#   table); none goes through a writable pointer; the PDB's source hashes are
#   SHA-256, no module is named by an absolute toolchain path, and every
#   module has a compiland record (check_pe_code.py reads these).
# With SYMBOLS=ON (an image as built, its symbols in its symbol table or in
# its PDB) also:
#   stack protection: the code calls __stack_chk_fail.
# Arguments: -DFILE=... -DOBJDUMP=... -DREADOBJ=... [-DKIND=library|tool]
#   [-DSYMBOLS=ON] [-DFORBIDDEN_PATHS=a|b] [-DOSSLSIGNCODE=...: the PE checksum
#   is right] [-DWINDOWS_GRADE=ON -DPDB_DIR=...
#   -DPDBUTIL=... -DSYMBOLIZER=... -DOBJCOPY=llvm-objcopy
#   [-DWHOLE_IMAGE_GUARDED=ON [-DNOTED_RULES=rule|rule: reported as notes]]
#   [-DPYTHON=python3]]
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/pe_checksum.cmake)

if(NOT KIND)
  set(KIND library)
endif()
if(NOT KIND MATCHES "^(library|tool)$")
  message(FATAL_ERROR "KIND is library or tool, not '${KIND}'")
endif()
foreach(tool OBJDUMP READOBJ)
  if(NOT ${tool})
    message(FATAL_ERROR "check_pe.cmake needs -D${tool}=...")
  endif()
endforeach()
if(WINDOWS_GRADE)
  foreach(tool PDB_DIR PDBUTIL SYMBOLIZER OBJCOPY)
    if(NOT ${tool})
      message(FATAL_ERROR "check_pe.cmake with WINDOWS_GRADE needs -D${tool}=...")
    endif()
  endforeach()
endif()
string(REPLACE "|" ";" FORBIDDEN_PATHS "${FORBIDDEN_PATHS}")
string(REPLACE "|" ";" NOTED_RULES "${NOTED_RULES}")
if(DEFINED ENV{TMPDIR})
  set(TEMP_DIR $ENV{TMPDIR})
else()
  set(TEMP_DIR /tmp)
endif()
# The symbolizer runs in PDB_DIR.
get_filename_component(FILE "${FILE}" ABSOLUTE)
if(PDB_DIR)
  get_filename_component(PDB_DIR "${PDB_DIR}" ABSOLUTE)
endif()

set(problems "")
set(notes "")
set(pdb "")
# problem(text...): one problem, its text given in one or more pieces.
macro(problem)
  string(APPEND problems "  " ${ARGN} "\n")
endmacro()

function(read_tool out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Whether a file holds one of the FORBIDDEN_PATHS, as narrow or UTF-16 text.
function(find_build_path file out)
  set(found "")
  foreach(path IN LISTS FORBIDDEN_PATHS)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${path}")
    file(STRINGS ${file} hits REGEX "${pattern}" LIMIT_COUNT 1)
    if(NOT hits)
      file(STRINGS ${file} hits REGEX "${pattern}" LIMIT_COUNT 1 ENCODING UTF-16LE)
    endif()
    if(hits)
      list(GET hits 0 found)
    endif()
    if(found)
      break()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

read_tool(headers ${OBJDUMP} -p -h ${FILE})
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
if(WINDOWS_GRADE)
  list(APPEND wanted GUARD_CF 0x4000)
endif()
while(wanted)
  list(POP_FRONT wanted name bit)
  math(EXPR set "${dll_characteristics} & ${bit}")
  if(set EQUAL 0)
    problem("${name} is not set in DllCharacteristics")
  endif()
endwhile()

# High-entropy ASLR wants a 64-bit image based above 4 GB, where it may be
# placed anywhere in the 64-bit address space.
if(bits EQUAL 64)
  string(REGEX MATCH "\nImageBase[ \t]+([0-9a-fA-F]+)" _ "${headers}")
  string(REGEX REPLACE "^0+" "" image_base "${CMAKE_MATCH_1}")
  string(LENGTH "${image_base}" digits)
  if(digits LESS_EQUAL 8)
    problem("image base 0x${image_base} is below 4 GB")
  endif()
endif()

# With OSSLSIGNCODE (the installed, signed images): the optional header's
# checksum is the file's.
if(OSSLSIGNCODE)
  execute_process(COMMAND ${OSSLSIGNCODE} verify -in ${FILE} OUTPUT_VARIABLE verified
    ERROR_VARIABLE verified)
  pe_checksum_problem("${verified}" checksum_problem)
  if(checksum_problem)
    problem("${checksum_problem}")
  endif()
endif()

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

# The linker's version, for the note on a writable .rsrc.
string(REGEX MATCH "MajorLinkerVersion[ \t]+([0-9]+)\nMinorLinkerVersion[ \t]+([0-9]+)" _
  "${headers}")
set(linker_version "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")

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
  if(name STREQUAL ".rsrc" AND NOT section MATCHES "READONLY")
    if(WINDOWS_GRADE)
      problem("section .rsrc is writable")
    else()
      # GNU ld gives .rsrc write access whatever the input says.
      string(APPEND notes " (.rsrc writable: linker ${linker_version} makes it so)")
    endif()
  endif()
endforeach()

# Imports: Windows system DLLs only (the C and C++ runtimes are linked in).
set(system_dlls ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL PSAPI.DLL SHELL32.DLL USER32.DLL)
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

# Exports: the library exports one name, morvent_qarn_launcher, without
# decoration; a tool exports nothing. (String search, not a regex over the
# whole output: 64-bit images print a long unwind table.)
string(FIND "${headers}" "[Ordinal/Name Pointer] Table" at)
set(export_names "")
if(at GREATER -1)
  string(SUBSTRING "${headers}" ${at} -1 export_names)
  string(FIND "${export_names}" "\n\n" end)
  string(SUBSTRING "${export_names}" 0 ${end} export_names)
endif()
string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" exports "${export_names}")
list(LENGTH exports export_count)
if(KIND STREQUAL "library")
  if(NOT export_count EQUAL 1 OR NOT exports MATCHES "\\] morvent_qarn_launcher$")
    problem("exports should be exactly morvent_qarn_launcher, are:${exports}")
  endif()
elseif(export_count GREATER 0)
  problem("a tool should export nothing, exports:${exports}")
endif()

if(NOT headers MATCHES "CodeView [^\n]*\n\\(format RSDS signature [0-9a-f]+")
  problem("no build id (CodeView RSDS debug entry)")
endif()

find_build_path(${FILE} path)
if(path)
  problem("build-machine path in the image: ${path}")
endif()

if(KIND STREQUAL "tool")
  # The manifest's bytes, from the text column of llvm-readobj's dump of the
  # resource RT_MANIFEST 1 (line ends show as dots).
  read_tool(resources ${READOBJ} --coff-resources ${FILE})
  string(FIND "${resources}" "Type: MANIFEST (ID 24)" at)
  set(manifest "")
  if(at GREATER -1)
    string(SUBSTRING "${resources}" ${at} -1 resources)
    string(REGEX REPLACE "\n  Type: .*" "" resources "${resources}")  # the next type
    if(resources MATCHES "\n +Name: \\(ID 1\\) \\[")
      string(REGEX MATCHALL "\n +[0-9A-F]+: [0-9A-F ]+\\|[^\n]*\\|" lines "${resources}")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[^|]*\\|(.*)\\|$" "\\1" text "${line}")
        string(APPEND manifest "${text}")
      endforeach()
    endif()
  endif()
  if(NOT manifest)
    problem("no application manifest (resource RT_MANIFEST 1)")
  else()
    if(NOT manifest MATCHES "<requestedExecutionLevel level=\"asInvoker\"")
      problem("the manifest does not ask for requestedExecutionLevel asInvoker")
    endif()
    foreach(os "Windows Vista" e2011457-1546-43c5-a5fe-008deee3d3f0
               "Windows 7" 35138b9a-5d96-4fbd-8e2d-a2440225f93a
               "Windows 8" 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38
               "Windows 8.1" 1f676c76-80e1-4239-95bb-83d0f6d0da78
               "Windows 10 and 11" 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a)
      if(os MATCHES "^Windows")
        set(os_name "${os}")
      else()
        string(FIND "${manifest}" "<supportedOS Id=\"{${os}}\"" at)
        if(at EQUAL -1)
          problem("the manifest does not name ${os_name} as a supportedOS")
        endif()
      endif()
    endforeach()
    if(NOT manifest MATCHES "<longPathAware[^>]*>true</longPathAware>")
      problem("the manifest is not longPathAware")
    endif()
  endif()
endif()

# The PDB the CodeView entry names, when PDB_DIR holds it: the rules below
# check it, and the stack protection check reads its symbols.
read_tool(debug_directory ${READOBJ} --coff-debug-directory ${FILE})
string(REGEX MATCH "\n +PDBGUID: {([0-9A-F-]+)}\n +PDBAge: ([0-9]+)\n +PDBFileName: ([^\n]*)" _
  "${debug_directory}")
set(guid "${CMAKE_MATCH_1}")
set(age "${CMAKE_MATCH_2}")
set(pdb_name "${CMAKE_MATCH_3}")
if(PDB_DIR AND pdb_name AND NOT pdb_name MATCHES "[/\\\\:]" AND EXISTS ${PDB_DIR}/${pdb_name})
  set(pdb ${PDB_DIR}/${pdb_name})
endif()

if(WINDOWS_GRADE)
  read_tool(load_config ${READOBJ} --coff-load-config ${FILE})
  if(NOT load_config MATCHES "\nLoadConfig \\[")
    problem("no load configuration directory")
  else()
    string(REGEX MATCH "\n  GuardFlags \\[ \\(0x([0-9A-Fa-f]+)\\)" found "${load_config}")
    if(found)
      math(EXPR guard_flags "0x${CMAKE_MATCH_1}")
    else()
      problem("the load configuration has no GuardFlags")
      set(guard_flags 0)
    endif()
    foreach(flag CF_INSTRUMENTED 0x100 CF_FUNCTION_TABLE_PRESENT 0x400)
      if(flag MATCHES "^0x")
        math(EXPR set "${guard_flags} & ${flag}")
        if(set EQUAL 0)
          problem("${flag_name} is not set in the load configuration's GuardFlags")
        endif()
      else()
        set(flag_name ${flag})
      endif()
    endforeach()
    if(NOT load_config MATCHES "\n  GuardCFCheckFunction: 0x[0-9A-Fa-f]*[1-9A-Fa-f]")
      problem("the load configuration has no guard check function")
    endif()
  endif()

  # The rules that read the code, the relocated data and the PDB
  # (check_pe_code.py). Exception data is read-only in every image; the
  # rest hold for an image whose every object was built with Control Flow
  # Guard and CodeView (WHOLE_IMAGE_GUARDED), and are notes otherwise.
  if(NOT PYTHON)
    find_program(PYTHON NAMES python3 REQUIRED)
  endif()
  set(pdb_arguments "")
  if(pdb)
    set(pdb_arguments ${PDBUTIL} ${pdb})
  endif()
  execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_pe_code.py ${FILE} ${OBJDUMP}
    ${pdb_arguments} RESULT_VARIABLE rc OUTPUT_VARIABLE findings ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(APPEND problems "  the code and data rules could not read the image: ${err}\n")
  endif()
  string(REGEX MATCHALL "[^\n]+" findings "${findings}")
  foreach(finding IN LISTS findings)
    string(REGEX MATCH "^([a-z]+)\t(.*)$" _ "${finding}")
    set(text "${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_1 STREQUAL "eh" OR (WHOLE_IMAGE_GUARDED AND NOT CMAKE_MATCH_1 IN_LIST
                                        NOTED_RULES))
      string(APPEND problems "  ${text}\n")  # not problem(): names hold backslashes
    else()
      string(APPEND notes "\n  note: ${text}")
    endif()
  endforeach()

  if(NOT debug_directory MATCHES "\n +IMAGE_DLL_CHARACTERISTICS_EX_CET_COMPAT \\(0x1\\)")
    problem("not marked CET compatible (no CET_COMPAT in the debug directory's extended DLL "
      "characteristics)")
  endif()

  if(NOT pdb_name)
    problem("the CodeView entry names no PDB")
  elseif(pdb_name MATCHES "[/\\\\:]")
    problem("the CodeView entry names its PDB by a path, not a file name: ${pdb_name}")
  elseif(NOT EXISTS ${PDB_DIR}/${pdb_name})
    problem("the PDB ${pdb_name} is not in ${PDB_DIR}")
  else()
    execute_process(COMMAND ${PDBUTIL} dump -summary ${pdb} RESULT_VARIABLE rc
      OUTPUT_VARIABLE summary ERROR_VARIABLE err)
    string(REGEX MATCH "\n +Age: ([0-9]+)\n +GUID: {([0-9A-F-]+)}" _ "${summary}")
    if(NOT rc EQUAL 0 OR NOT CMAKE_MATCH_2)
      problem("the PDB ${pdb_name} is not readable by llvm-pdbutil: ${err}")
    elseif(NOT CMAKE_MATCH_2 STREQUAL guid OR NOT CMAKE_MATCH_1 STREQUAL age)
      problem("the PDB ${pdb_name} is not the image's: GUID {${CMAKE_MATCH_2}} age "
        "${CMAKE_MATCH_1}, the image wants {${guid}} age ${age}")
    elseif(KIND STREQUAL "library")
      # The debugger's view: the export's address, looked up by the image's
      # own PDB reference from the folder that holds the PDB.
      string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" _ "${headers}")
      set(image_base ${CMAKE_MATCH_1})
      string(REGEX MATCH "\\] ([0-9a-f]+) Export RVA" _ "${headers}")
      if(image_base AND CMAKE_MATCH_1)
        math(EXPR address "0x${image_base} + 0x${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
        # The symbolizer prefers DWARF in the image (the static runtime's,
        # as built) to the PDB, which is all a Windows debugger reads: it
        # gets a copy without DWARF.
        set(image ${FILE})
        set(scratch "")
        if(headers MATCHES "\n +[0-9]+ \\.debug_")
          string(RANDOM LENGTH 12 scratch)
          set(scratch ${TEMP_DIR}/check_pe_${scratch})
          get_filename_component(name ${FILE} NAME)
          set(image ${scratch}/${name})
          file(MAKE_DIRECTORY ${scratch})
          read_tool(_ ${OBJCOPY} --strip-debug ${FILE} ${image})
        endif()
        execute_process(COMMAND ${SYMBOLIZER} --obj=${image} ${address}
          WORKING_DIRECTORY ${PDB_DIR} OUTPUT_VARIABLE symbolized ERROR_VARIABLE err)
        if(scratch)
          file(REMOVE_RECURSE ${scratch})
        endif()
        if(NOT symbolized MATCHES "^morvent_qarn_launcher\n[^\n]*launcher[/\\\\]morvent_qarn_launcher\\.cpp:[1-9]")
          problem("the export's address ${address} does not resolve through ${pdb_name} to morvent_qarn_launcher in launcher/morvent_qarn_launcher.cpp: ${symbolized}${err}")
        endif()
      endif()
    endif()
    find_build_path(${pdb} path)
    if(path)
      problem("build-machine path in the PDB ${pdb_name}: ${path}")
    endif()
  endif()
endif()

if(bits EQUAL 32 OR SYMBOLS)
  read_tool(code ${OBJDUMP} -d --no-show-raw-insn -j .text ${FILE})
  if(bits EQUAL 32)
    # An SEH frame is linked in by storing its address at %fs:0.
    string(REGEX MATCHALL "\n *[0-9a-f]+:\t+mov +%[a-z]+,%fs:0x0\n" seh_stores "${code}")
    if(seh_stores)
      problem("code registers SEH frames, so NO_SEH would be dishonest:${seh_stores}")
    endif()
  endif()
  if(SYMBOLS AND NOT code MATCHES "call +[0-9a-f]+ <_?__stack_chk_fail>")
    # An image whose symbols are in its PDB (lld writes no symbol table
    # then): the PDB's public symbol gives the address the calls name.
    set(stack_chk_fail "")
    if(pdb)
      execute_process(COMMAND ${PDBUTIL} dump -publics ${pdb} OUTPUT_VARIABLE publics
        ERROR_QUIET)
      if(publics MATCHES "`_?__stack_chk_fail`\n +flags = [^\n]*addr = ([0-9]+):([0-9]+)")
        math(EXPR section_index "${CMAKE_MATCH_1} - 1")
        set(offset ${CMAKE_MATCH_2})
        list(LENGTH sections section_count)
        if(section_index GREATER_EQUAL 0 AND section_index LESS section_count)
          list(GET sections ${section_index} section)
          string(REGEX MATCH "^\n +[0-9]+ [^ ]+ +[0-9a-f]+ +([0-9a-f]+)" _ "${section}")
          math(EXPR stack_chk_fail "0x${CMAKE_MATCH_1} + ${offset}" OUTPUT_FORMAT HEXADECIMAL)
          string(REGEX REPLACE "^0x0*" "" stack_chk_fail "${stack_chk_fail}")
          string(TOLOWER "${stack_chk_fail}" stack_chk_fail)
        endif()
      endif()
    endif()
    if(NOT stack_chk_fail OR NOT code MATCHES "call +(0x)?0*${stack_chk_fail}\n")
      problem("no call of __stack_chk_fail: built without stack protection")
    endif()
  endif()
endif()

if(problems)
  message(FATAL_ERROR "${FILE} fails the PE checks:\n${problems}")
endif()
if(WINDOWS_GRADE)
  set(rules "all rules")
else()
  set(rules "the rules of a toolchain without CFG, CET and PDBs")
endif()
message(STATUS "${FILE}: ${bits}-bit ${KIND} image passes the PE checks (${rules})${notes}")
