# Converts a UTF-8 source file to GBK and writes every byte of a two-byte GBK
# character as an octal escape, so the result is plain ASCII that every
# compiler takes as it is (a GBK trail byte may be a backslash or a quote).
#   cmake -DINPUT=in.h.in -DOUTPUT=out.h -P gbk_header.cmake
find_program(ICONV iconv)
if(NOT ICONV)
  message(FATAL_ERROR "iconv not found: it converts the texts to GBK")
endif()
get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
execute_process(
  COMMAND "${ICONV}" -f UTF-8 -t GBK "${INPUT}"
  OUTPUT_VARIABLE ignored
  OUTPUT_FILE "${OUTPUT}.gbk"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${INPUT} holds a character that GBK cannot hold")
endif()
file(READ "${OUTPUT}.gbk" hex HEX)
file(REMOVE "${OUTPUT}.gbk")
string(LENGTH "${hex}" len)
set(out "// Generated from ${INPUT}; edit that file instead.\n")
set(pos 0)
set(escape_next OFF)
while(pos LESS len)
  string(SUBSTRING "${hex}" ${pos} 2 h)
  math(EXPR v "0x${h}")
  if(v GREATER_EQUAL 128 OR escape_next)
    # Lead byte, or the trail byte that follows it.
    if(v GREATER_EQUAL 128 AND NOT escape_next)
      set(escape_next ON)
    else()
      set(escape_next OFF)
    endif()
    math(EXPR d1 "${v} / 64")
    math(EXPR d2 "(${v} / 8) % 8")
    math(EXPR d3 "${v} % 8")
    string(APPEND out "\\${d1}${d2}${d3}")
  else()
    string(ASCII ${v} c)
    string(APPEND out "${c}")
  endif()
  math(EXPR pos "${pos} + 2")
endwhile()
file(WRITE "${OUTPUT}.new" "${out}")
# Only a changed header rebuilds what includes it.
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${OUTPUT}.new" "${OUTPUT}")
file(REMOVE "${OUTPUT}.new")
