# ctest script: shows that each rule of check_pe.cmake holds on an image that
# keeps it and fails, with its own message, on one that breaks it. Builds a
# small image (testdata/pe_rules) with clang and lld for mingw, as a library
# or a tool, 32- or 64-bit, once as it should be and once per case with one
# compiler or linker setting changed, and runs the check on each with all
# rules (WINDOWS_GRADE), and a few without the rules only clang/lld meet.
# Arguments: -DSOURCE_DIR=... -DWORK_DIR=... -DCLANG=... -DLLVM_RC=...
#   -DDLLTOOL=... -DOBJDUMP32=... -DOBJDUMP64=... -DREADOBJ=... -DPDBUTIL=...
#   -DSYMBOLIZER=... -DOBJCOPY=... -DOSSLSIGNCODE=... -DPYTHON=...
cmake_minimum_required(VERSION 3.25)

set(testdata ${SOURCE_DIR}/packaging/testdata/pe_rules)
if(DEFINED ENV{TMPDIR})
  set(TEMP_DIR $ENV{TMPDIR})
else()
  set(TEMP_DIR /tmp)
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

# The manifest the tools ship, or a copy with one edit (ARGN: from, to).
function(write_manifest file)
  file(READ ${SOURCE_DIR}/packaging/tool.manifest manifest)
  if(ARGN)
    list(GET ARGN 0 from)
    list(GET ARGN 1 to)
    string(FIND "${manifest}" "${from}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the manifest has no '${from}' to edit")
    endif()
    string(REPLACE "${from}" "${to}" manifest "${manifest}")
  endif()
  file(WRITE ${file} "${manifest}")
endfunction()

# image(<name> <library|tool> <32|64> [DROP setting...] [DEFINES macro...]
#       [ASM_DEFINES macro...] [LINK flag...] [MANIFEST_EDIT from to])
# Builds WORK_DIR/<name>/<name>.dll or .exe with its PDB beside it; DROP
# leaves out a setting the good image has: guard, cet, no_seh, pdb,
# build_id, relative_paths, line_info, stack_protector, load_config,
# manifest, checksum, sha256 (source hashes), runtime_codeview (the stand-in
# for the runtime gets CodeView too), relative_objects (the linker is given
# that object by a relative path). Sets image_file.
function(image name kind bits)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DROP;DEFINES;ASM_DEFINES;LINK;MANIFEST_EDIT")
  set(dir ${WORK_DIR}/${name})
  file(MAKE_DIRECTORY ${dir}/launcher)
  configure_file(${testdata}/image.cpp ${dir}/launcher/morvent_qarn_launcher.cpp COPYONLY)
  if(bits EQUAL 32)
    set(triple i686-w64-mingw32)
  else()
    set(triple x86_64-w64-mingw32)
  endif()
  foreach(setting guard cet no_seh pdb build_id relative_paths line_info stack_protector
      load_config manifest checksum sha256 runtime_codeview relative_objects)
    if(setting IN_LIST arg_DROP)
      set(${setting} OFF)
    else()
      set(${setting} ON)
    endif()
  endforeach()

  set(compile ${CLANG} --target=${triple} -O1 -fno-exceptions -fno-rtti -gcodeview)
  if(line_info)
    list(APPEND compile -g)
  endif()
  if(guard)
    list(APPEND compile -mguard=cf)
  endif()
  if(stack_protector)
    list(APPEND compile -fstack-protector-strong)
  endif()
  set(hash "")
  if(sha256)
    set(hash -Xclang -gsrc-hash=sha256)
  endif()
  list(APPEND compile ${hash})
  if(relative_paths)
    # The compiler's command line would name the build folder too.
    list(APPEND compile -fdebug-compilation-dir=. -gno-codeview-command-line)
  endif()
  if(kind STREQUAL "tool")
    list(APPEND compile -DTOOL)
  endif()
  foreach(macro IN LISTS arg_DEFINES)
    list(APPEND compile -D${macro})
  endforeach()
  run(${compile} -c launcher/morvent_qarn_launcher.cpp -o image.o)
  configure_file(${testdata}/runtime_part.c ${dir}/runtime_part.c COPYONLY)
  set(runtime_debug -g)
  if(runtime_codeview)
    list(APPEND runtime_debug -gcodeview -gdwarf)
  endif()
  run(${CLANG} --target=${triple} -O1 ${runtime_debug} ${hash} -fdebug-compilation-dir=.
    -gno-codeview-command-line -c runtime_part.c -o runtime_part.o)
  set(scratch "")
  if(relative_objects)
    set(objects image.o runtime_part.o)
  else()
    # The runtime's libraries come from the toolchain's folder, named by
    # its absolute path: a folder outside the build, as that one is.
    string(RANDOM LENGTH 12 scratch)
    set(scratch ${TEMP_DIR}/pe_rules_toolchain_${scratch})
    file(MAKE_DIRECTORY ${scratch})
    file(COPY ${dir}/runtime_part.o DESTINATION ${scratch})
    set(objects image.o ${scratch}/runtime_part.o)
  endif()
  if(load_config)
    set(asm_defines "")
    foreach(macro IN LISTS arg_ASM_DEFINES)
      list(APPEND asm_defines -D${macro})
    endforeach()
    # Assembled inside a C file, which gives its module a compiland record.
    run(${CLANG} --target=${triple} ${asm_defines} -E -P -x assembler-with-cpp
      ${testdata}/load_config.S -o load_config.s)
    file(WRITE ${dir}/load_config.c "__asm__(\".include \\\"load_config.s\\\"\");\n")
    run(${CLANG} --target=${triple} -gcodeview -g ${hash} -fdebug-compilation-dir=.
      -gno-codeview-command-line -c load_config.c -o load_config.o)
    list(APPEND objects load_config.o)
  endif()
  if(kind STREQUAL "tool" AND manifest)
    write_manifest(${dir}/tool.manifest ${arg_MANIFEST_EDIT})
    file(WRITE ${dir}/manifest.rc "1 24 \"tool.manifest\"\n")
    run(${LLVM_RC} /nologo /fo manifest.res manifest.rc)
    list(APPEND objects manifest.res)
  endif()

  set(link ${CLANG} --target=${triple} -nostdlib -fuse-ld=lld)
  if(kind STREQUAL "library")
    set(file ${name}.dll)
    list(APPEND link -shared)
    if(bits EQUAL 32)
      list(APPEND link -Wl,-e,_library_entry@12)
    else()
      list(APPEND link -Wl,-e,library_entry)
    endif()
  else()
    set(file ${name}.exe)
    list(APPEND link -Wl,-e,tool_entry)
  endif()
  if(guard)
    list(APPEND link -Wl,--guard-cf)
  endif()
  if(cet)
    list(APPEND link -Wl,-Xlink=-cetcompat)
  endif()
  if(no_seh AND bits EQUAL 32)
    list(APPEND link -Wl,--no-seh)
  endif()
  if(bits EQUAL 64)
    list(APPEND link -Wl,--high-entropy-va)
  endif()
  if(pdb)
    list(APPEND link -Wl,--pdb=${name}.pdb -Wl,-Xlink=-pdbaltpath:${name}.pdb)
  elseif(NOT build_id)
    list(APPEND link -Wl,--build-id=none)
  endif()
  if(relative_paths)
    # Sources and objects are named relative to the build folder; the PDB
    # names them below a neutral root instead of that folder.
    list(APPEND link "-Wl,-Xlink=-pdbsourcepath:C:\\src")
  endif()
  if("WITH_FOREIGN_IMPORT" IN_LIST arg_DEFINES)
    if(bits EQUAL 32)
      set(machine i386)
    else()
      set(machine i386:x86-64)
    endif()
    run(${DLLTOOL} -m ${machine} -d ${testdata}/helper.def -l helper.lib)
    list(APPEND objects helper.lib)
  endif()
  if(checksum)
    list(APPEND link -Wl,-Xlink=-release)
  endif()
  # KERNEL32's import library as llvm-dlltool makes it, like the runtime's.
  if(bits EQUAL 32)
    file(WRITE ${dir}/kernel32.def "LIBRARY KERNEL32.dll\nEXPORTS\n    GetCurrentThreadId@0\n")
    run(${DLLTOOL} -m i386 -k -d kernel32.def -l kernel32.lib)
  else()
    file(WRITE ${dir}/kernel32.def "LIBRARY KERNEL32.dll\nEXPORTS\n    GetCurrentThreadId\n")
    run(${DLLTOOL} -m i386:x86-64 -d kernel32.def -l kernel32.lib)
  endif()
  run(${link} -o ${file} ${objects} kernel32.lib ${arg_LINK})
  if(scratch)
    file(REMOVE_RECURSE ${scratch})
  endif()
  set(image_file ${dir}/${file} PARENT_SCOPE)
endfunction()

# check(<image> <kind> <bits> [<expected message>...]): the check passes the
# image, or fails it with those messages among its problems; with all rules,
# or those of a toolchain without CFG, CET and PDBs when grade is OFF, or
# without those of an image whose runtime is built like its own code when
# whole is OFF.
set(failures "")
set(grade ON)
set(whole ON)
function(check image kind bits)
  set(expected "${ARGN}")
  set(failure "")
  get_filename_component(dir ${image} DIRECTORY)
  execute_process(COMMAND ${CMAKE_COMMAND} -DFILE=${image} -DKIND=${kind} -DSYMBOLS=ON
    -DOBJDUMP=${OBJDUMP${bits}} -DREADOBJ=${READOBJ} -DPDBUTIL=${PDBUTIL}
    -DSYMBOLIZER=${SYMBOLIZER} -DOBJCOPY=${OBJCOPY} -DOSSLSIGNCODE=${OSSLSIGNCODE}
    -DWINDOWS_GRADE=${grade} -DWHOLE_IMAGE_GUARDED=${whole} -DPYTHON=${PYTHON} -DPDB_DIR=${dir}
    "-DFORBIDDEN_PATHS=${SOURCE_DIR}|${WORK_DIR}"
    -P ${SOURCE_DIR}/packaging/check_pe.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps long messages: compare with the white space folded.
  string(REGEX REPLACE "[ \t\n]+" " " output "${out}${err}")
  get_filename_component(name ${image} NAME_WE)
  if(NOT expected)
    if(NOT rc EQUAL 0)
      set(failure "${name}: the check fails a good image:\n${out}${err}")
    endif()
  elseif(rc EQUAL 0)
    set(failure "${name}: the check passes an image that breaks a rule (want \"${expected}\")")
  else()
    foreach(message IN LISTS expected)
      string(REGEX REPLACE "[ \t\n]+" " " message "${message}")
      string(FIND "${output}" "${message}" at)
      if(at EQUAL -1)
        set(failure "${name}: the check fails, but not with \"${message}\":\n${out}${err}")
      endif()
    endforeach()
  endif()
  if(failure)
    message(STATUS "${failure}")
    set(failures "${failures}${failure}\n" PARENT_SCOPE)
  else()
    message(STATUS "${name}: as expected")
  endif()
endfunction()

# Good images of each kind and size pass.
foreach(bits 32 64)
  foreach(kind library tool)
    image(good_${kind}_${bits} ${kind} ${bits})
    check(${image_file} ${kind} ${bits})
  endforeach()
endforeach()

# One broken rule per image: name, kind, size, the messages (a list), what is
# changed.
macro(broken name kind bits messages)
  image(${name} ${kind} ${bits} ${ARGN})
  check(${image_file} ${kind} ${bits} ${messages})
endmacro()
broken(no_dynamic_base library 32 "DYNAMIC_BASE is not set in DllCharacteristics"
  LINK -Wl,-Xlink=-dynamicbase:no)
broken(no_nx_compat library 32 "NX_COMPAT is not set in DllCharacteristics"
  LINK -Wl,-Xlink=-nxcompat:no)
broken(no_high_entropy_va library 64 "HIGH_ENTROPY_VA is not set in DllCharacteristics"
  LINK -Wl,-Xlink=-highentropyva:no)
broken(low_image_base library 64 "image base 0x10000000 is below 4 GB"
  LINK -Wl,--image-base=0x10000000)
broken(no_checksum tool 32 "PE checksum 00000000 is not the file's" DROP checksum)
broken(no_no_seh library 32 "NO_SEH is not set in DllCharacteristics" DROP no_seh)
broken(relocations_stripped tool 32
  "relocations stripped (IMAGE_FILE_RELOCS_STRIPPED);no .reloc section" LINK -Wl,-Xlink=-fixed)
broken(writable_code library 32 "section .text is writable and executable"
  LINK -Xlinker -Xlink=-section:.text,ERW)
broken(no_imports library 32 "no imports found" DEFINES WITHOUT_IMPORTS)
broken(foreign_import library 32 "imports helper.dll, which is not a Windows system DLL"
  DEFINES WITH_FOREIGN_IMPORT)
broken(second_export library 32 "exports should be exactly morvent_qarn_launcher"
  DEFINES WITH_SECOND_EXPORT)
broken(tool_export tool 32 "a tool should export nothing" DEFINES WITH_SECOND_EXPORT)
broken(no_build_id library 32 "no build id (CodeView RSDS debug entry)" DROP pdb build_id)
broken(build_path_in_image library 32 "build-machine path in the image: ${WORK_DIR}"
  DEFINES "WITH_BUILD_PATH=\"${WORK_DIR}/build_path_in_image\"")
broken(seh_frame library 32 "code registers SEH frames, so NO_SEH would be dishonest"
  DEFINES WITH_SEH_FRAME)
broken(no_stack_protection library 32 "no call of __stack_chk_fail" DROP stack_protector)
broken(no_guard_cf library 32 "GUARD_CF is not set in DllCharacteristics" DROP guard)
broken(no_load_config library 64 "no load configuration directory" DROP load_config)
broken(no_guard_flags library 32
  "CF_INSTRUMENTED is not set in the load configuration's GuardFlags"
  ASM_DEFINES WITHOUT_GUARD_FLAGS)
broken(no_function_table tool 64
  "CF_FUNCTION_TABLE_PRESENT is not set in the load configuration's GuardFlags"
  ASM_DEFINES WITHOUT_GUARD_FLAGS)
broken(no_check_function library 32 "the load configuration has no guard check function"
  ASM_DEFINES WITHOUT_CHECK_FUNCTION)
broken(load_config_without_guard_flags library 32 "the load configuration has no GuardFlags"
  ASM_DEFINES SHORT_SIZE)
broken(no_cet library 32 "not marked CET compatible" DROP cet)
broken(pdb_by_path library 32 "the CodeView entry names its PDB by a path, not a file name"
  LINK "-Wl,-Xlink=-pdbaltpath:${WORK_DIR}/pdb_by_path/pdb_by_path.pdb")
broken(no_pdb_name library 32 "the CodeView entry names no PDB" DROP pdb)
broken(no_line_info library 32 "does not resolve through no_line_info.pdb to morvent_qarn_launcher"
  DROP line_info)
broken(build_path_in_pdb library 32 "build-machine path in the PDB build_path_in_pdb.pdb"
  DROP relative_paths)
broken(no_manifest tool 32 "no application manifest (resource RT_MANIFEST 1)" DROP manifest)
broken(manifest_elevates tool 32 "the manifest does not ask for requestedExecutionLevel asInvoker"
  MANIFEST_EDIT "level=\"asInvoker\"" "level=\"requireAdministrator\"")
broken(manifest_without_windows_10 tool 64
  "the manifest does not name Windows 10 and 11 as a supportedOS"
  MANIFEST_EDIT "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" "{00000000-0000-0000-0000-000000000000}")
broken(manifest_short_paths tool 32 "the manifest is not longPathAware"
  MANIFEST_EDIT ">true</longPathAware>" ">false</longPathAware>")
broken(writable_resources tool 32 "section .rsrc is writable"
  LINK -Xlinker -Xlink=-section:.rsrc,RW)
broken(untabled_address library 32 "stored function addresses are not in GuardCFFunctionTable"
  DEFINES WITH_UNTABLED_ADDRESS)
broken(untabled_address_64 tool 64 "stored function addresses are not in GuardCFFunctionTable"
  DEFINES WITH_UNTABLED_ADDRESS)
broken(unguarded_call library 32
  "indirect calls and jumps are neither guarded nor through the import table"
  DEFINES WITH_UNGUARDED_CALL)
broken(unguarded_call_64 library 64
  "indirect calls and jumps are neither guarded nor through the import table"
  DEFINES WITH_UNGUARDED_CALL)
broken(writable_pointer_call library 32 "calls or jumps go through a writable pointer"
  DEFINES WITH_WRITABLE_POINTER_CALL)
broken(writable_pointer_call_64 tool 64 "calls or jumps go through a writable pointer"
  DEFINES WITH_WRITABLE_POINTER_CALL)
broken(writable_exception_data library 32 "exception data is writable: section .gcc_exc"
  DEFINES WITH_EXCEPTION_DATA LINK -Xlinker -Xlink=-section:.gcc_except_table,RW)
broken(writable_unwind_data library 64 "exception data is writable: section .pdata"
  LINK -Xlinker -Xlink=-section:.pdata,RW)
broken(md5_source_hashes library 32 "source hashes are not SHA-256" DROP sha256)
broken(module_by_absolute_path library 32 "modules are named by an absolute toolchain path"
  DROP relative_objects)
broken(module_without_compiland library 64 "modules have no compiland record"
  DROP runtime_codeview)

# PDBs that do not serve the image: gone, damaged, another build's.
image(pdb_missing library 32)
file(REMOVE ${WORK_DIR}/pdb_missing/pdb_missing.pdb)
check(${image_file} library 32 "the PDB pdb_missing.pdb is not in ${WORK_DIR}/pdb_missing")
image(pdb_damaged library 32)
file(WRITE ${WORK_DIR}/pdb_damaged/pdb_damaged.pdb "not a PDB\n")
check(${image_file} library 32 "the PDB pdb_damaged.pdb is not readable by llvm-pdbutil")
image(other_build library 32 DEFINES WITH_SECOND_EXPORT)
image(pdb_of_other_build library 32)
file(RENAME ${WORK_DIR}/other_build/other_build.pdb
  ${WORK_DIR}/pdb_of_other_build/pdb_of_other_build.pdb)
check(${image_file} library 32 "the PDB pdb_of_other_build.pdb is not the image's")

# Without WHOLE_IMAGE_GUARDED, what a runtime built without CFG and CodeView
# breaks is only noted; exception data must be read-only all the same.
set(whole OFF)
foreach(case untabled_address:32 unguarded_call_64:64 writable_pointer_call:32
    md5_source_hashes:32 module_by_absolute_path:32 module_without_compiland:64)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 bits)
  check(${WORK_DIR}/${name}/${name}.dll library ${bits})
endforeach()
check(${WORK_DIR}/writable_exception_data/writable_exception_data.dll library 32
  "exception data is writable: section .gcc_exc")
set(whole ON)

# Without WINDOWS_GRADE, what a GNU toolchain cannot make is not asked for;
# the other rules hold as before.
set(grade OFF)
foreach(name no_guard_cf no_cet no_pdb_name writable_resources)
  file(GLOB image_file ${WORK_DIR}/${name}/${name}.dll ${WORK_DIR}/${name}/${name}.exe)
  if(image_file MATCHES "\\.exe$")
    check(${image_file} tool 32)
  else()
    check(${image_file} library 32)
  endif()
endforeach()
check(${WORK_DIR}/no_nx_compat/no_nx_compat.dll library 32
  "NX_COMPAT is not set in DllCharacteristics")
check(${WORK_DIR}/no_manifest/no_manifest.exe tool 32
  "no application manifest (resource RT_MANIFEST 1)")

if(failures)
  message(FATAL_ERROR "the PE check's rules:\n${failures}")
endif()
