#!/usr/bin/env bash
# Builds Velkaro's Debian package into dist/ (dist/velkaro_<version>_<arch>.deb) and checks it
# as CI does. A build of its own in build-package/: installed under /usr, Debian's hardening
# flags (dpkg-buildflags), warnings left as warnings, no tests or benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=${VELKARO_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build-package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELKARO_WERROR=OFF -DVELKARO_TESTS=OFF -DVELKARO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "$jobs"

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
(cd "$build" && cpack -B "$staging" >/dev/null)
mkdir -p dist
deb=$(cd "$staging" && ls velkaro_*.deb)
mv "$staging/$deb" "dist/$deb"
./tests/package/check_deb.sh "dist/$deb"
echo "The package: dist/$deb"
