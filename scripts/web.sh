#!/usr/bin/env bash
# Builds Velkaro for the browser into build-web/, whose page/ folder is the whole page and nothing
# else (index.html with everything it loads beside it, and a gzip copy of each file worth
# compressing), and serves that folder at http://127.0.0.1:8080/ with scripts/web_server.py
# (Python's http.server, sending those gzip copies); installs what is missing first (Debian's
# emscripten, chromium and fonts; npm only for the test tooling).
#   ./scripts/web.sh               build and serve (Ctrl+C stops)
#   ./scripts/web.sh --build-only  build only
#   VELKARO_WEB_PORT=8123 ./scripts/web.sh   another port
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=${VELKARO_JOBS:-$(nproc 2>/dev/null || echo 2)}
# A plain build: warnings are errors only in the test command (scripts/test.sh).
werror=${VELKARO_WERROR:-OFF}
# The players' page: never the web tests' hooks (scripts/test.sh builds those in build-web-tests/).
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVELKARO_WERROR="$werror" -DVELKARO_WEB_TEST_HOOKS=OFF >/dev/null
cmake --build build-web -j "$jobs"

if [ "${1:-}" = "--build-only" ]; then
  exit 0
fi
port=${VELKARO_WEB_PORT:-8080}
echo "Velkaro is at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 scripts/web_server.py --port "$port" --bind 127.0.0.1 --directory build-web/page
