# Cross-compiles for 32-bit Windows with Debian's MinGW-w64
# (apt-get install g++-mingw-w64-i686), for the old 32-bit Windows of
# school computer rooms; the program also runs on 64-bit Windows.
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_TRIPLE i686-w64-mingw32)
set(MINGW_PACKAGE g++-mingw-w64-i686)
# Debian's wine32:i386 installs the 32-bit loader as /usr/lib/wine/wine.
set(MINGW_WINE_LOADER wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
