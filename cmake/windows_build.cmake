# The Windows build of the program, cross-built with MinGW-w64 beside the
# Linux one (build/windows/gradebook.exe) and tested under Wine.
#   GRADEBOOK_WINDOWS=AUTO  when MinGW-w64 and Wine are installed
#   GRADEBOOK_WINDOWS=ON    always; configuring fails without them
#   GRADEBOOK_WINDOWS=OFF   never
# Sets GRADEBOOK_WINDOWS_EXE, GRADEBOOK_WINDOWS_GBK_CHECK (the check of the
# GBK table) and GRADEBOOK_WINE (the runner script) when on.
set(GRADEBOOK_WINDOWS AUTO CACHE STRING "Build and test the Windows program: AUTO, ON or OFF")
set_property(CACHE GRADEBOOK_WINDOWS PROPERTY STRINGS AUTO ON OFF)

unset(GRADEBOOK_WINDOWS_EXE)
unset(GRADEBOOK_WINDOWS_GBK_CHECK)
unset(GRADEBOOK_WINE)
if(NOT GRADEBOOK_WINDOWS STREQUAL "OFF")
  find_program(GRADEBOOK_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
  # Debian's wine64 puts its loader here, not on the PATH.
  find_program(GRADEBOOK_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(GRADEBOOK_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine
               NO_DEFAULT_PATH)
  # Without its preloader, now and then a Wine process fails at start ("failed
  # to map the shared user data") when a library lands where Windows' fixed
  # addresses must go.
  find_program(GRADEBOOK_WINE64_PRELOADER NAMES wine64-preloader PATHS /usr/lib/wine
               NO_DEFAULT_PATH)
  if(GRADEBOOK_MINGW_CXX AND GRADEBOOK_WINE64 AND GRADEBOOK_WINESERVER
     AND GRADEBOOK_WINE64_PRELOADER)
    include(ExternalProject)
    set(windows_dir ${CMAKE_BINARY_DIR}/windows)
    ExternalProject_Add(gradebook_windows
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${windows_dir}
      CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DGRADEBOOK_WERROR=${GRADEBOOK_WERROR}
        -DGRADEBOOK_TESTS=OFF
        -DGRADEBOOK_BENCH=OFF
        -DGRADEBOOK_WINDOWS_CHECKS=ON
      BUILD_ALWAYS ON
      INSTALL_COMMAND ""
      BUILD_BYPRODUCTS ${windows_dir}/gradebook.exe ${windows_dir}/gbk_unicode_windows_check.exe)
    set(GRADEBOOK_WINDOWS_EXE ${windows_dir}/gradebook.exe)
    set(GRADEBOOK_WINDOWS_GBK_CHECK ${windows_dir}/gbk_unicode_windows_check.exe)
    set(GRADEBOOK_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    set(GRADEBOOK_WINE ${CMAKE_BINARY_DIR}/wine.sh)
    # Configured beside, then copied with execute permission (configure_file
    # itself sets permissions only from CMake 3.20 on).
    configure_file(${CMAKE_SOURCE_DIR}/cmake/wine.sh.in ${CMAKE_BINARY_DIR}/generated/wine.sh @ONLY)
    file(COPY ${CMAKE_BINARY_DIR}/generated/wine.sh DESTINATION ${CMAKE_BINARY_DIR}
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
    message(STATUS "Windows build: ${GRADEBOOK_WINDOWS_EXE}, tested under ${GRADEBOOK_WINE64}")
  elseif(GRADEBOOK_WINDOWS STREQUAL "ON")
    message(FATAL_ERROR "GRADEBOOK_WINDOWS=ON needs MinGW-w64 and Wine: "
                        "apt-get install g++-mingw-w64-x86-64 wine64 wine64-preloader")
  else()
    list(APPEND left_out
         "the Windows build (MinGW-w64 or Wine not found: apt-get install g++-mingw-w64-x86-64 wine64 wine64-preloader)")
  endif()
endif()
