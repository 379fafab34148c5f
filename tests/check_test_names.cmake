# Fails when a test name holds a byte outside printable ASCII (a tab, a line
# break, a byte of another code page): ctest prints one name a line.
#   cmake -DCTEST=ctest -DBUILD=build -P check_test_names.cmake
execute_process(COMMAND ${CTEST} -N --test-dir ${BUILD} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed")
endif()
string(REGEX REPLACE "\n" "" names "${listing}")
string(REGEX MATCH "[^ -~]+" bad "${names}")
if(bad)
  string(HEX "${bad}" hex)
  message(FATAL_ERROR "a test name holds bytes outside printable ASCII: ${hex}")
endif()
