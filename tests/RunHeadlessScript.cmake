# Runs the real binary on a console script and compares its answers with an expected file.
#   cmake -DBINARY=... -DCONTENT=... -DSCENE=... -DSCRIPT=... -DEXPECTED=... -DDATA_DIR=... -DSTATUS=N -P RunHeadlessScript.cmake
file(REMOVE_RECURSE "${DATA_DIR}")
execute_process(
  COMMAND "${BINARY}" --headless --content "${CONTENT}" --scene "${SCENE}" --script "${SCRIPT}" --data-dir "${DATA_DIR}"
  OUTPUT_VARIABLE answers
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
file(READ "${EXPECTED}" expected)
if(NOT answers STREQUAL expected)
  file(WRITE "${DATA_DIR}/answers.txt" "${answers}")
  message(FATAL_ERROR "answers differ from ${EXPECTED}; got (also in ${DATA_DIR}/answers.txt):\n${answers}\nstderr:\n${errors}")
endif()
if(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstderr:\n${errors}")
endif()
