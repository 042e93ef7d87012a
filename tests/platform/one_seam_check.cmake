# Fails when a source file outside the seam to the operating system
# (src/platform/) asks which system it is built for, naming each such file:
# the differences between the platforms live in the seam's implementations.
#   cmake -DSOURCE_DIR=<the project's folder> -P one_seam_check.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<dir> -P one_seam_check.cmake")
endif()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/src/*.in)
set(outside "")
foreach(source IN LISTS sources)
  if(source MATCHES "^src/platform/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} asks REGEX "_WIN32|__MINGW|_MSC_VER|__CYGWIN__")
  if(asks)
    list(APPEND outside ${source})
  endif()
endforeach()
if(outside)
  list(JOIN outside "\n  " named)
  message(FATAL_ERROR "platform checks outside src/platform/:\n  ${named}")
endif()
