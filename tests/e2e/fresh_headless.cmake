# `mirel --headless --seconds 10` on fresh folders, on the real clock as a player's first start is:
# the network clock asks the daytime stand-in and nothing leaves the machine.
include(${CMAKE_CURRENT_LIST_DIR}/outside_hosts.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${MIREL} --headless --seconds 10 --data-dir ${WORK}/device
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
set(out "${out}${err}")
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mirel --headless --seconds 10 failed (exit ${rc})")
endif()
mirel_no_outside_hosts("${out}" "mirel --headless --seconds 10")
foreach(line "Kovalto.Networking.ServerTime:GetDateTimeNow" "Scene 1 (main) is active")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the fresh session did not log: ${line}")
  endif()
endforeach()
string(FIND "${out}" "[error]" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the fresh session logged an error")
endif()
if(NOT EXISTS ${WORK}/device-server/backend/backend.sqlite)
  message(FATAL_ERROR "the backend's state is not beside the cloud database (${WORK}/device-server/backend)")
endif()
