#!/usr/bin/env bash
# Remakes the recordings in tests/recordings with the real binary: each game is played in a real
# window on its own Xvfb, recorded with --record, replayed headless and checked against the live
# window (one, closed while its ending is drawn, is played headless on the virtual clock instead);
# each recording's outcome (exit status and final page 0 digest) is written beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The same build, with the same options, as the tests' first stage.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVENMOOR_TESTS=ON \
  -DRAVENMOOR_WITH_WINDOW=ON -DRAVENMOOR_WITH_TERMINAL=ON -DRAVENMOOR_WITH_RECORDINGS=ON \
  -DRAVENMOOR_WITH_PNG=ON -DRAVENMOOR_FUZZ=OFF -DRAVENMOOR_SANITIZE= >/dev/null
cmake --build build --target recording_maker -j"$(nproc)"
# The recordings are remade on purpose: each game replaces the file it records into.
RAVENMOOR_RECORD_OPTIONS=--overwrite build/tests/e2e/recording_maker "$@"
echo "recordings in tests/recordings:"
ls -l tests/recordings
