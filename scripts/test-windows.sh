#!/usr/bin/env bash
# Builds for Windows (scripts/build-windows.sh) and runs the cross-built tests under wine, each test
# program whole, in a wine prefix made afresh inside the build folder (the toolchain file points
# the tests at it). wine's server for that prefix is stopped at the end, whether the tests pass or
# not, so nothing of wine outlives the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh
export WINEPREFIX="$PWD/build-windows/wine-prefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
wine_folder=/usr/lib/wine
rm -rf "$WINEPREFIX"
trap '"$wine_folder/wineserver" -k 2>/dev/null || true' EXIT

# Made before the tests, so that they do not all wait on it at once; what wine says while making
# it goes to a file, shown only if it fails.
started=$SECONDS
if ! "$wine_folder/wine64" wineboot --init >build-windows/wine-prefix.log 2>&1; then
  cat build-windows/wine-prefix.log >&2
  echo "test-windows.sh: wine could not make its prefix in $WINEPREFIX" >&2
  exit 1
fi
echo "-- the wine prefix took $((SECONDS - started)) s to make"
ctest --test-dir build-windows --output-on-failure --no-tests=error -j"$(nproc)"
