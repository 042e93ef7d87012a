# Cross-compiles for 64-bit ARM Linux (Kunpeng, Phytium, a Raspberry Pi)
# with Debian's cross compiler (apt-get install g++-aarch64-linux-gnu):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#     -DGRADEBOOK_LINUX_RELEASE=ON
# Programs built with it run here under qemu-aarch64-static
# (apt-get install qemu-user-static).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(cross_triple aarch64-linux-gnu)
find_program(CMAKE_C_COMPILER NAMES ${cross_triple}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${cross_triple}-g++)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "The ARM64 cross compiler was not found: apt-get install g++-aarch64-linux-gnu")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests (add_test, try_run) run the programs through qemu; a dynamically
# linked one finds the ARM64 C library of the cross compiler's root.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(CROSS_QEMU_AARCH64 qemu-aarch64-static)
  if(CROSS_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_QEMU_AARCH64} -L /usr/${cross_triple})
  endif()
endif()
