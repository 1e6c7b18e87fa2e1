#!/usr/bin/env bash
# Installs what is missing of every package the project lists (see install-deps.sh), builds
# everything and runs every test: unit, whole-game and real-window tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"
# Most real-window and terminal tests wait on a game's clock rather than compute: twice as many
# at once as there are cores keeps the cores busy.
test_jobs=$((jobs * 2))
logs=build-logs
mkdir -p "$logs"

# Only a stage that ran tests counts: a build that quietly found none is a failure, not a pass.
stages_passed=0
stage_started=$SECONDS
stage_ran_tests() {
  stages_passed=$((stages_passed + 1))
  # Each stage's time, building included: the figures the README's table of test times shows.
  echo "-- stage took $((SECONDS - stage_started)) s"
  stage_started=$SECONDS
}
fail_empty_stage() {
  echo "test.sh: the stage '$1' ran no tests" >&2
  exit 1
}
# Every option a stage relies on is given, so a folder configured by hand or by another script
# cannot change what the stage builds.
common_options=(-DRAVENMOOR_FUZZ=OFF -DRAVENMOOR_TESTS=ON)
# The optional parts. The first stage has them all (and its tests build the console, the game and
# the recordings again with none); the sanitizer stages are the build without the window, which
# plays, records and replays in the terminal alone.
all_parts=(-DRAVENMOOR_WITH_WINDOW=ON -DRAVENMOOR_WITH_TERMINAL=ON -DRAVENMOOR_WITH_RECORDINGS=ON
  -DRAVENMOOR_WITH_PNG=ON)
terminal_only=(-DRAVENMOOR_WITH_WINDOW=OFF -DRAVENMOOR_WITH_TERMINAL=ON
  -DRAVENMOOR_WITH_RECORDINGS=ON -DRAVENMOOR_WITH_PNG=ON)

echo "== build and test (RelWithDebInfo)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${common_options[@]}" "${all_parts[@]}" \
  -DRAVENMOOR_SANITIZE= >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$test_jobs"
stage_ran_tests

echo "== the web page in a headless browser"
bash scripts/build-web.sh
# The native program of the first stage is the reference for every picture the page ends on.
/usr/bin/python3 tests/web/page_test.py build-web/site build/app/ravenmoor tests/recordings 2>&1 |
  tee "$logs/web.log"
grep -Eq '^Ran [1-9][0-9]* test' "$logs/web.log" || fail_empty_stage "web page"
stage_ran_tests

echo "== unit and game tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Built by clang with libFuzzer's coverage, so the same tree also gives the fuzzers of the last
# stage: the sanitized code is compiled once.
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVENMOOR_TESTS=ON \
  -DRAVENMOOR_FUZZ=ON "${terminal_only[@]}" -DRAVENMOOR_SANITIZE=address,undefined \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"
stage_ran_tests

echo "== console tests and the game in a terminal under ThreadSanitizer"
# The console's own threads (stress tests of the picture hand-over, the host loop step and the key
# queues) and the hosted session the native hosts share, then the real program in a
# pseudo-terminal: its event loop, game thread, close-signal watch, reader mode and replay
# controls. Reports go to files, since a test may stall the terminal's output; any file left fails
# the stage. Thread leaks are not reported: the close deadline ends a stalled program with _exit
# on purpose, its game thread not joined.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo "${common_options[@]}" \
  "${terminal_only[@]}" -DRAVENMOOR_SANITIZE=thread >/dev/null
cmake --build build-tsan --target console_tests hosted_session_tests ravenmoor terminal_tests \
  -j"$jobs"
tsan_reports="$PWD/$logs/tsan-reports"
rm -rf "$tsan_reports"
mkdir -p "$tsan_reports"
export TSAN_OPTIONS="report_thread_leaks=0 log_path=$tsan_reports/report"
build-tsan/tests/console_tests | tee "$logs/tsan.log"
grep -Eq '^\[  PASSED  \] [1-9][0-9]* test' "$logs/tsan.log" || fail_empty_stage ThreadSanitizer
build-tsan/tests/hosted_session_tests | tee "$logs/tsan-session.log"
grep -Eq '^\[  PASSED  \] [1-9][0-9]* test' "$logs/tsan-session.log" ||
  fail_empty_stage ThreadSanitizer
ctest --test-dir build-tsan --output-on-failure --no-tests=error -L terminal -j"$test_jobs"
unset TSAN_OPTIONS
if compgen -G "$tsan_reports/report*" >/dev/null; then
  cat "$tsan_reports"/report*
  echo "ThreadSanitizer reported the above" >&2
  exit 1
fi
stage_ran_tests

echo "== fuzzers: a minute of random key streams and clock jumps, half a minute each of recording files and of lines read by both JSON codes"
# Every input plays a whole game on the virtual clock; the harness aborts on any broken rule and
# the sanitizers on any fault. The work corpus starts afresh from the committed seeds each run.
fuzz=build-asan/fuzz-run
rm -rf "$fuzz"
mkdir -p "$fuzz/corpus" "$fuzz/recording-corpus" "$fuzz/line-json-corpus" "$fuzz/crashes"
build-asan/tests/fuzz/game_fuzzer "$fuzz/corpus" tests/fuzz/corpus -max_total_time=60 \
  -timeout=30 -artifact_prefix="$fuzz/crashes/" -print_final_stats=1 2>&1 | tee "$logs/fuzz.log"
# Recording files: the reader on any bytes, and whatever it accepts replayed on the real game.
build-asan/tests/fuzz/recording_fuzzer "$fuzz/recording-corpus" tests/fuzz/recording_corpus \
  tests/recordings -max_total_time=30 -timeout=30 -artifact_prefix="$fuzz/crashes/" \
  -print_final_stats=1 2>&1 | tee -a "$logs/fuzz.log"
# Lines of recordings: the library's JSON reader and writer and the format's own (the page's),
# which must read and write every line alike.
# Inputs of 8 KiB at the most (the recordings cut to their first lines) keep it quick.
build-asan/tests/fuzz/line_json_fuzzer "$fuzz/line-json-corpus" tests/fuzz/line_json_corpus \
  tests/fuzz/recording_corpus tests/recordings -max_len=8192 -max_total_time=30 -timeout=30 \
  -artifact_prefix="$fuzz/crashes/" -print_final_stats=1 2>&1 | tee -a "$logs/fuzz.log"
# Every fuzzer must have run inputs: three lines of executed units, none of them zero.
[[ "$(grep -Ec '^stat::number_of_executed_units: *[1-9]' "$logs/fuzz.log")" == 3 ]] ||
  fail_empty_stage fuzzers
stage_ran_tests

echo "== the tests built for Windows (console, kit, game, web key rules, keys, fuzz seeds, the window) under wine"
# Cross-built with mingw-w64, each test program run whole as a Windows program in a wine prefix of
# its own, made afresh; ctest's count is of programs, each of which must run tests of its own.
bash scripts/test-windows.sh 2>&1 | tee "$logs/windows.log"
grep -Eq '^100% tests passed, 0 tests failed out of [1-9]' "$logs/windows.log" ||
  fail_empty_stage Windows
grep -q '^the window tests passed$' "$logs/windows.log" || fail_empty_stage "Windows window"
stage_ran_tests

# Each stage above stops the script on its first failure, so reaching here means none failed.
echo "stages: $stages_passed passed, 0 failed, in $((SECONDS / 60)) min $((SECONDS % 60)) s"
