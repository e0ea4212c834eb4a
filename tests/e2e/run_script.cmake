# Runs one console script through the client on fresh folders: cmake -DMIREL=... -DSCRIPT=... -DWORK=... -P
include(${CMAKE_CURRENT_LIST_DIR}/outside_hosts.cmake)
# A first line "#! ARGS" gives the client more options (the console reads it as a comment).
file(STRINGS ${SCRIPT} first LIMIT_COUNT 1)
set(extra "")
if(first MATCHES "^#! (.*)$")
  separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${MIREL} --headless --script ${SCRIPT} --data-dir ${WORK}/device --server-dir ${WORK}/server
          --device-id e2e-device --now 2026-03-02T12:00:00Z --tz America/Sao_Paulo ${extra}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message("${err}")
  message(FATAL_ERROR "script ${SCRIPT} failed (exit ${rc})")
endif()
mirel_no_outside_hosts("${out}${err}" "script ${SCRIPT}")
