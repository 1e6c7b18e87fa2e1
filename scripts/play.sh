#!/usr/bin/env bash
# Builds the game and starts it, after installing what building and playing need (only that, and
# only when something is missing: without root it says what to install and stops).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVENMOOR_TESTS=OFF >/dev/null
cmake --build build --target ravenmoor -j"$(nproc)"
exec build/app/ravenmoor "$@"
