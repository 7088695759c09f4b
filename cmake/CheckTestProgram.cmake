# Lists the cases of a test program with and without the union of its files' filters;
# any difference is a case that no CTest entry runs.
execute_process(COMMAND ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE all RESULT_VARIABLE all_result)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests --gtest_filter=${FILTER}
  OUTPUT_VARIABLE selected RESULT_VARIABLE selected_result)
if(NOT all_result EQUAL 0 OR NOT selected_result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its cases")
endif()
# Parameterised cases print their parameter's bytes, which differ from run to run.
string(REGEX REPLACE "  # GetParam\\(\\) = [^\n]*" "" all "${all}")
string(REGEX REPLACE "  # GetParam\\(\\) = [^\n]*" "" selected "${selected}")
if(NOT all STREQUAL selected)
  message(FATAL_ERROR "${PROGRAM}: cases outside every file's filter.\nAll:\n${all}\nSelected:\n${selected}")
endif()
