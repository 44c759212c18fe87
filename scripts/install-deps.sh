#!/usr/bin/env bash
# Installs every Debian 12 package that building, playing and testing Velkaro needs, for the
# desktop and for the browser (emscripten; chromium for the web tests), and the web tests' own
# tooling from npm (puppeteer-core, which drives Debian's chromium; the game takes nothing from
# npm). Safe to run again: it only installs what is missing. Uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev librsvg2-common
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev
  libfontconfig-dev fonts-dejavu-core fonts-noto-core
  libnotify4 xdg-utils
  speech-dispatcher libspeechd2
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev libssl-dev wamerican wbritish
  xvfb xfonts-base xdotool x11-utils imagemagick xauth sqlite3 libx11-dev python3
  dpkg-dev file librsvg2-bin desktop-file-utils appstream lintian
  emscripten esbuild chromium fonttools optipng zopfli
)
# Node and npm may come from elsewhere on a developer's machine; Debian's are used only when
# there are none.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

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

# The web tests' tooling, exactly as locked in tests/web/package-lock.json.
web_tests="$(dirname "$0")/../tests/web"
if [ ! -d "$web_tests/node_modules/puppeteer-core" ] || [ ! -d "$web_tests/node_modules/typescript" ]; then
  echo "Installing the web tests' tooling (npm ci in tests/web)"
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error
fi
