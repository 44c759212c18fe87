#!/usr/bin/env bash
# Installs every Debian 12 package that building, playing and testing Velkaro needs.
# Safe to run again: it only installs what is missing. Uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev librsvg2-common
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev
  libfontconfig-dev fonts-dejavu-core fonts-noto-core
  libnotify4 xdg-utils
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev libssl-dev
  xvfb xfonts-base xdotool x11-utils imagemagick xauth sqlite3 libx11-dev python3
  dpkg-dev file librsvg2-bin desktop-file-utils appstream lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
