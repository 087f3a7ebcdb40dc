# Cross build for arm64 Linux with Debian's g++-aarch64-linux-gnu;
# the tests run the programs under qemu-aarch64.
set(TUTORS_TRIPLE aarch64-linux-gnu)
set(TUTORS_PROCESSOR aarch64)
set(TUTORS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
