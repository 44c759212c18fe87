#!/usr/bin/env bash
# Checks the .deb as a Debian user and a software centre would meet it: the files in their
# GNU places, the desktop entry and the AppStream entry valid and pointing at each other, the
# icons at their sizes, one version everywhere, every shared library the binary links named in
# Depends (from dpkg-shlibdeps) with a font, the libraries loaded at first use recommended,
# and lintian with neither errors nor warnings. The copyright file gives the game's licence and
# that of every font the web page may carry (the licences in FONT_LICENCES, beside the fonts
# in the page), word for word.
#
#   check_deb.sh PACKAGE.deb FONT_LICENCES
set -uo pipefail
deb="$1"
font_licences="$2"
for tool in dpkg-deb dpkg-architecture desktop-file-validate appstreamcli lintian readelf identify python3; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
[ -f "$deb" ] || { echo "package: no file $deb" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root" || exit 1

passed=0 failed=0
check() {  # check "what" command...
  local what="$1"; shift
  if "$@" >"$work/out" 2>&1; then
    passed=$((passed + 1)); echo "ok   $what"
  else
    failed=$((failed + 1)); echo "FAIL $what"; sed 's/^/     /' "$work/out"
  fi
}
equals() { [ "$1" = "$2" ] || { echo "expected '$2', got '$1'"; return 1; }; }
field() { dpkg-deb -f "$deb" "$1"; }
has_item() {  # has_item "a, b | c, d" NAME: NAME is one of the list's packages
  tr ',|' '\n\n' <<<"$1" | sed 's/(.*)//; s/ //g' | grep -qx "$2" || { echo "'$2' is not in '$1'"; return 1; }
}
png_size() { identify -format '%wx%h' "$1"; }

# ---- the files in their places -------------------------------------------------------------
game="$root/usr/games/velkaro"
check "the binary is usr/games/velkaro" test -x "$game"
check "the pictures are in usr/share/velkaro" test -f "$root/usr/share/velkaro/pictures/app_icon.svg"
check "the man page is in section 6, compressed" test -f "$root/usr/share/man/man6/velkaro.6.gz"
check "the copyright file is in usr/share/doc/velkaro" test -f "$root/usr/share/doc/velkaro/copyright"
desktop=$(find "$root/usr/share/applications" -name '*.desktop' 2>/dev/null)
metainfo=$(find "$root/usr/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
check "one desktop entry" equals "$(wc -l <<<"$desktop")" 1
check "one AppStream entry" equals "$(wc -l <<<"$metainfo")" 1
id=$(basename "$desktop" .desktop)
key() { sed -n "s/^$1=//p" "$desktop"; }

# ---- the desktop entry and the AppStream entry ---------------------------------------------
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
check "appstreamcli accepts the AppStream entry" appstreamcli validate --no-net --pedantic "$metainfo"
check "the AppStream entry is named after the desktop entry" equals "$(basename "$metainfo" .metainfo.xml)" "$id"
check "the AppStream entry launches the desktop entry" grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
check "the window class is the desktop entry's id" equals "$(key StartupWMClass)" "$id"
check "the desktop entry runs the packaged binary" equals "$(key Exec)" "velkaro"
check "the desktop entry's icon is the packaged one" equals "$(key Icon)" "$id"
check "the scalable icon" test -f "$root/usr/share/icons/hicolor/scalable/apps/$id.svg"
for size in 48 64 128 256 512; do
  check "the ${size} px icon is ${size} x ${size}" \
    equals "$(png_size "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")" "${size}x${size}"
done

# ---- the licences --------------------------------------------------------------------------
copyright="$root/usr/share/doc/velkaro/copyright"
copyright_check() { python3 "$(dirname "$0")/check_copyright.py" "$@"; }
check "the copyright file gives the whole game under GPL-3+" copyright_check game "$copyright"
check "the AppStream entry's licence is the game's" \
  grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo"
check "the web page carries at least one font licence" compgen -G "$font_licences/*.txt"
for licence in "$font_licences"/*.txt; do
  check "the copyright file gives the licence the page carries as fonts/$(basename "$licence")" \
    copyright_check font "$copyright" "$licence"
done

# ---- one version everywhere ----------------------------------------------------------------
version=$(field Version)
check "the AppStream release is the package's version" grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo"
check "the changelog's latest entry is the package's version" \
  equals "$(zcat "$root/usr/share/doc/velkaro/changelog.gz" | head -n1 | sed 's/^velkaro (\([^)]*\)).*/\1/')" "$version"

# ---- dependencies --------------------------------------------------------------------------
depends=$(field Depends) recommends=$(field Recommends)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
while read -r soname; do
  owner=$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | grep -v '^diversion' | head -n1 | cut -d: -f1)
  check "Depends names $owner, which holds the linked $soname" has_item "$depends" "$owner"
done < <(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
check "Depends names a font the game draws with" has_item "$depends" fonts-noto-core
check "Depends offers DejaVu in place of Noto" has_item "$depends" fonts-dejavu-core
for pkg in libcurl4 libnotify4 xdg-utils libspeechd2; do
  check "Recommends $pkg" has_item "$recommends" "$pkg"
done

# ---- lintian -------------------------------------------------------------------------------
check "lintian finds neither errors nor warnings" lintian --fail-on error,warning "$deb"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
