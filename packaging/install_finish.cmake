# Included last by the install script. After an install onto this machine it
# writes the uninstall target's list, anscbbs_installed.txt in the build
# folder: a line "file PATH" for each file installed, then "folder PATH" for
# each folder the install created, the deepest first. cpack's staged install
# leaves it alone (it rewrites CMake's own install_manifest.txt).
#
# Set before it: ANSCBBS_BUILD_DIR.
if(ANSCBBS_LIVE_INSTALL)
  set(lines)
  foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(APPEND lines "file ${path}\n")
  endforeach()
  list(SORT ANSCBBS_CREATED_DIRS ORDER DESCENDING)
  foreach(path IN LISTS ANSCBBS_CREATED_DIRS)
    string(APPEND lines "folder ${path}\n")
  endforeach()
  set(list_file "${ANSCBBS_BUILD_DIR}/anscbbs_installed.txt")
  file(WRITE "${list_file}" "${lines}")
  # Run as root in a user's build folder, the lists stay the user's: CMake
  # writes install_manifest.txt after this, keeping its owner, so that the
  # user's cpack can write it again.
  file(TOUCH "${ANSCBBS_BUILD_DIR}/install_manifest.txt")
  execute_process(COMMAND chown --reference=${ANSCBBS_BUILD_DIR} "${list_file}"
    "${ANSCBBS_BUILD_DIR}/install_manifest.txt" RESULT_VARIABLE ignored ERROR_QUIET)
endif()
