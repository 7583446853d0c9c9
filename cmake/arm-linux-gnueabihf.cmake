# Cross builds for 32-bit ARM Linux with hardware floating point (Debian's
# armhf: 32-bit Raspberry Pi OS, the Pi 2 and later) with Debian's cross
# compilers (packages g++-arm-linux-gnueabihf and gcc-arm-linux-gnueabihf):
#   cmake -S . -B build/armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
# The tests run under qemu-arm (package qemu-user), which finds the target's
# dynamic loader and libraries where multiarch puts them
# (dpkg --add-architecture armhf; apt-get install libc6:armhf libstdc++6:armhf).
set(ANSCBBS_TARGET_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(ANSCBBS_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
