# What both MinGW-w64 toolchains (cmake/mingw-w64.cmake for x86-64,
# cmake/mingw-w64-i686.cmake for x86) share, after they have set
# CMAKE_SYSTEM_PROCESSOR, MINGW_TRIPLE, MINGW_PACKAGE and MINGW_WINE_LOADER.
# The program is statically linked so that the .exe needs no DLL beside it
# (runs as is on Windows and under Wine).
# The posix thread model is used: with GCC 12 it is the one whose libstdc++
# has std::thread, std::mutex and the rest of <thread>/<mutex>; -static links
# its winpthreads in as well.
set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER NAMES ${MINGW_TRIPLE}-gcc-posix ${MINGW_TRIPLE}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_TRIPLE}-g++-posix ${MINGW_TRIPLE}-g++)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "MinGW-w64 for ${MINGW_TRIPLE} not found: apt-get install ${MINGW_PACKAGE}")
endif()
find_program(CMAKE_RC_COMPILER NAMES ${MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc/libstdc++/winpthread DLLs needed at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests (add_test, try_run) run the .exe through Wine.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(MINGW_WINE NAMES ${MINGW_WINE_LOADER} PATHS /usr/lib/wine NO_DEFAULT_PATH)
  if(NOT MINGW_WINE)
    find_program(MINGW_WINE NAMES ${MINGW_WINE_LOADER} wine)
  endif()
  if(MINGW_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${MINGW_WINE}")
  endif()
endif()
