# Cross build for armhf Linux with Debian's g++-arm-linux-gnueabihf;
# the tests run the programs under qemu-arm.
set(TUTORS_TRIPLE arm-linux-gnueabihf)
set(TUTORS_PROCESSOR arm)
set(TUTORS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
