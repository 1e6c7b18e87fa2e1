#!/usr/bin/env bash
# Builds the game and the benchmark's programs, then prints the benchmark's figures: the cost of
# one command-input pass (headless), and the real game against a plain SDL2 program in a window
# under a private Xvfb, the game in a terminal (bytes written, CPU), and the web page when it is
# built (weight, navigation, CPU in headless Chromium). Takes about four minutes; the figures depend on the machine's load, so it
# is not part of the tests. Usage: bench/run.sh [--short]   (BUILD_DIR overrides build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build="${BUILD_DIR:-build-bench}"

cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRAVENMOOR_WITH_WINDOW=ON -DRAVENMOOR_WITH_TERMINAL=ON -DRAVENMOOR_WITH_RECORDINGS=ON \
  -DRAVENMOOR_WITH_PNG=ON -DRAVENMOOR_TESTS=ON -DRAVENMOOR_SANITIZE= >/dev/null
cmake --build "$build" -j"$(nproc)" --target input_pass_bench replay_bench \
  window_bench terminal_bench >/dev/null

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -r), $(nproc) cores"
"$build"/bench/input_pass_bench
echo
"$build"/bench/replay_bench tests/recordings/time_out.jsonl
echo
"$build"/bench/window_bench "$@"
echo
"$build"/bench/terminal_bench "$@"
echo
# The page is built by scripts/build-web.sh (its compiler is a separate install), so its figures
# come only when that build is there.
if [ -f build-web/site/index.html ]; then
  /usr/bin/python3 bench/web_bench.py build-web/site "$@"
else
  echo "== the web page: skipped, build-web/site is missing (bash scripts/build-web.sh builds it)"
fi
