# Cross-compiles for 64-bit Windows with Debian's MinGW-w64
# (apt-get install g++-mingw-w64-x86-64), statically linked so that the
# .exe needs no DLL beside it (runs as is on Windows and under Wine).
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The posix thread model is used: with GCC 12 it is the one whose libstdc++
# has std::thread, std::mutex and the rest of <thread>/<mutex>; -static links
# its winpthreads in as well.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${MINGW_TRIPLE}-gcc-posix ${MINGW_TRIPLE}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_TRIPLE}-g++-posix ${MINGW_TRIPLE}-g++)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "MinGW-w64 not found: apt-get install g++-mingw-w64-x86-64")
endif()
find_program(CMAKE_RC_COMPILER NAMES ${MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc/libstdc++/winpthread DLLs needed at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests (add_test, try_run) run the .exe through Wine: Debian's wine64
# package installs the 64-bit loader here (no /usr/bin/wine64); the `wine`
# package's /usr/bin/wine is a wrapper around the same binary.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(MINGW_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  if(NOT MINGW_WINE64)
    find_program(MINGW_WINE64 NAMES wine64 wine)
  endif()
  if(MINGW_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${MINGW_WINE64}")
  endif()
endif()
