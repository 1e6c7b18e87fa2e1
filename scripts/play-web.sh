#!/usr/bin/env bash
# Builds the web page (scripts/build-web.sh) and serves build-web/site/ on 127.0.0.1, printing
# the address to open; Ctrl+C stops the server. PORT picks the port (8080 unless set).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-web.sh
port="${PORT:-8080}"
echo "Play at http://127.0.0.1:${port}/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
