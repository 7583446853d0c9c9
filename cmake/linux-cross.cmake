# What the toolchain files for Debian's cross compilers share; each sets
# ANSCBBS_TARGET_TRIPLET, CMAKE_SYSTEM_PROCESSOR and ANSCBBS_EMULATOR first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${ANSCBBS_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ANSCBBS_TARGET_TRIPLET}-g++)

# The target's headers and libraries: the cross compiler's own folder and
# the multiarch folders of the target's Debian packages. Programs come from
# this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ANSCBBS_TARGET_TRIPLET})
set(CMAKE_LIBRARY_ARCHITECTURE ${ANSCBBS_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_FIND_ROOT_PATH /)
set(CMAKE_LIBRARY_PATH /usr/lib/${ANSCBBS_TARGET_TRIPLET} /lib/${ANSCBBS_TARGET_TRIPLET})

# ctest and GoogleTest's test discovery run the target's programs under
# qemu's user-mode emulation. No -L prefix: with one, qemu shows the
# prefix's folder as the root of the file system to the program, which then
# walks into it when it looks a path up folder by folder; the dynamic loader
# and libraries come from multiarch instead, at their usual paths.
find_program(ANSCBBS_EMULATOR_PATH ${ANSCBBS_EMULATOR})
if(ANSCBBS_EMULATOR_PATH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ANSCBBS_EMULATOR_PATH})
endif()
