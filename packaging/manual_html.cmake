# Makes the HTML page of a manual page, for the Windows package, whose users
# have no man: mandoc (Debian package mandoc) writes it.
#
#   cmake -DMANDOC=/usr/bin/mandoc -DINPUT=docs/anscbbs.1 -DOUTPUT=anscbbs.html -P manual_html.cmake
if(NOT MANDOC)
  message(FATAL_ERROR "The Windows package's manual (HTML pages made from docs/anscbbs.1 "
    "and docs/anscbbs.dat.5) needs mandoc, which was not found: install it as root with "
    "apt-get install mandoc, or build the program alone with --target anscbbs")
endif()
execute_process(COMMAND "${MANDOC}" -T html -W error "${INPUT}"
  OUTPUT_FILE "${OUTPUT}.new" ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.new")
  message(FATAL_ERROR "mandoc could not make ${OUTPUT} from ${INPUT} (status ${status}):\n${errors}")
endif()
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
