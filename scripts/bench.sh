#!/usr/bin/env bash
# Measures Velkaro and prints the table of its figures against their targets (bench/README.md
# explains the method). Installs what is missing, builds Release in build-bench/, runs the Google
# Benchmark programs (repetitions, medians), then the real binary beside the baseline window in an
# Xvfb of its own (time to first frame, peak memory, CPU still, with a spinner and on the daily gift
# screen, the time from a close or a quit signal to the exit, drawn frames), then the players' web
# page (built as ./scripts/web.sh builds it) in Debian's Chromium: Lighthouse's mobile figures,
# a first visit's own trace and the menu's decorations (bench/web_lighthouse.js).
#
#   ./scripts/bench.sh                 everything (about 8 minutes)
#   ./scripts/bench.sh --headless      the Google Benchmark programs only
#   ./scripts/bench.sh --no-web        all but the web page's figures
#   BENCH_RUNS=3 BENCH_SECONDS=10 ./scripts/bench.sh    fewer, shorter rounds of the binary
#
# The results stay in build-bench/results/: bench.json, binary.json, table.md, screenshots,
# lighthouse.json (every Lighthouse report) and web.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

headless=0
web=1
for arg in "$@"; do
  case "$arg" in
    --headless) headless=1 web=0 ;;
    --no-web) web=0 ;;
    *) echo "usage: $0 [--headless | --no-web]" >&2; exit 2 ;;
  esac
done

./scripts/install-deps.sh
jobs=${VELKARO_JOBS:-$(nproc 2>/dev/null || echo 2)}  # VELKARO_JOBS caps it on a shared machine
build=build-bench
results="$build/results"

echo "==== build (Release) ====" >&2
# The measured binary looks for its cross-promotion on a closed port of this machine: the fetch
# runs (and fails at once, as offline) without a single packet leaving the machine.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELKARO_TESTS=OFF -DVELKARO_BENCH=ON \
  -DVELKARO_SELF_AD_BANNER_URL=http://127.0.0.1:9/velkaro-promo >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
mkdir -p "$results"

echo "==== Google Benchmark programs ====" >&2
"$build/bench/velkaro_bench" --benchmark_repetitions="${BENCH_REPETITIONS:-5}" \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$results/bench.json" --benchmark_out_format=json >&2

binary_json=""
if [ "$headless" -eq 0 ]; then
  echo "==== the binary beside the baseline, in Xvfb ====" >&2
  python3 bench/measure_binary.py --game "$build/src/platform/desktop/velkaro" \
    --baseline "$build/bench/velkaro_baseline" --close "$build/bench/velkaro_bench_close" --runs "${BENCH_RUNS:-5}" --seconds "${BENCH_SECONDS:-20}" \
    --json "$results/binary.json" --shots "$results/shots" >/dev/null
  binary_json="$results/binary.json"
fi

echo "==== figures ====" >&2
python3 bench/report.py "$results/bench.json" $binary_json | tee "$results/table.md"

if [ "$web" -eq 1 ]; then
  echo "==== the web page: Lighthouse (mobile, 3 runs), a first visit's trace, the menu's decorations ====" >&2
  # The players' page, as ./scripts/web.sh builds it.
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVELKARO_WEB_TEST_HOOKS=OFF >/dev/null
  cmake --build build-web -j "$jobs" >/dev/null
  VELKARO_WEB_BUILD=build-web VELKARO_LIGHTHOUSE_JSON="$results/lighthouse.json" node bench/web_lighthouse.js | tee "$results/web.txt"
fi
