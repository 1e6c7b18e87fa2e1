#!/usr/bin/env bash
# Cross-builds for 64-bit Windows into build-windows/: the player's program,
# build-windows/ravenmoor.exe (static, one file with no DLL beside it, its debugging information
# stripped), its twin for the command prompt, build-windows/ravenmoor-console.exe, the zip a
# Windows player downloads (build-windows/ravenmoor-<version>-windows.zip: both programs, a short
# read-me and the licence), and the tests of what builds there (with
# GoogleTest built from Debian's sources), which scripts/test-windows.sh runs under wine.
# Installs the cross-compiler and the rest first when missing (as root only then).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --windows
# The SDL window and the terminal need libraries built for Linux (SDL2, X11, ncurses); the
# screenshots are made by Windows' own PNG encoder; the recordings need only nlohmann-json's
# header, which is Debian's own (/usr/include/nlohmann). The Win32 window needs no option: it is
# part of every build for Windows.
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVENMOOR_TESTS=ON -DRAVENMOOR_FUZZ=OFF \
  -DRAVENMOOR_SANITIZE= \
  -DRAVENMOOR_WITH_WINDOW=OFF -DRAVENMOOR_WITH_TERMINAL=OFF -DRAVENMOOR_WITH_PNG=ON \
  -DRAVENMOOR_WITH_RECORDINGS=ON >/dev/null
cmake --build build-windows -j"${RAVENMOOR_JOBS:-2}"

x86_64-w64-mingw32-strip -o build-windows/ravenmoor.exe build-windows/app/ravenmoor.exe
x86_64-w64-mingw32-strip -o build-windows/ravenmoor-console.exe \
  build-windows/app/ravenmoor-console.exe
version=$(sed -n 's/^project(Ravenmoor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip_name="ravenmoor-$version-windows"
staging=build-windows/zip/$zip_name
rm -rf build-windows/zip && mkdir -p "$staging"
cp build-windows/ravenmoor.exe build-windows/ravenmoor-console.exe "$staging/"
# Windows' own line ends, so that Notepad of any age shows the lines.
sed 's/$/\r/' packaging/windows/README.txt >"$staging/README.txt"
sed 's/$/\r/' LICENSE >"$staging/LICENSE.txt"
rm -f "build-windows/$zip_name.zip"
(cd build-windows/zip && zip -qrX "../$zip_name.zip" "$zip_name")
echo "-- built build-windows/ravenmoor.exe, build-windows/ravenmoor-console.exe and" \
  "build-windows/$zip_name.zip"
