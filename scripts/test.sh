#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit, whole-game and
# real-window tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"

echo "== build and test (RelWithDebInfo)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== unit and game tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DRAVENMOOR_WITH_SDL=OFF \
  -DRAVENMOOR_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== console tests under ThreadSanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVENMOOR_WITH_SDL=OFF \
  -DRAVENMOOR_SANITIZE=thread >/dev/null
cmake --build build-tsan --target console_tests -j"$jobs"
build-tsan/tests/console_tests
