#!/usr/bin/env bash
# Installs what is missing of every package the project lists (see install-deps.sh), builds
# everything and runs every test: unit, whole-game and real-window tests.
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

echo "== fuzzers: a minute of random key streams and clock jumps, half a minute of recording files"
# Every input plays a whole game on the virtual clock; the harness aborts on any broken rule and
# the sanitizers on any fault. The work corpus starts afresh from the committed seeds each run.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVENMOOR_FUZZ=ON \
  -DRAVENMOOR_TESTS=OFF -DRAVENMOOR_WITH_SDL=OFF -DRAVENMOOR_SANITIZE=address,undefined \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build-fuzz --target game_fuzzer recording_fuzzer -j"$jobs"
rm -rf build-fuzz/corpus build-fuzz/recording-corpus
mkdir -p build-fuzz/corpus build-fuzz/recording-corpus build-fuzz/crashes
build-fuzz/tests/fuzz/game_fuzzer build-fuzz/corpus tests/fuzz/corpus -max_total_time=60 \
  -timeout=30 -artifact_prefix=build-fuzz/crashes/ -print_final_stats=1
# Recording files: the reader on any bytes, and whatever it accepts replayed on the real game.
build-fuzz/tests/fuzz/recording_fuzzer build-fuzz/recording-corpus tests/fuzz/recording_corpus \
  tests/recordings -max_total_time=30 -timeout=30 -artifact_prefix=build-fuzz/crashes/ \
  -print_final_stats=1

# Each stage above stops the script on its first failure, so reaching here means all four passed.
echo "stages: 4 passed, 0 failed"
