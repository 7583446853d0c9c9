# Read by cpack before it builds a package. A Debian package without the
# dependencies dpkg-shlibdeps finds would name no libc and install broken, and
# CPack's DEB generator needs `file` to find what to strip: refuse to go on
# without them.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(ANSCBBS_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(ANSCBBS_FILE_COMMAND file)
  set(missing)
  if(NOT ANSCBBS_DPKG_SHLIBDEPS)
    list(APPEND missing dpkg-dev)
  endif()
  if(NOT ANSCBBS_FILE_COMMAND)
    list(APPEND missing file)
  endif()
  if(missing)
    list(JOIN missing " " missing)
    message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps and file to be built: "
      "install them as root with: apt-get install ${missing}")
  endif()
endif()
