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

# An endless input of short lines, each an entry: read until memory runs out,
# then one line and status 2.
set(expected "vexword: out of memory while reading the input\n")
foreach(command "lint;-" "export-po;-;${WORK_DIR}/out" "pseudo;-;${WORK_DIR}/out")
  execute_process(COMMAND sh -c "ulimit -v 1000000 && yes '\"$$$/k=v\"' | \"$0\" \"$@\""
    ${VEXWORD} ${command} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 2 OR NOT err STREQUAL expected)
    message(FATAL_ERROR "vexword ${command} out of memory: status ${status}, said: ${err}")
  endif()
endforeach()

# An input is looked at while it is read. A zero that starts a line ends a
# text dictionary for the tools as for the launcher, so /dev/zero is an
# empty dictionary with that error (status 1), named or as standard input;
# as a PO file it is one endless line, refused once it is longer than any
# entry (status 2). Within a small limit, in a moment.
foreach(case "1;lint;/dev/zero" "1;lint;-" "1;check;/dev/zero"
    "1;compile;/dev/zero;${WORK_DIR}/out" "2;import-po;/dev/zero;${WORK_DIR}/out"
    "1;pseudo;/dev/zero;${WORK_DIR}/out")
  list(POP_FRONT case want)
  run_limited(60000 status err ${case})
  if(NOT status EQUAL want OR err MATCHES "out of memory")
    message(FATAL_ERROR "vexword ${case}: status ${status}, said: ${err}")
  endif()
endforeach()

# One line, or one PO string, far longer than any entry and than the memory
# given: refused after reading little more than the longest entry.
set(line ${WORK_DIR}/one-line.vdct)
set(po ${WORK_DIR}/long-string.po)
execute_process(COMMAND ${PYTHON} -c "
import sys
size = 150 << 20
with open(sys.argv[1], 'wb') as f:
    f.write(b'\"$$$/key=')
    for _ in range(size >> 20):
        f.write(b'x' * (1 << 20))
    f.write(b'\"\\n')
with open(sys.argv[2], 'wb') as f:
    f.write(b'msgid \"\"\\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\\\n\"\\n\\n')
    f.write(b'msgid \"/key\"\\nmsgstr \"\"\\n')
    f.write((b'\"' + b'y' * 76 + b'\"\\n') * (size // 79))
" ${line} ${po} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot generate ${line} and ${po}")
endif()
foreach(case "lint;${line}" "check;${line}" "compile;${line};${WORK_DIR}/out"
    "import-po;${po};${WORK_DIR}/out" "import-po;--binary;${po};${WORK_DIR}/out")
  run_limited(100000 status err ${case})
  if(NOT status EQUAL 2 OR NOT err MATCHES "goes on past [0-9]+ bytes, more than any entry")
    message(FATAL_ERROR "vexword ${case}: status ${status}, said: ${err}")
  endif()
endforeach()
file(REMOVE ${line} ${po})
file(GLOB left ${WORK_DIR}/*out*)
if(left)
  message(FATAL_ERROR "left behind: ${left}")
endif()
