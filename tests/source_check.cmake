# Fails when a source file of src/ outside the one place that may hold
# something holds it, naming each such file: the seam to the operating
# system, for one, is the only place that asks which system the build is
# for, and one header the only place that asks which instructions it has.
#   cmake -DSOURCE_DIR=<the project's folder> -DPATTERN=<what is looked for, a regex>
#         -DALLOWED=<the place that may hold it, a regex of paths from SOURCE_DIR>
#         -DWHAT=<what it is, for the message> -P source_check.cmake
if(NOT SOURCE_DIR OR NOT PATTERN OR NOT ALLOWED OR NOT WHAT)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<dir> -DPATTERN=<regex> -DALLOWED=<regex> "
                      "-DWHAT=<text> -P source_check.cmake")
endif()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/src/*.in)
set(outside "")
foreach(source IN LISTS sources)
  if(source MATCHES "${ALLOWED}")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} found REGEX "${PATTERN}")
  if(found)
    list(APPEND outside ${source})
  endif()
endforeach()
if(outside)
  list(JOIN outside "\n  " named)
  message(FATAL_ERROR "${WHAT}:\n  ${named}")
endif()
