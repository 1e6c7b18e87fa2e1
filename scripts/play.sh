#!/usr/bin/env bash
# Builds the game and starts it, after installing what building and playing need (only that, and
# only when something is missing: without root it says what to install and stops). It builds in a
# folder of its own, build-play/, so that it never shares a build with the tests.
set -euo pipefail
# What the player typed to start the game, as it works from where they stand, for the game to name
# when it tells them what to type (say, to play in the terminal when no window can open).
export RAVENMOOR_LAUNCHER="bash $(printf '%q' "$0")"
cd "$(dirname "$0")/.."
scripts/install-deps.sh --play
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVENMOOR_TESTS=OFF \
  -DRAVENMOOR_WITH_WINDOW=ON -DRAVENMOOR_WITH_TERMINAL=ON -DRAVENMOOR_WITH_RECORDINGS=ON \
  -DRAVENMOOR_WITH_PNG=ON -DRAVENMOOR_FUZZ=OFF -DRAVENMOOR_SANITIZE= >/dev/null
cmake --build build-play --target ravenmoor -j"$(nproc)"
exec build-play/app/ravenmoor "$@"
