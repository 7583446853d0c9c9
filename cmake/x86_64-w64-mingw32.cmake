# A native Windows console program (64-bit) built on Debian with mingw-w64
# (package g++-mingw-w64-x86-64-posix, whose threads are POSIX's, which the
# C++ library's std::thread needs):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
# gives build/windows/anscbbs.exe. The tests run under wine (package wine64),
# in a wine folder of the build's own, so that a contributor's ~/.wine is
# neither used nor changed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ANSCBBS_TARGET_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ANSCBBS_TARGET_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ANSCBBS_TARGET_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ANSCBBS_TARGET_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ANSCBBS_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's wine64 package puts the 64-bit loader here; /usr/bin/wine is the
# package wine's, which on a machine with a foreign architecture added
# (armhf for the Raspberry Pi's builds) would pull in that architecture's
# wine too.
find_program(ANSCBBS_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT ANSCBBS_WINE)
  find_program(ANSCBBS_WINE wine64)
endif()
if(ANSCBBS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine
    WINEDEBUG=-all ${ANSCBBS_WINE})
endif()
