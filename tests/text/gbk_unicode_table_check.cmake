# Makes the table of GBK characters again with its script and compares the
# result with the committed one, byte for byte.
#   cmake -DPYTHON=python3 -DSOURCE_DIR=... -DOUTPUT=made.cpp -P gbk_unicode_table_check.cmake
set(committed ${SOURCE_DIR}/src/text/gbk_unicode_table.cpp)
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/tools/make_gbk_table.py ${OUTPUT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tools/make_gbk_table.py failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${committed}
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${committed} is not what tools/make_gbk_table.py makes (${OUTPUT}): "
                      "run the script again and commit its output")
endif()
