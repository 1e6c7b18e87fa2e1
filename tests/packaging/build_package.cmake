# Makes the Debian package afresh: cmake -DCPACK=... -DBUILD_DIR=... -DOUTPUT_DIR=... -P this.
file(REMOVE_RECURSE ${OUTPUT_DIR})
execute_process(COMMAND ${CPACK} -G DEB -B ${OUTPUT_DIR}
  WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed: ${status}")
endif()
