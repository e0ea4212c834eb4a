# mirel_no_outside_hosts(TEXT WHAT): fails the test if a session's output shows an attempt to reach a
# host outside this machine: an address that is not loopback, a failed name lookup or connection,
# or a public service's name. The embedded default must keep every session on loopback.
function(mirel_no_outside_hosts text what)
  if(NOT text MATCHES "Services: the embedded backend and stand-ins at http://127\\.0\\.0\\.1:[0-9]+")
    message(FATAL_ERROR "${what}: the session did not report the embedded services")
  endif()
  string(REGEX MATCHALL "https?://[^/ :\"'<>]+" urls "${text}")
  foreach(url ${urls})
    if(NOT url MATCHES "://(127\\.[0-9.]+|localhost|\\[::1\\])$")
      message(FATAL_ERROR "${what}: the session reached for an outside address: ${url}")
    endif()
  endforeach()
  foreach(sign "Could not resolve" "Failed to connect" "Could not connect" "Connection refused" "Request timeout"
          "time.nist.gov" "ipify" "ipapi" "viacep" "Services: hosted")
    string(FIND "${text}" "${sign}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${what}: the session logged \"${sign}\"")
    endif()
  endforeach()
endfunction()
