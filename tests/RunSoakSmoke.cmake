# Runs the soak tool for a few seconds of wall time on the real binary and checks what it wrote:
# the samples, a summary with no error lines, and a level of the endless mode entered.
#   cmake -DPYTHON=... -DSOAK=... -DBINARY=... -DCONTENT=... -DOUT=... -P RunSoakSmoke.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(
  COMMAND "${PYTHON}" "${SOAK}" --binary "${BINARY}" --content "${CONTENT}" --out "${OUT}"
          --seconds 20 --step 10 --sample-every 5
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "soak.py exited with ${status}\n${output}\n${errors}")
endif()
foreach(name samples.csv summary.json game.log)
  if(NOT EXISTS "${OUT}/${name}")
    message(FATAL_ERROR "soak.py wrote no ${name}\n${output}")
  endif()
endforeach()
file(STRINGS "${OUT}/samples.csv" rows)
list(LENGTH rows row_count)
if(row_count LESS 4)
  message(FATAL_ERROR "samples.csv holds ${row_count} lines, the header and three samples at least expected\n${output}")
endif()
file(READ "${OUT}/summary.json" summary)
string(JSON error_count LENGTH "${summary}" error_lines)
string(JSON levels GET "${summary}" levels)
string(JSON rss_last GET "${summary}" rss_mb last)
if(NOT error_count EQUAL 0 OR levels LESS 1 OR NOT rss_last GREATER 0)
  message(FATAL_ERROR "summary: ${error_count} error lines, ${levels} levels, last RSS ${rss_last} MB\n${summary}")
endif()
