# Renders one page fixture in one language and checks the verdict:
#   cmake -DRENDER=page_render -DPAGE=fixture.page -DLANG=en -DOUT=dir -P render_check.cmake
# A fixture without "# expect [LANG]: MESSAGE" lines must render cleanly; one
# with them must fail and print every such message.
# A message holds semicolons ("says 18 A ±1; the signal gives ..."), which
# CMake lists split at: they stand as <semicolon> while the messages are
# listed, so that each is checked whole.
file(READ ${PAGE} content)
string(REPLACE ";" "<semicolon>" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(expected)
foreach(line IN LISTS lines)
  if(line MATCHES "^# expect \\[${LANG}\\]: (.*)$")
    list(APPEND expected "${CMAKE_MATCH_1}")
  endif()
endforeach()
set(args)
if(NOT LANG STREQUAL "en")
  set(args --lang ${LANG})
endif()
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${RENDER} ${args} --out ${OUT} ${PAGE}
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT expected)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PAGE} [${LANG}] should render cleanly:\n${err}")
  endif()
  return()
endif()
if(rc EQUAL 0)
  string(REPLACE "<semicolon>" ";" expected "${expected}")
  message(FATAL_ERROR "${PAGE} [${LANG}] rendered without complaint; expected:\n${expected}")
endif()
foreach(msg IN LISTS expected)
  string(REPLACE "<semicolon>" ";" msg "${msg}")
  string(FIND "${err}" "${msg}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} [${LANG}]: missing \"${msg}\" in:\n${err}")
  endif()
endforeach()
