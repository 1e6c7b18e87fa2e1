# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix): the
# "posix" flavour of the compiler, since the console's clock, key queues and game thread use the
# standard library's threads, which the "win32" flavour of GCC 12 lacks. Everything is linked
# statically, the compiler's runtime and the C++ library included, so a program is one .exe with
# no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

# Libraries and headers only from the cross toolchain's own folder; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# POSIX's thread-safe time functions (localtime_r), which mingw-w64 gives over the C runtime's own
# only when asked; the standard library of this compiler has no time zones yet.
set(CMAKE_CXX_FLAGS_INIT -D_POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# Test programs run under wine when it is installed: in a wine prefix of the build's own (which
# scripts/test-windows.sh makes afresh), never the user's, with neither wine's installers of other
# runtimes nor its debugging output.
find_program(RAVENMOOR_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(RAVENMOOR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
      "WINEDLLOVERRIDES=mscoree,mshtml=" WINEDEBUG=-all ${RAVENMOOR_WINE})
endif()
