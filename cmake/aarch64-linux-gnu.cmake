# Cross builds for 64-bit ARM Linux (Debian's arm64: a Raspberry Pi 3, 4 or 5
# under a 64-bit system) with Debian's cross compilers (packages
# g++-aarch64-linux-gnu and gcc-aarch64-linux-gnu):
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The tests run under qemu-aarch64 (package qemu-user), which finds the
# target's dynamic loader and libraries where multiarch puts them
# (dpkg --add-architecture arm64; apt-get install libc6:arm64 libstdc++6:arm64).
set(ANSCBBS_TARGET_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ANSCBBS_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
