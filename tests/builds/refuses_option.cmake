cmake_minimum_required(VERSION 3.25)
# Runs BINARY with ARGUMENTS ("|" between them) and expects status 2, nothing on standard output
# and exactly the line EXPECTED on standard error.
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
execute_process(COMMAND ${BINARY} ${arguments}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT err STREQUAL "${EXPECTED}\n")
  message(FATAL_ERROR "ravenmoor ${arguments}: expected status 2 and on standard error\n"
                      "  ${EXPECTED}\ngot status ${status}, standard output \"${out}\" and "
                      "standard error \"${err}\"")
endif()
