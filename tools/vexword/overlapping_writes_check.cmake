# Runs eight compiles of two different inputs to one OUT at once: OUT ends
# up as one whole output of a run that reported success, every run either
# succeeds or says that another replaced OUT meanwhile, and no temporary
# file stays behind.
# -DVEXWORD=... -DPYTHON=... -DWORK_DIR=...
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
foreach(input a b)
  # Different entry counts tell the outputs apart: a 50,000, b 50,001.
  if(input STREQUAL "a")
    set(count 50000)
  else()
    set(count 50001)
  endif()
  execute_process(COMMAND ${PYTHON} -c "
import sys
n = int(sys.argv[2])
text = ''.join('\"$$$/area/%08d/label=text %d\"\\r\\n' % (i, i) for i in range(n))
open(sys.argv[1], 'wb').write(b'\\xff\\xfe' + text.encode('utf-16-le'))
" ${WORK_DIR}/${input}.vdct ${count} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot generate ${input}.vdct")
  endif()
endforeach()

execute_process(COMMAND sh -c "
for i in 1 2 3 4 5 6 7 8; do
  if [ $((i % 2)) = 1 ]; then input=a; else input=b; fi
  (\"$0\" compile $input.vdct out.vdct >run$i.out 2>run$i.err; echo $? >run$i.status;
   echo $input >run$i.input) &
done
wait" ${VEXWORD} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status)

set(succeeded "")
foreach(i 1 2 3 4 5 6 7 8)
  file(READ ${WORK_DIR}/run${i}.status run_status)
  file(READ ${WORK_DIR}/run${i}.err err)
  file(READ ${WORK_DIR}/run${i}.input input)
  string(STRIP "${run_status}" run_status)
  string(STRIP "${input}" input)
  if(run_status EQUAL 0)
    list(APPEND succeeded ${input})
  elseif(NOT (run_status EQUAL 3 AND err MATCHES "another program replaced the file"))
    message(FATAL_ERROR "run ${i} (${input}): status ${run_status}: ${err}")
  endif()
endforeach()

execute_process(COMMAND ${VEXWORD} lint ${WORK_DIR}/out.vdct OUTPUT_VARIABLE lint
  RESULT_VARIABLE status)
if(lint MATCHES "out.vdct: 50000 entries; no problems found")
  set(holds a)
elseif(lint MATCHES "out.vdct: 50001 entries; no problems found")
  set(holds b)
else()
  message(FATAL_ERROR "OUT is no whole output: ${lint}")
endif()
list(FIND succeeded ${holds} found)
if(found EQUAL -1)
  message(FATAL_ERROR "OUT holds ${holds}.vdct, whose runs all failed (succeeded: ${succeeded})")
endif()
file(GLOB left ${WORK_DIR}/.out* ${WORK_DIR}/out.vdct.*)
if(left)
  message(FATAL_ERROR "left behind: ${left}")
endif()
