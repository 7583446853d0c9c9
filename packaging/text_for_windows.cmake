# Writes a text file as Windows' editors expect it: the lines of INPUT, or
# with SECTION only those of the Markdown section under that heading (up to
# the next heading of its level or above), each ended by CR LF.
#
#   cmake -DINPUT=README.md -DSECTION="## Windows" -DOUTPUT=README-Windows.txt -P text_for_windows.cmake
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
if(NOT "${SECTION}" STREQUAL "")
  string(FIND "\n${text}" "\n${SECTION}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${INPUT} has no section \"${SECTION}\"")
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  # A heading of the same level or above ends it: "\n# " or "\n## " for a
  # "## " section, but not "\n### ".
  string(REGEX MATCH "^#+" level "${SECTION}")
  string(LENGTH "${level}" depth)
  string(LENGTH "${SECTION}" heading)
  string(SUBSTRING "${text}" ${heading} -1 rest)
  set(pattern "\n#")
  if(depth GREATER 1)
    foreach(more RANGE 2 ${depth})
      string(APPEND pattern "#?")
    endforeach()
  endif()
  string(REGEX MATCH "${pattern} " next "${rest}")
  if(next)
    string(FIND "${rest}" "${next}" end)
    math(EXPR end "${end} + ${heading}")
    string(SUBSTRING "${text}" 0 ${end} text)
  endif()
endif()
string(REGEX REPLACE "\n+$" "" text "${text}")
string(APPEND text "\n")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
