#!/usr/bin/env bash
# Builds for Windows (scripts/build-windows.sh) and runs the cross-built tests under wine, each test
# program whole, in a wine prefix made afresh inside the build folder (the toolchain file points
# the tests at it); then the program's window on an X server of its own (tests/windows/
# window_test.py), against the screens of the Linux program (build/app/ravenmoor, or
# RAVENMOOR_LINUX_PROGRAM), which must be built already. At the end, whether the tests pass or not, wine's server for that prefix is
# stopped, so nothing of wine outlives the run, and the prefix (about 700 MB) is removed.
set -euo pipefail
cd "$(dirname "$0")/.."
stage_started=$SECONDS

bash scripts/build-windows.sh
export WINEPREFIX="$PWD/build-windows/wine-prefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
wine_folder=/usr/lib/wine
rm -rf "$WINEPREFIX"
stop_wine() {
  # -k ends the server and the programs of this prefix alone; -w waits until it has gone.
  "$wine_folder/wineserver" -k 2>/dev/null || true
  "$wine_folder/wineserver" -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT

# Made before the tests, so that they do not all wait on it at once; what wine says while making
# it goes to a file, shown only if it fails.
started=$SECONDS
if ! timeout 120 "$wine_folder/wine64" wineboot --init >build-windows/wine-prefix.log 2>&1; then
  cat build-windows/wine-prefix.log >&2
  echo "test-windows.sh: wine could not make its prefix in $WINEPREFIX" >&2
  exit 1
fi
echo "-- the wine prefix took $((SECONDS - started)) s to make"
# A program that hangs under wine fails after two minutes instead of holding the run (the longest
# takes about 4 s).
ctest --test-dir build-windows --output-on-failure --no-tests=error --timeout 120 -j"$(nproc)"
# The window, bounded as the tests are: about 45 s in the fresh prefix, a whole game 8 s of it.
started=$SECONDS
timeout 300 python3 tests/windows/window_test.py build-windows/ravenmoor.exe \
  "${RAVENMOOR_LINUX_PROGRAM:-build/app/ravenmoor}"
echo "-- the window's tests under wine took $((SECONDS - started)) s"
echo "-- the Windows stage took $((SECONDS - stage_started)) s, the build included"
