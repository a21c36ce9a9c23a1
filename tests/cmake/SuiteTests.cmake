# Run after a test binary is linked: asks it for its tests and writes OUTPUT, which ctest reads,
# with one ctest test per GoogleTest suite (`ctest -R Rounding` runs the suite `Rounding`,
# `--gtest_filter` on the binary a single test). A process per suite rather than per test: under
# the sanitizers each process costs a fifth of a second to start and end, more than most tests.
# The suites with the most tests are given the highest cost, so ctest starts them first.
# -DBINARY=... -DOUTPUT=... -DWORKING_DIRECTORY=...
execute_process(COMMAND "${BINARY}" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status
                ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BINARY} --gtest_list_tests failed (${status}): ${errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suite "")
set(count 0)
macro(flush_suite)
  if(NOT suite STREQUAL "")
    string(APPEND script "add_test([=[${suite}]=] [==[${BINARY}]==] [==[--gtest_filter=${suite}.*]==])\n"
           "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] "
           "COST ${count})\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^  ")
    math(EXPR count "${count} + 1")
  elseif(line MATCHES "^([^ #]+)\\.")
    flush_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(count 0)
  endif()
endforeach()
flush_suite()
file(WRITE "${OUTPUT}" "${script}")
