# Installation on Linux (and every system but Windows), included by
# CMakeLists.txt: the program, its manual pages (gzipped, as Debian keeps
# them), the copyright and changelog files, the example occasion files and the
# nightly-run files. `cpack -G DEB` in the build folder makes a Debian package
# of the same.
include(GNUInstallDirs)
set(ANSCBBS_PACKAGE_CONTACT "anscbbs maintainers <anscbbs@example.org>"
  CACHE STRING "Maintainer of the Debian package and signer of its changelog")
set(ANSCBBS_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING
  "Where the systemd template units go, relative to the install prefix")
set(ANSCBBS_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# Before every other rule: the folders this install writes into, and the
# function that installs the nightly-run files for the prefix.
install(CODE "
  set(ANSCBBS_INSTALL_DIRS \"${CMAKE_INSTALL_BINDIR};${CMAKE_INSTALL_MANDIR}/man1;${CMAKE_INSTALL_MANDIR}/man5;${CMAKE_INSTALL_DOCDIR}/examples/systemd;${CMAKE_INSTALL_DOCDIR}/contrib/cron.d;${ANSCBBS_SYSTEMD_UNIT_DIR};${ANSCBBS_COMPLETION_DIR}\")
  set(ANSCBBS_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(ANSCBBS_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")")
install(SCRIPT packaging/install_start.cmake)
install(TARGETS anscbbs RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# What dh_strip removes besides the symbols: the compilers' version notes.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/anscbbs\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")

# Each file gzipped into the build folder, as `gzip -9n` makes it for a
# package: no name and no time stamp inside.
function(anscbbs_gzipped source output)
  add_custom_command(OUTPUT ${output}.gz
    COMMAND gzip -9 -n -c ${source} > ${output}.gz
    DEPENDS ${source}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Compressing ${output}")
  set_property(GLOBAL APPEND PROPERTY ANSCBBS_GZIPPED ${PROJECT_BINARY_DIR}/${output}.gz)
endfunction()
anscbbs_gzipped(${PROJECT_SOURCE_DIR}/docs/anscbbs.1 anscbbs.1)
anscbbs_gzipped(${PROJECT_SOURCE_DIR}/docs/anscbbs.dat.5 anscbbs.dat.5)
configure_file(packaging/changelog.in changelog @ONLY)
anscbbs_gzipped(${PROJECT_BINARY_DIR}/changelog changelog)
get_property(gzipped GLOBAL PROPERTY ANSCBBS_GZIPPED)
add_custom_target(anscbbs_gzipped_documents ALL DEPENDS ${gzipped})

# The machine-readable copyright file, with the licence text of LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" licence "${licence}")
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " ANSCBBS_LICENCE_TEXT " ${licence}")
configure_file(packaging/copyright.in copyright @ONLY)

install(FILES ${PROJECT_BINARY_DIR}/anscbbs.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/anscbbs.dat.5.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
  docs/BBS-PACKAGES.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES contrib/bbs.conf contrib/folders.conf DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/systemd)
# The template units, where systemd finds a package's units; shipped, not
# enabled: each BBS gets its own instance. They and the other nightly-run
# files name the program where this install puts it.
function(anscbbs_nightly_files destination)
  foreach(file ${ARGN})
    install(CODE "anscbbs_install_nightly_file(\"${PROJECT_SOURCE_DIR}/${file}\" \"${destination}\")")
  endforeach()
endfunction()
anscbbs_nightly_files(${ANSCBBS_SYSTEMD_UNIT_DIR} contrib/anscbbs@.service contrib/anscbbs@.timer)
anscbbs_nightly_files(${CMAKE_INSTALL_DOCDIR}/contrib contrib/anscbbs.service contrib/anscbbs.timer
  contrib/anscbbs.crontab)
anscbbs_nightly_files(${CMAKE_INSTALL_DOCDIR}/contrib/cron.d contrib/cron.d/anscbbs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME anscbbs)
set(CPACK_PACKAGE_VERSION ${ANSCBBS_RELEASE})
set(CPACK_PACKAGE_CONTACT "${ANSCBBS_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BBS bulletin of today's birthdays and special occasions")
# The extended description, wrapped as dpkg shows it; CPack indents each line
# and turns an empty one into " .".
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "anscbbs writes the bulletin of the day for a bulletin-board system (BBS):"
  "the birthdays and special occasions that fall on today's date, picked from"
  "plain-text occasion files (a file for each month and a local one), laid"
  "out under a dated header with @X colour codes for the BBS to show its"
  "callers, and ending with the command line for the BBS to run next."
  ""
  "It also appends an occasion line typed at the keyboard to the local file,"
  "and previews a bulletin in its colours on the terminal. Template systemd"
  "units, anscbbs@.service and anscbbs@.timer, write the bulletin every night"
  "under the account that owns the BBS's folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross build's package is of its target's architecture (arm64, armhf),
# which dpkg-architecture names from the compiler's target triplet.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
    OUTPUT_VARIABLE target_triplet OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-architecture -t ${target_triplet} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-architecture (package dpkg-dev) names no Debian architecture "
      "for ${target_triplet}, the cross compiler's target")
  endif()
endif()
# libtinfo is opened at run time, which dpkg-shlibdeps cannot see; Debian
# names its package after the library's name and version (libtinfo.so.6:
# libtinfo6).
string(REGEX REPLACE "^(lib[^.]+)\\.so\\.([0-9]+)$" "\\1\\2" tinfo_package ${ANSCBBS_TINFO_SONAME})
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${tinfo_package})
# Tab completion needs bash-completion to load it; the cron files in the
# documentation need a cron (the systemd units need nothing more).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, cron | systemd-cron")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_checks.cmake)
include(CPack)

# The bash completion, where bash-completion loads it from by the command's
# name: /usr/share/bash-completion/completions in the package.
install(FILES completion/anscbbs DESTINATION ${ANSCBBS_COMPLETION_DIR})

# After every other rule: the list the uninstall target removes.
install(CODE "set(ANSCBBS_BUILD_DIR \"${PROJECT_BINARY_DIR}\")")
install(SCRIPT packaging/install_finish.cmake)
# `cmake --build BUILD --target uninstall` (as the one who installed)
# removes what the last `cmake --install BUILD` put onto this machine.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DLIST=${PROJECT_BINARY_DIR}/anscbbs_installed.txt
    -P ${PROJECT_SOURCE_DIR}/packaging/uninstall.cmake
  COMMENT "Removing what the last install from this build folder installed")
