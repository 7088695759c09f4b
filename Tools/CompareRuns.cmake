# Runs PROGRAM twice with the ;-separated ARGS and fails unless both runs succeed and print
# the same bytes. Usage: cmake -DPROGRAM=... -DARGS=... -DOUTPUT=<prefix> -P CompareRuns.cmake
foreach(run 1 2)
  execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE code OUTPUT_FILE ${OUTPUT}.${run}.txt)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} run ${run} failed (${code}); output in ${OUTPUT}.${run}.txt")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT}.1.txt ${OUTPUT}.2.txt RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "two runs of ${PROGRAM} printed different outputs: ${OUTPUT}.1.txt, ${OUTPUT}.2.txt")
endif()
