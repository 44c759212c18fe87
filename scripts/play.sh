#!/usr/bin/env bash
# Installs what is missing, builds Velkaro and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target velkaro
exec ./build/src/platform/desktop/velkaro "$@"
