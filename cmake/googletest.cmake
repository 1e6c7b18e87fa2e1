# GoogleTest for the tests. A native build uses the system's. A cross build (the Windows one) builds
# it from Debian's sources (the googletest package), since the system's libraries are for the build
# machine, and runs no test program while building: each test program is then one test of its own,
# started through CMAKE_CROSSCOMPILING_EMULATOR (wine, for Windows) when ctest runs.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  return()
endif()

# Built once, though both the tests and the fuzz harnesses ask for it.
if(TARGET GTest::gtest)
  return()
endif()
set(RAVENMOOR_GTEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest's sources, built with the tests when cross-compiling")
if(NOT EXISTS ${RAVENMOOR_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are not in ${RAVENMOOR_GTEST_SOURCE_DIR}: install the "
                      "Debian package googletest (scripts/install-deps.sh --windows lists it)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${RAVENMOOR_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# It names its targets GTest::gtest and GTest::gtest_main, as the system's do. Its code is not
# held to the project's warnings.
set_property(TARGET gtest gtest_main PROPERTY COMPILE_OPTIONS "")

# Listing a program's tests would mean running it at build time: the whole program is one test,
# and one that ran none of its tests fails.
function(gtest_discover_tests target)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests")
endfunction()
