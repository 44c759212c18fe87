#!/usr/bin/env bash
# clang-tidy over every translation unit of src/ in the given builds' compile databases (the
# checks and the naming rule are the root's .clang-tidy), JOBS at a time. A file in two builds
# is read once, in the first. A browser build's units are read with the flags em++ gives clang
# (its target and sysroot). Exits non-zero when any check finds something.
#
#   scripts/tidy.sh JOBS BUILD_DIR...      e.g. scripts/tidy.sh 4 build build-web
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$1
shift
units=$(mktemp)
trap 'rm -f "$units"' EXIT
python3 - "$PWD" "$@" >"$units" <<'PY'
import json, os, sys
root, builds = sys.argv[1], sys.argv[2:]
seen = set()
for build in builds:
    db = os.path.join(root, build, "compile_commands.json")
    if not os.path.exists(db):
        sys.exit(f"tidy: {db} is missing (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)")
    web = any("em++" in (e.get("command") or " ".join(e.get("arguments", []))) for e in json.load(open(db))[:1])
    for e in json.load(open(db)):
        path = os.path.normpath(os.path.join(e["directory"], e["file"]))
        if not path.startswith(os.path.join(root, "src") + os.sep) or path in seen:
            continue
        seen.add(path)
        print(build, "web" if web else "native", path)
PY
web_flags=$(command -v em++ >/dev/null 2>&1 && em++ --cflags || true)
export web_flags
tidy_one() {
  local build=$1 kind=$2 file=$3 extra=()
  if [ "$kind" = web ]; then
    for flag in $web_flags; do extra+=("--extra-arg=$flag"); done
  fi
  # Compiler warnings are the build's (-Werror there); only the checks speak here.
  clang-tidy -p "$build" --quiet --extra-arg=-Wno-everything "${extra[@]}" "$file" 2>/dev/null
}
export -f tidy_one
echo "clang-tidy: $(wc -l <"$units") files, $jobs at a time"
tr '\n' ' ' <"$units" | xargs -n3 -P "$jobs" bash -c 'tidy_one "$@"' _
