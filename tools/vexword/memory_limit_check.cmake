# Runs the built vexword with a small address space (ulimit -v): running out
# of memory ends each subcommand with status 2 and one line, never an abort,
# and check and pseudo get by with the memory lint needs.
# -DVEXWORD=... -DPYTHON=... -DWORK_DIR=...
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(dictionary ${WORK_DIR}/large.vdct)
# 400,000 distinct entries, about 60 MB of UTF-16.
execute_process(COMMAND ${PYTHON} -c "
import sys
with open(sys.argv[1], 'wb') as f:
    f.write(b'\\xff\\xfe')
    for start in range(0, 400000, 10000):
        f.write(''.join('\"$$$/product/area/%08d/label=text number %d with some words in it\"\\r\\n' % (i, i)
                        for i in range(start, start + 10000)).encode('utf-16-le'))
" ${dictionary} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot generate ${dictionary}")
endif()

# Runs vexword ARGS with at most LIMIT KiB of address space.
function(run_limited limit out_status out_err)
  execute_process(COMMAND sh -c "ulimit -v ${limit} && exec \"$0\" \"$@\" </dev/zero" ${VEXWORD}
    ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  set(${out_status} ${status} PARENT_SCOPE)
  set(${out_err} "${err}" PARENT_SCOPE)
endfunction()

# What lint gets by with, check gets by with too (1: the launcher's keys are
# absent, which is a finding).
run_limited(200000 status err lint ${dictionary})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lint within 200000 KiB: status ${status}: ${err}")
endif()
run_limited(200000 status err check ${dictionary})
if(NOT status EQUAL 1)
  message(FATAL_ERROR "check within the memory lint needs: status ${status}: ${err}")
endif()
# pseudo writes as it goes while lint has the input loaded, and loads its
# output back once the input is freed: the same room does.
run_limited(200000 status err pseudo ${dictionary} ${WORK_DIR}/pseudo.vdct)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pseudo within the memory lint needs: status ${status}: ${err}")
endif()
file(REMOVE ${WORK_DIR}/pseudo.vdct)

# An endless input: read until memory runs out, then one line and status 2.
# (export-po loads a named file as the launcher does, which stops at the
# first zero character; standard input is read whole first.)
set(expected "vexword: out of memory while reading the input\n")
foreach(command "lint;/dev/zero" "check;/dev/zero" "lint;-" "compile;/dev/zero;${WORK_DIR}/out"
    "export-po;-;${WORK_DIR}/out" "import-po;/dev/zero;${WORK_DIR}/out"
    "pseudo;/dev/zero;${WORK_DIR}/out")
  run_limited(1000000 status err ${command})
  if(NOT status EQUAL 2 OR NOT err STREQUAL expected)
    message(FATAL_ERROR "vexword ${command} out of memory: status ${status}, said: ${err}")
  endif()
endforeach()
file(GLOB left ${WORK_DIR}/*out*)
if(left)
  message(FATAL_ERROR "left behind: ${left}")
endif()
