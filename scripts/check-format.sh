#!/usr/bin/env bash
# Fails when a C++ file of ours differs from the committed .clang-format, formatted with
# Debian's clang-format (scripts/install-deps.sh installs it), and names each such file;
# `clang-format -i FILE` mends one. The files: every tracked .h and .cpp (in a tree that is not
# a git checkout, those under src/, tests/ and bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (scripts/install-deps.sh)" >&2; exit 2; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z -- '*.cpp' '*.h'; }
else
  list() { find src tests bench -name node_modules -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0; }
fi
jobs=${VELKARO_JOBS:-$(nproc 2>/dev/null || echo 2)}
differ=$(list | xargs -0 -P "$jobs" -I{} sh -c 'clang-format --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} | sort)
if [ -n "$differ" ]; then
  echo "These files differ from .clang-format (clang-format -i FILE mends one):" >&2
  echo "$differ" | sed 's/^/  /' >&2
  exit 1
fi
echo "$(list | tr -cd '\0' | wc -c) files match .clang-format"
