# Runs recording_info on the shared recordings and checks its output, exit status and files.
# Called by CTest with MODE (summary, rewrite or malformed), TOOL, RECORDINGS and WORK.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Runs the tool; fails the test unless it exits with `status`. Leaves its output in OUT and ERR.
function(run_tool status)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL status)
    message(FATAL_ERROR "recording_info ${ARGN}: exit status ${result}, expected ${status}\n${out}${err}")
  endif()
  set(OUT "${out}" PARENT_SCOPE)
  set(ERR "${err}" PARENT_SCOPE)
endfunction()

function(expect_equal actual expected what)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: got '${actual}', expected '${expected}'")
  endif()
endfunction()

if(MODE STREQUAL "summary")
  run_tool(0 ${RECORDINGS}/two_by_three.bytes)
  expect_equal("${OUT}" "frames=2 bars=3 sum=0.0010000000474974513\n" "two_by_three summary")
  run_tool(0 ${RECORDINGS}/partial_200x16.bytes)
  expect_equal("${OUT}" "frames=200 bars=16 sum=15.933646150974937\n" "partial_200x16 summary")

elseif(MODE STREQUAL "rewrite")
  foreach(name two_by_three partial_200x16)
    run_tool(0 --rewrite ${RECORDINGS}/${name}.bytes ${WORK}/${name}.bytes)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${RECORDINGS}/${name}.bytes ${WORK}/${name}.bytes
                    RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "rewriting ${name}.bytes changed its bytes")
    endif()
  endforeach()
  # A recording of ours reads back with the same summary.
  run_tool(0 ${WORK}/partial_200x16.bytes)
  expect_equal("${OUT}" "frames=200 bars=16 sum=15.933646150974937\n" "rewritten summary")

elseif(MODE STREQUAL "malformed")
  run_tool(1 ${RECORDINGS}/other_class.bytes)
  expect_equal("${OUT}" "" "output for another class")
  if(NOT ERR MATCHES "type error: .*OtherData")
    message(FATAL_ERROR "no type error naming OtherData: ${ERR}")
  endif()
  run_tool(1 ${RECORDINGS}/README.md)
  if(NOT ERR MATCHES "format error")
    message(FATAL_ERROR "no format error for a text file: ${ERR}")
  endif()
  run_tool(1 ${RECORDINGS}/no_such_file.bytes)
  run_tool(1 --rewrite ${RECORDINGS}/other_class.bytes ${WORK}/out.bytes)
  run_tool(1 --rewrite ${RECORDINGS}/README.md ${WORK}/out.bytes)
  if(EXISTS ${WORK}/out.bytes OR EXISTS ${WORK}/out.bytes.tmp)
    message(FATAL_ERROR "a failed rewrite left an output file")
  endif()
  run_tool(2)
  run_tool(2 --rewrite only_one_file)

else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
