#!/usr/bin/env bash
# Builds the game as a web page into build-web/ and leaves the site in build-web/site/:
# index.html with the files it loads (copy the folder to any static web host or subfolder), and
# ravenmoor.html, the whole game in one file that plays when opened from disk. Installs the web
# compiler first when it is missing (as root only then).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --web
# The web compiler runs on node; a node that is not Debian's does not see Debian's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DRAVENMOOR_TESTS=OFF \
  -DRAVENMOOR_WITH_WINDOW=OFF -DRAVENMOOR_WITH_TERMINAL=OFF -DRAVENMOOR_WITH_PNG=OFF \
  -DRAVENMOOR_WITH_RECORDINGS=ON >/dev/null
cmake --build build-web --target web_site -j"${RAVENMOOR_JOBS:-2}"
echo "The page: build-web/site/index.html (serve the folder); one file: build-web/site/ravenmoor.html"
