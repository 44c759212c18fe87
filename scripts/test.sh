#!/usr/bin/env bash
# Installs what is missing, checks the C++ formatting, builds Velkaro and runs the whole test
# suite: a normal build, the browser build with its tests in headless Chromium, clang-tidy over
# src/ (the root's .clang-tidy), the same native
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, and the threaded tests under
# ThreadSanitizer.
# Exits non-zero on the first failure. Ends with the seconds each step took, failed or not.
set -euo pipefail
cd "$(dirname "$0")/.."

step_names=() step_starts=()
step() { step_names+=("$*"); step_starts+=("$(date +%s)"); printf '\n==== %s ====\n' "$*"; }
timings() {
  local i n=${#step_names[@]} now end
  now=$(date +%s)
  [ "$n" -gt 0 ] || return 0
  printf '\n%-56s %7s\n' "step" "seconds"
  for ((i = 0; i < n; i++)); do
    end=$now
    [ $((i + 1)) -lt "$n" ] && end=${step_starts[i + 1]}
    printf '%-56s %7d\n' "${step_names[i]}" $((end - step_starts[i]))
  done
  printf '%-56s %7d\n' "total" $((now - step_starts[0]))
}
trap timings EXIT

step "install what is missing"
./scripts/install-deps.sh

jobs=${VELKARO_JOBS:-$(nproc 2>/dev/null || echo 2)}  # VELKARO_JOBS caps it on a shared machine
export CTEST_OUTPUT_ON_FAILURE=1

step "format"
./scripts/check-format.sh

step "build"
# Tests and benchmarks on, whatever an earlier play build left in the cache (scripts/play.sh).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARO_WERROR=ON -DVELKARO_TESTS=ON -DVELKARO_BENCH=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build -j "$jobs"
step "tests"
ctest --test-dir build -j "$jobs" --timeout 600

step "type check of the page's script"
tests/web/node_modules/.bin/tsc -p src/platform/web/page/tsconfig.json

step "browser build (WebAssembly)"
# The players' page, as scripts/web.sh builds it: its build checks that it has no test hooks.
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVELKARO_WERROR=ON -DVELKARO_WEB_TEST_HOOKS=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build-web -j "$jobs"
step "clang-tidy over src/ (desktop and browser builds)"
./scripts/tidy.sh "$jobs" build build-web
step "browser build for the web tests (with their probe)"
emcmake cmake -S . -B build-web-tests -DCMAKE_BUILD_TYPE=Release -DVELKARO_WERROR=ON -DVELKARO_WEB_TEST_HOOKS=ON >/dev/null
cmake --build build-web-tests -j "$jobs"
if command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1; then
  step "web tests in headless Chromium"
  VELKARO_WEB_BUILD="$PWD/build-web-tests" node --test tests/web/*.test.js
else
  step "web tests skipped: no chromium on PATH (scripts/install-deps.sh installs it)"
fi

step "build with AddressSanitizer and UndefinedBehaviorSanitizer"
# Only the test suites: every other test (e2e, package, layers, bench) is labelled no-sanitizer,
# so the binaries only those run are not built here.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELKARO_SANITIZE=ON -DVELKARO_BENCH=OFF -DVELKARO_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs" --target velkaro_test_suites
step "tests under ASan and UBSan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --timeout 900 -LE no-sanitizer

step "build with ThreadSanitizer"
# The tests whose code crosses threads: the engine's queue and workers, the desktop services,
# cross-promotion (its download worker, the banner's decode), the overlays (the house-ad
# client's loading thread), and the game tests whose scripted ad client raises its callbacks
# from another thread. None needs SDL, so the SDL front end is not built.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DVELKARO_TSAN=ON -DVELKARO_DESKTOP=OFF -DVELKARO_BENCH=OFF -DVELKARO_WERROR=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target engine_tests desktop_services_tests promo_tests overlay_tests game_threaded_tests
step "threaded tests under TSan"
tsan() { TSAN_OPTIONS=halt_on_error=1 "./build-tsan/tests/$1" --gtest_brief=1 "${@:2}"; }
for suite in engine_tests desktop_services_tests promo_tests overlays/overlay_tests game_threaded_tests; do tsan "$suite"; done

step "all tests passed"
