#!/usr/bin/env bash
# Cross-builds for 64-bit Windows into build-windows/ what builds there today: the console, the
# host kit, the game and their tests (with GoogleTest built from Debian's sources), each test
# program one static .exe with no DLL beside it. scripts/test-windows.sh runs them under wine.
# Installs the cross-compiler and the rest first when missing (as root only then).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --windows
# The window, the terminal and the screenshots need libraries built for Linux, and the recordings
# and the output files are POSIX calls: those parts wait for their Windows forms.
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVENMOOR_TESTS=ON -DRAVENMOOR_FUZZ=OFF \
  -DRAVENMOOR_SANITIZE= \
  -DRAVENMOOR_WITH_WINDOW=OFF -DRAVENMOOR_WITH_TERMINAL=OFF -DRAVENMOOR_WITH_PNG=OFF \
  -DRAVENMOOR_WITH_RECORDINGS=OFF >/dev/null
cmake --build build-windows -j"${RAVENMOOR_JOBS:-2}"
