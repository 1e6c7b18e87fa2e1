# Configures SOURCE_DIR in BUILD_DIR with every optional part OFF and builds it (the console, its
# host kit, the web host's plain key and text rules, and the game), then again with the recordings ON (adding them, with nlohmann-json's headers alone);
# fails when a configuration or a build fails, or when a compile command reaches a folder other
# than the sources and, for the recordings only, the build's folder of nlohmann-json's headers.
cmake_minimum_required(VERSION 3.25)
set(json_headers ${BUILD_DIR}/json-headers)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${out}")
  endif()
endfunction()

foreach(recordings OFF ON)
  # Unoptimised and without debugging information: only whether it builds counts here.
  run("configuring with RAVENMOOR_WITH_RECORDINGS=${recordings}"
    ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DRAVENMOOR_TESTS=OFF -DRAVENMOOR_FUZZ=OFF
      -DRAVENMOOR_SANITIZE= -DRAVENMOOR_WITH_WINDOW=OFF -DRAVENMOOR_WITH_TERMINAL=OFF
      -DRAVENMOOR_WITH_PNG=OFF -DRAVENMOOR_WITH_RECORDINGS=${recordings})
  run("building with RAVENMOOR_WITH_RECORDINGS=${recordings}"
    ${CMAKE_COMMAND} --build ${BUILD_DIR} --parallel 2)
endforeach()

file(READ ${BUILD_DIR}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(built_recordings FALSE)
set(faults "")
foreach(index RANGE ${last})
  string(JSON file GET "${commands}" ${index} file)
  string(JSON command GET "${commands}" ${index} command)
  file(RELATIVE_PATH source ${SOURCE_DIR} ${file})
  # The source tree, and the build's own include folders, each a link into the source tree.
  set(allowed ${SOURCE_DIR})
  string(REGEX MATCHALL "${BUILD_DIR}/include/[A-Za-z_]+" own_folders "${command}")
  list(APPEND allowed ${own_folders})
  if(source MATCHES "^recordings/")
    set(built_recordings TRUE)
    list(APPEND allowed ${json_headers})
  elseif(NOT source MATCHES "^(console|files|host_kit|hosts/web|adventure)/[^/]+\\.cpp$")
    string(APPEND faults "\n  ${source} is built, but only the console, the game and the "
                         "recordings should be")
  endif()
  # Every include folder, whichever option gave it.
  string(REGEX MATCHALL "(-I|-isystem |-iquote )[^ ]+" folders "${command}")
  foreach(folder IN LISTS folders)
    string(REGEX REPLACE "^(-I|-isystem |-iquote )" "" folder "${folder}")
    if(NOT folder IN_LIST allowed)
      string(APPEND faults "\n  ${source} is compiled with the include folder ${folder}")
    endif()
  endforeach()
endforeach()
if(NOT built_recordings)
  string(APPEND faults "\n  the recordings (recordings) were not built")
endif()
if(faults)
  message(FATAL_ERROR "The build without optional parts in ${BUILD_DIR}:${faults}")
endif()
