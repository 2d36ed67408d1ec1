# Each benchmark asked to measure nothing: it must exit non-zero and say so,
# never leave an empty table that reads as a run that met its goals.
# -DRUNS="program|argument|...,program|argument|..."
string(REPLACE "," ";" runs "${RUNS}")
foreach(run IN LISTS runs)
  string(REPLACE "|" ";" command "${run}")
  execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  list(GET command 0 program)
  if(result EQUAL 0)
    message(SEND_ERROR "${program} measured nothing and exited 0:\n${out}${err}")
  elseif(NOT err MATCHES "nothing measured: ")
    message(SEND_ERROR "${program} exited ${result} without saying that it measured nothing:\n${out}${err}")
  else()
    message(STATUS "${program}: ${err}")
  endif()
endforeach()
