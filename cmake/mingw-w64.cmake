# Cross-compiles for 64-bit Windows with Debian's MinGW-w64
# (apt-get install g++-mingw-w64-x86-64):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# cmake/mingw-w64-i686.cmake is the 32-bit one.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLE x86_64-w64-mingw32)
set(MINGW_PACKAGE g++-mingw-w64-x86-64)
# Debian's wine64 package installs the 64-bit loader here (no
# /usr/bin/wine64); the `wine` package's /usr/bin/wine wraps the same binary.
set(MINGW_WINE_LOADER wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
