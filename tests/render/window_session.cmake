# The same script headless and in a window under Xvfb (a free display of its own): both end on
# the same screen, and the window writes its last frame as PNG.
#   cmake -DMIREL=... -DPNG_COLOURS=... -DSCRIPT=... -DWORK=... -P window_session.cmake
find_program(XVFB_RUN xvfb-run REQUIRED)
file(REMOVE_RECURSE ${WORK})
set(common --script ${SCRIPT} --device-id window-device --now 2026-03-02T12:00:00Z --tz America/Sao_Paulo)
foreach(host headless window)
  if(host STREQUAL "headless")
    set(run ${MIREL} --headless)
  else()
    # -a: the first free display number; the software renderer, as a machine without a GPU has.
    # The display's own libraries (X11, D-Bus), which SDL loads and unloads, keep allocations to the
    # end under the leak checker; the offscreen tests check the host's own memory.
    set(run ${XVFB_RUN} -a -s "-screen 0 720x1280x24" env SDL_RENDER_DRIVER=software
        "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0" ${MIREL} --window
        --screenshot ${WORK}/last.png)
  endif()
  execute_process(
    COMMAND ${run} ${common} --data-dir ${WORK}/${host}/device --server-dir ${WORK}/${host}/server
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message("${out}\n${err}")
    message(FATAL_ERROR "the ${host} session failed (exit ${rc})")
  endif()
  # What the last "screen --all" printed.
  string(FIND "${out}" "> screen --all\n" at REVERSE)
  if(at EQUAL -1)
    message(FATAL_ERROR "the ${host} session printed no final screen:\n${out}")
  endif()
  string(SUBSTRING "${out}" ${at} -1 screen_${host})
endforeach()
if(NOT screen_headless STREQUAL screen_window)
  message(FATAL_ERROR "the window ended on another screen.\nheadless:\n${screen_headless}\nwindow:\n${screen_window}")
endif()
if(NOT EXISTS ${WORK}/last.png)
  message(FATAL_ERROR "no screenshot written")
endif()
file(READ ${WORK}/last.png signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the screenshot is not a PNG file (${signature})")
endif()
file(SIZE ${WORK}/last.png size)
if(size LESS 2000)
  message(FATAL_ERROR "the screenshot is nearly empty (${size} bytes)")
endif()
# The last frame is the statement: its gains are drawn in green.
execute_process(COMMAND ${PNG_COLOURS} ${WORK}/last.png RESULT_VARIABLE rc OUTPUT_VARIABLE colours
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT colours MATCHES "green ([0-9]+)")
  message(FATAL_ERROR "the screenshot could not be read: ${colours}${err}")
endif()
if(CMAKE_MATCH_1 LESS 40)
  message(FATAL_ERROR "the statement's green amounts are not in the screenshot: ${colours}")
endif()
message("screenshot: ${colours}")
message("${screen_window}")
