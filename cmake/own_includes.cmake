# Every library of the program is reached through an include folder of its own, which holds only
# a link to the library's source folder: `#include "hosts/window/sdl_window.hpp"` then works only
# in a target that links the window's library, so the build itself keeps the layers apart. A
# library that is a single header (an interface) names that header instead of a folder.
function(ravenmoor_own_includes target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
