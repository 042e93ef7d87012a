# The Windows builds of the program, cross-built with MinGW-w64 beside the
# Linux one and tested under Wine: 64-bit in build/windows, 32-bit in
# build/windows-x86 (each a build of its own, with its own `package` target).
#   GRADEBOOK_WINDOWS=AUTO  each one whose MinGW-w64 and Wine are installed
#   GRADEBOOK_WINDOWS=ON    both; configuring fails without their packages
#   GRADEBOOK_WINDOWS=OFF   never (the default)
# Sets, for each build made, GRADEBOOK_WINDOWS_EXE, GRADEBOOK_WINDOWS_GBK_CHECK
# (the check of the GBK table) and GRADEBOOK_WINE (the runner script) for
# 64-bit, GRADEBOOK_WINDOWS_X86_EXE and GRADEBOOK_WINE_X86 for 32-bit. Both
# run in one Wine prefix, a 64-bit one, which runs 32-bit programs too.
set(GRADEBOOK_WINDOWS OFF CACHE STRING "Build and test the Windows programs: AUTO, ON or OFF")
set_property(CACHE GRADEBOOK_WINDOWS PROPERTY STRINGS AUTO ON OFF)

unset(GRADEBOOK_WINDOWS_EXE)
unset(GRADEBOOK_WINDOWS_GBK_CHECK)
unset(GRADEBOOK_WINE)
unset(GRADEBOOK_WINDOWS_X86_EXE)
unset(GRADEBOOK_WINE_X86)

# One Windows build: TARGET in build/DIR with TOOLCHAIN, run by the loader
# LOADER through the script RUNNER (made from cmake/wine.sh.in). After
# CMAKE_ARGS, more options for the build; after BYPRODUCTS, more programs it
# makes, named inside build/DIR.
function(gradebook_windows_build target dir toolchain loader runner)
  cmake_parse_arguments(PARSE_ARGV 5 extra "" "" "CMAKE_ARGS;BYPRODUCTS")
  include(ExternalProject)
  set(windows_dir ${CMAKE_BINARY_DIR}/${dir})
  set(byproducts ${windows_dir}/gradebook.exe)
  foreach(byproduct IN LISTS extra_BYPRODUCTS)
    list(APPEND byproducts ${windows_dir}/${byproduct})
  endforeach()
  ExternalProject_Add(${target}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${windows_dir}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/${toolchain}
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DGRADEBOOK_WERROR=${GRADEBOOK_WERROR}
      -DGRADEBOOK_TESTS=OFF
      -DGRADEBOOK_BENCH=OFF
      ${extra_CMAKE_ARGS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${byproducts})
  set(GRADEBOOK_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(GRADEBOOK_WINE_LOADER ${loader})
  # Configured beside, then copied with execute permission (configure_file
  # itself sets permissions only from CMake 3.20 on).
  configure_file(${CMAKE_SOURCE_DIR}/cmake/wine.sh.in ${CMAKE_BINARY_DIR}/generated/${runner} @ONLY)
  file(COPY ${CMAKE_BINARY_DIR}/generated/${runner} DESTINATION ${CMAKE_BINARY_DIR}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  message(STATUS "Windows build: ${windows_dir}/gradebook.exe, tested under ${loader}")
endfunction()

if(NOT GRADEBOOK_WINDOWS STREQUAL "OFF")
  # Debian's wine64 puts its loaders here, not on the PATH: wine64 (from
  # wine64) and wine (the 32-bit one, from wine32:i386).
  find_program(GRADEBOOK_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(GRADEBOOK_WINE32 NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(GRADEBOOK_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine
               NO_DEFAULT_PATH)
  # Without its preloader, now and then a Wine process fails at start ("failed
  # to map the shared user data") when a library lands where Windows' fixed
  # addresses must go.
  find_program(GRADEBOOK_WINE64_PRELOADER NAMES wine64-preloader PATHS /usr/lib/wine
               NO_DEFAULT_PATH)
  set(wine64_found FALSE)
  if(GRADEBOOK_WINE64 AND GRADEBOOK_WINESERVER AND GRADEBOOK_WINE64_PRELOADER)
    set(wine64_found TRUE)
  endif()

  find_program(GRADEBOOK_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
  if(GRADEBOOK_MINGW_CXX AND wine64_found)
    gradebook_windows_build(gradebook_windows windows mingw-w64.cmake ${GRADEBOOK_WINE64} wine.sh
                            CMAKE_ARGS -DGRADEBOOK_WINDOWS_CHECKS=ON
                            BYPRODUCTS gbk_unicode_windows_check.exe)
    set(GRADEBOOK_WINDOWS_EXE ${CMAKE_BINARY_DIR}/windows/gradebook.exe)
    set(GRADEBOOK_WINDOWS_GBK_CHECK ${CMAKE_BINARY_DIR}/windows/gbk_unicode_windows_check.exe)
    set(GRADEBOOK_WINE ${CMAKE_BINARY_DIR}/wine.sh)
  elseif(GRADEBOOK_WINDOWS STREQUAL "ON")
    message(FATAL_ERROR "GRADEBOOK_WINDOWS=ON needs MinGW-w64 and Wine: "
                        "apt-get install g++-mingw-w64-x86-64 wine64 wine64-preloader")
  else()
    list(APPEND left_out
         "the Windows build (MinGW-w64 or Wine not found: apt-get install g++-mingw-w64-x86-64 wine64 wine64-preloader)")
  endif()

  # The 32-bit one runs in the same 64-bit prefix, so it needs wine64 too.
  find_program(GRADEBOOK_MINGW_I686_CXX NAMES i686-w64-mingw32-g++-posix i686-w64-mingw32-g++)
  if(GRADEBOOK_MINGW_I686_CXX AND GRADEBOOK_WINE32 AND wine64_found)
    gradebook_windows_build(gradebook_windows_x86 windows-x86 mingw-w64-i686.cmake
                            ${GRADEBOOK_WINE32} wine-x86.sh)
    set(GRADEBOOK_WINDOWS_X86_EXE ${CMAKE_BINARY_DIR}/windows-x86/gradebook.exe)
    set(GRADEBOOK_WINE_X86 ${CMAKE_BINARY_DIR}/wine-x86.sh)
  else()
    set(x86_packages "g++-mingw-w64-i686 wine32:i386 wine64 wine64-preloader, after dpkg --add-architecture i386")
    if(GRADEBOOK_WINDOWS STREQUAL "ON")
      message(FATAL_ERROR "GRADEBOOK_WINDOWS=ON needs 32-bit MinGW-w64 and Wine: apt-get install ${x86_packages}")
    endif()
    list(APPEND left_out "the 32-bit Windows build (MinGW-w64 or Wine not found: apt-get install ${x86_packages})")
  endif()
endif()
