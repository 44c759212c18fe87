#!/usr/bin/env bash
# Installs what building and playing need (no test tools), builds Velkaro and starts the game.
# Arguments go to the game (velkaro --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh play
jobs=$(nproc 2>/dev/null || echo 2)
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >/dev/null  # as it was set up (by the test command, say), tests and all
else
  # A first build for playing: no test suites or benchmarks, whose libraries are test packages.
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARO_TESTS=OFF -DVELKARO_BENCH=OFF >/dev/null
fi
cmake --build build -j "$jobs" --target velkaro
exec ./build/src/platform/desktop/velkaro "$@"
