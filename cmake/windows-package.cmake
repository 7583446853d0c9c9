# Installation on Windows, included by CMakeLists.txt: a folder a sysop
# unpacks anywhere (C:\anscbbs), with the program at its top and beside it
# what a Windows user can read without man: the manual pages as HTML, the
# README's Windows section and the licence as text with CR LF line ends, and
# the example occasion files. `cpack` in the build folder makes the zip of
# it, anscbbs-RELEASE-windows-x86_64.zip, whose top folder has the same name.

# The manual pages as HTML, made at build time by mandoc.
find_program(ANSCBBS_MANDOC mandoc)
set(ANSCBBS_WINDOWS_DOCUMENTS)
foreach(page anscbbs.1 anscbbs.dat.5)
  string(REGEX REPLACE "\\.[0-9]$" ".html" html ${page})
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${html}
    COMMAND ${CMAKE_COMMAND} -DMANDOC=${ANSCBBS_MANDOC} -DINPUT=${PROJECT_SOURCE_DIR}/docs/${page}
      -DOUTPUT=${PROJECT_BINARY_DIR}/${html} -P ${PROJECT_SOURCE_DIR}/packaging/manual_html.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page} ${PROJECT_SOURCE_DIR}/packaging/manual_html.cmake
    COMMENT "Making the manual page ${html}" VERBATIM)
  list(APPEND ANSCBBS_WINDOWS_DOCUMENTS ${PROJECT_BINARY_DIR}/${html})
endforeach()

# The README's Windows section and the licence, with CR LF line ends.
function(anscbbs_windows_text source output)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${source} "-DSECTION=${ARGN}"
      -DOUTPUT=${PROJECT_BINARY_DIR}/${output} -P ${PROJECT_SOURCE_DIR}/packaging/text_for_windows.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_SOURCE_DIR}/packaging/text_for_windows.cmake
    COMMENT "Writing ${output}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY ANSCBBS_WINDOWS_TEXTS ${PROJECT_BINARY_DIR}/${output})
endfunction()
anscbbs_windows_text(README.md README-Windows.txt "## Windows")
anscbbs_windows_text(LICENSE LICENSE.txt)
get_property(texts GLOBAL PROPERTY ANSCBBS_WINDOWS_TEXTS)
list(APPEND ANSCBBS_WINDOWS_DOCUMENTS ${texts})
add_custom_target(anscbbs_windows_documents ALL DEPENDS ${ANSCBBS_WINDOWS_DOCUMENTS})

install(TARGETS anscbbs RUNTIME DESTINATION .)
install(FILES ${ANSCBBS_WINDOWS_DOCUMENTS} DESTINATION .)
install(DIRECTORY examples/ DESTINATION examples)

# Named as the Debian package is: the name, the release, then the system
# and the processor.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(ANSCBBS_WINDOWS_PROCESSOR x86_64)
else()
  string(TOLOWER ${CMAKE_SYSTEM_PROCESSOR} ANSCBBS_WINDOWS_PROCESSOR)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME anscbbs)
set(CPACK_PACKAGE_VERSION ${ANSCBBS_RELEASE})
set(CPACK_PACKAGE_FILE_NAME anscbbs-${ANSCBBS_RELEASE}-windows-${ANSCBBS_WINDOWS_PROCESSOR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BBS bulletin of today's birthdays and special occasions")
set(CPACK_STRIP_FILES ON)
include(CPack)
