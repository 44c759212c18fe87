#!/usr/bin/env bash
# End-to-end run of the game as the .deb installs it: the package unpacked into a root of its
# own, the game started from there in Xvfb with a fresh home and empty XDG folders. It must find
# its pictures inside that root, draw its first frame, carry the window class the desktop entry
# names, and quit in order on SIGTERM. The same binary copied away from its pictures must say
# where it looked and exit.
#
#   run_deb_e2e.sh --deb PACKAGE.deb --ping X11_PING_BIN --out DIR
set -uo pipefail

source "$(dirname "$0")/lib.sh"

root="$work/root"
dpkg-deb -x "$deb" "$root" || { echo "e2e: $deb cannot be unpacked"; exit 1; }
game="$root/usr/games/velkaro"
desktop=$(find "$root/usr/share/applications" -name '*.desktop' | head -n1)

# A home and XDG folders with nothing in them: no cache, no settings, no fonts remembered.
export HOME="$work/home"
for d in XDG_CONFIG_HOME:config XDG_CACHE_HOME:cache XDG_STATE_HOME:state; do
  export "${d%%:*}=$HOME/.${d#*:}"
done
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
unset XDG_DATA_DIRS XDG_CONFIG_DIRS
export VELKARO_SELF_AD_BANNER_URL="http://127.0.0.1:9/promo"  # a closed port: the run stays on this machine

# ---- from the unpacked package --------------------------------------------------------------
check "the packaged game opens its window" start_app "$game" deb
[ -n "$wid" ] || { echo "e2e: no window; stopping"; cat "$work/deb.err"; exit 1; }
check "it takes its pictures from the unpacked root" grep -qx "\[info\] Pictures from $root/usr/share/velkaro" "$work/deb.err"
play_in_accent() { [ "$(pixel 540 1040)" = "srgb(204,66,20)" ]; }
first_frame() {  # until the menu's Play button shows in the accent colour, then its screenshot
  until_true 30 play_in_accent || { echo "     the Play button's pixel is $(pixel 540 1040)"; return 1; }
  shot deb-first-frame
}
check "the first frame shows the menu, its Play button in the accent colour" first_frame
check "every picture and font was found (no error logged)" test "$(grep -c '^\[error\]' "$work/deb.err")" -eq 0
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
check "the window's class (name and class) is the desktop entry's StartupWMClass" \
  equals "$(xprop -id "$wid" WM_CLASS | sed 's/.*= //')" "\"$wm_class\", \"$wm_class\""
check "the data folder is made under the empty XDG_DATA_HOME" test -f "$XDG_DATA_HOME/velkaro/settings.db"
kill -TERM "$app_pid"
wait_exit 10
check "SIGTERM quits in order" equals "$?" 0

# ---- the binary away from its pictures -------------------------------------------------------
mkdir -p "$work/moved/games"
cp "$game" "$work/moved/games/velkaro"
XDG_DATA_HOME="$work/moved-data" "$work/moved/games/velkaro" >"$work/moved.out" 2>"$work/moved.err"
code=$?
check "without its pictures the game exits with an error" test "$code" -ne 0
check "and says which folder it looked in" grep -q "pictures are missing: looked in $work/moved/share/velkaro" "$work/moved.err"
check "it opened no window" equals "$(xdotool search --name '^Velkaro$' 2>/dev/null | wc -l)" 0

finish
