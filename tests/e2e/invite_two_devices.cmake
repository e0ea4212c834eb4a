# Two phones, one after the other, on one server folder: device A makes its invite code, device B
# enters it and plays past level 9, and device A then sees one valid indication.
#   cmake -DMIREL=... -DWORK=... -P invite_two_devices.cmake
include(${CMAKE_CURRENT_LIST_DIR}/outside_hosts.cmake)
set(scripts ${CMAKE_CURRENT_LIST_DIR}/invite_two_devices)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run_device device script)
  execute_process(
    COMMAND ${MIREL} --headless --script ${script} --data-dir ${WORK}/${device} --server-dir ${WORK}/server
            --device-id ${device} --now 2026-03-02T12:00:00Z --tz America/Sao_Paulo
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  message("${out}")
  if(NOT rc EQUAL 0)
    message("${err}")
    message(FATAL_ERROR "${device}: ${script} failed (exit ${rc})")
  endif()
  mirel_no_outside_hosts("${out}${err}" "${device}: ${script}")
endfunction()

run_device(phone-a ${scripts}/device_a.mirel)

# The code device A was given, as the server holds it.
file(READ ${WORK}/server/clouddb/tree.json tree)
string(JSON count ERROR_VARIABLE why LENGTH "${tree}" players_invite_code)
if(why OR NOT count EQUAL 1)
  message(FATAL_ERROR "device A should own exactly one invite code (${why})")
endif()
string(JSON code MEMBER "${tree}" players_invite_code 0)
if(NOT code MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "device A's invite code is not 10 digits: ${code}")
endif()
set(CODE ${code})
configure_file(${scripts}/device_b.mirel.in ${WORK}/device_b.mirel @ONLY)

run_device(phone-b ${WORK}/device_b.mirel)
run_device(phone-a ${scripts}/device_a_again.mirel)
