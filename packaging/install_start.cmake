# Included first by the install script (cmake --install, and cpack's staged
# install). For an install onto this machine it notes which of the folders
# the install writes into do not exist yet, so that the uninstall target
# removes them again; and it defines how the nightly-run files are installed.
#
# Set before it: ANSCBBS_INSTALL_DIRS (the install's folders, relative to the
# prefix or absolute), ANSCBBS_BINDIR and ANSCBBS_DOCDIR.

# A staged install (DESTDIR, or cpack's own folder) is not one to undo here.
set(ANSCBBS_LIVE_INSTALL TRUE)
if(NOT "$ENV{DESTDIR}" STREQUAL "" OR CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
  set(ANSCBBS_LIVE_INSTALL FALSE)
endif()

function(anscbbs_full_path out path)
  if(IS_ABSOLUTE "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
  endif()
endfunction()

set(ANSCBBS_CREATED_DIRS)
if(ANSCBBS_LIVE_INSTALL)
  foreach(dir IN LISTS ANSCBBS_INSTALL_DIRS)
    anscbbs_full_path(path "${dir}")
    while(NOT EXISTS "${path}" AND NOT path STREQUAL "/")
      list(APPEND ANSCBBS_CREATED_DIRS "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES ANSCBBS_CREATED_DIRS)
endif()

# Installs one nightly-run file (a unit, a cron file) into destination with
# the program's and the documentation's paths of this install's prefix: the
# files name /usr/bin/anscbbs and /usr/share/doc/anscbbs, as the package
# installs them, and /usr/local/... after a plain cmake --install.
function(anscbbs_install_nightly_file source destination)
  file(READ "${source}" text)
  string(REPLACE "/usr/bin/anscbbs" "${CMAKE_INSTALL_PREFIX}/${ANSCBBS_BINDIR}/anscbbs"
    text "${text}")
  string(REPLACE "/usr/share/doc/anscbbs" "${CMAKE_INSTALL_PREFIX}/${ANSCBBS_DOCDIR}"
    text "${text}")
  anscbbs_full_path(folder "${destination}")
  get_filename_component(name "${source}" NAME)
  set(target "$ENV{DESTDIR}${folder}/${name}")
  message(STATUS "Installing: ${target}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${folder}")
  file(WRITE "${target}" "${text}")
  file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${target}" PARENT_SCOPE)
endfunction()
