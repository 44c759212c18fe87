#!/usr/bin/env bash
# Installs the Debian 12 packages Velkaro needs, in two sets:
#
#   ./scripts/install-deps.sh play   what building and playing the desktop game needs (what
#                                    ./scripts/play.sh installs)
#   ./scripts/install-deps.sh        that and everything else: the test suites and their tools,
#                                    the browser build (emscripten, chromium for its tests), the
#                                    package checks and the benchmarks, and the web tests' own
#                                    tooling from npm (puppeteer-core, which drives Debian's
#                                    chromium; the game takes nothing from npm)
#
# Safe to run again: it only installs what is missing. Uses sudo when not root.
set -euo pipefail

# Building the game and playing it: compiler and build tools, the libraries it links or opens
# (SDL2 with its fonts and images, SQLite, libcurl, libnotify, speech-dispatcher for speech), a
# font, the opener for links, and rsvg-convert for the icons an install carries.
play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev librsvg2-common librsvg2-bin
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev
  libfontconfig-dev fonts-dejavu-core fonts-noto-core
  libnotify4 xdg-utils
  speech-dispatcher libspeechd2
)

# Testing, and everything the other scripts build or check: formatting and clang-tidy, the test
# and benchmark libraries, the test HTTP server, the X11 tools the end-to-end runs drive the game
# with, the package checks, the browser build and its tests, the word lists the levels are
# checked against.
test_packages=(
  git clang-format clang-tidy
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev libssl-dev wamerican wbritish
  xvfb xfonts-base xdotool x11-utils imagemagick xauth sqlite3 libx11-dev python3
  dpkg-dev file desktop-file-utils appstream lintian
  emscripten esbuild chromium fonttools optipng zopfli
)

case "${1:-all}" in
  play) packages=("${play_packages[@]}") ;;
  all) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [play]" >&2; exit 2 ;;
esac
if [ "${1:-all}" = all ]; then
  # Node and npm may come from elsewhere on a developer's machine; Debian's are used only when
  # there are none.
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web tests' tooling, exactly as locked in tests/web/package-lock.json (Lighthouse for the
# page's audits and scripts/bench.sh).
if [ "${1:-all}" = all ]; then
  web_tests="$(dirname "$0")/../tests/web"
  if [ ! -d "$web_tests/node_modules/puppeteer-core" ] || [ ! -d "$web_tests/node_modules/typescript" ] ||
    [ ! -d "$web_tests/node_modules/lighthouse" ]; then
    echo "Installing the web tests' tooling (npm ci in tests/web)"
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error
  fi
fi
