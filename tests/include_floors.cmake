# Fails when a file of src/ includes one of a floor above its own, naming
# each such include. The floors, from the ground up: text/ (characters and
# encodings), platform/ (the seam to the system), records/, console/ (with
# the texts, texts.h), operations/. The menu's dispatch into the operations
# is the one include that runs up.
#   cmake -DSOURCE_DIR=<the project's folder> -P include_floors.cmake
cmake_policy(VERSION 3.16)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<dir> -P include_floors.cmake")
endif()
set(floors text platform records console operations)
set(allowed_up "src/console/menu.cpp -> operations/operations.h")

# The floor of `path` (a folder of src/, or texts.h) in `out`; -1 for none.
function(floor_of path out)
  if(path STREQUAL "texts.h")
    set(path "console/texts.h")
  endif()
  string(REGEX MATCH "^[a-z_]+/" folder "${path}")
  string(REPLACE "/" "" folder "${folder}")
  list(FIND floors "${folder}" index)
  set(${out} ${index} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/src/*.in)
set(wrong "")
foreach(source IN LISTS sources)
  string(REGEX REPLACE "^src/" "" own "${source}")
  floor_of("${own}" own_floor)
  if(own_floor EQUAL -1)
    list(APPEND wrong "${source}: in no floor")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    floor_of("${included}" floor)
    if(floor EQUAL -1)
      list(APPEND wrong "${source} -> ${included}: in no floor")
    elseif(floor GREATER own_floor AND NOT "${source} -> ${included}" IN_LIST allowed_up)
      list(GET floors ${floor} up)
      list(APPEND wrong "${source} -> ${included}: up to ${up}/")
    endif()
  endforeach()
endforeach()
if(wrong)
  list(JOIN wrong "\n  " named)
  message(FATAL_ERROR "includes that run up a floor:\n  ${named}")
endif()
