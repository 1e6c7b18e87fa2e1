# The optional parts of the program and the libraries each one needs, found here once: a part
# that is ON stops the configuration at once when its library is missing, naming the Debian
# package, and every folder sees the same imported targets. The console, the game and the
# recordings need none of these libraries (the recordings only nlohmann-json's headers), so that
# they also build with a toolchain that cannot see the system's packages.
option(RAVENMOOR_WITH_WINDOW "The game in a window (SDL2 and X11)" ON)
option(RAVENMOOR_WITH_TERMINAL "The game in a terminal (ncurses)" ON)
option(RAVENMOOR_WITH_RECORDINGS "Recording and replaying games (nlohmann-json's headers)" ON)
option(RAVENMOOR_WITH_PNG
  "Screenshots and the launcher's icons as PNG files (libpng; on Windows the system's own)" ON)

function(ravenmoor_missing part what debian_package)
  message(FATAL_ERROR
    "${part} is ON, but ${what} was not found: install the Debian package ${debian_package} "
    "(scripts/install-deps.sh lists it), or configure with -D${part}=OFF")
endfunction()

# The Windows window is in every build for Windows; its Print Screen saves PNG files too.
if(WIN32 AND NOT RAVENMOOR_WITH_PNG)
  message(FATAL_ERROR "a build for Windows needs RAVENMOOR_WITH_PNG: Print Screen in its window "
                      "saves PNG files")
endif()

if(RAVENMOOR_WITH_WINDOW)
  # Print Screen saves PNG files, and the launcher that comes with the window has PNG icons.
  if(NOT RAVENMOOR_WITH_PNG)
    message(FATAL_ERROR "RAVENMOOR_WITH_WINDOW needs RAVENMOOR_WITH_PNG: Print Screen saves PNG "
                        "files and the launcher's icons are PNG")
  endif()
  find_package(SDL2 QUIET)
  if(NOT SDL2_FOUND)
    ravenmoor_missing(RAVENMOOR_WITH_WINDOW SDL2 libsdl2-dev)
  endif()
  # The X library itself: the window's pixels on X11 (sent without waiting for the server, which
  # SDL's window surface does on every update), the end of the program when the X display is
  # lost, and the X resource database (Xft.dpi), which SDL does not read.
  find_package(X11 QUIET)
  if(NOT X11_FOUND)
    ravenmoor_missing(RAVENMOOR_WITH_WINDOW "the X11 library" libx11-dev)
  endif()
endif()

if(RAVENMOOR_WITH_TERMINAL)
  find_package(PkgConfig QUIET)
  if(NOT PKG_CONFIG_FOUND)
    ravenmoor_missing(RAVENMOOR_WITH_TERMINAL pkg-config pkg-config)
  endif()
  pkg_check_modules(NCURSESW QUIET IMPORTED_TARGET ncursesw)
  if(NOT NCURSESW_FOUND)
    ravenmoor_missing(RAVENMOOR_WITH_TERMINAL "ncursesw" libncurses-dev)
  endif()
endif()

# Windows has its own PNG encoder (the imaging component), part of the system.
if(RAVENMOOR_WITH_PNG AND NOT WIN32)
  find_package(PNG QUIET)
  if(NOT PNG_FOUND)
    ravenmoor_missing(RAVENMOOR_WITH_PNG libpng libpng-dev)
  endif()
endif()

# nlohmann-json is headers alone, reached through a folder of the build's own that holds nothing
# but them: the folder they are installed in also holds the system's C library headers, which must
# not come before a cross toolchain's own. The headers do not depend on the target, so they are
# looked for on the build machine even when cross-compiling.
if(RAVENMOOR_WITH_RECORDINGS)
  find_path(RAVENMOOR_JSON_INCLUDE_DIR nlohmann/json.hpp
    PATHS /usr/include /usr/local/include
    NO_CMAKE_FIND_ROOT_PATH
    DOC "The folder that holds nlohmann/json.hpp")
  if(NOT RAVENMOOR_JSON_INCLUDE_DIR)
    ravenmoor_missing(RAVENMOOR_WITH_RECORDINGS "nlohmann/json.hpp" nlohmann-json3-dev)
  endif()
  set(json_headers_dir ${CMAKE_BINARY_DIR}/json-headers)
  file(MAKE_DIRECTORY ${json_headers_dir})
  file(CREATE_LINK ${RAVENMOOR_JSON_INCLUDE_DIR}/nlohmann ${json_headers_dir}/nlohmann SYMBOLIC)
  add_library(json_headers INTERFACE)
  target_include_directories(json_headers SYSTEM INTERFACE ${json_headers_dir})
endif()
