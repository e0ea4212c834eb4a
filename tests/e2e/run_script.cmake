# Runs one console script through the client on fresh folders: cmake -DMIREL=... -DSCRIPT=... -DWORK=... -P
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${MIREL} --headless --script ${SCRIPT} --data-dir ${WORK}/device --server-dir ${WORK}/server
          --device-id e2e-device --now 2026-03-02T12:00:00Z --tz America/Sao_Paulo
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message("${err}")
  message(FATAL_ERROR "script ${SCRIPT} failed (exit ${rc})")
endif()
