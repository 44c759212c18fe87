#!/usr/bin/env bash
# End-to-end run of the game as a Linux program, in an Xvfb of its own: its command line
# (--help, --version, a slip) opens no window and touches no data folder; with no display it
# says so and exits at once; a start that cannot go on shows its message box, and SIGTERM or a
# kill ends the box with the program; a second start brings the running window to the front
# and exits 0; the window carries the game's icon; a close on a level quits in order. Nothing
# here times the program: what must be quick is waited for with a deadline and then checked
# (bench/ measures how quick).
#
#   run_linux_e2e.sh --game BIN --demo DEMO_BIN --close X11_CLOSE_BIN --ping X11_PING_BIN --out DIR
set -uo pipefail

source "$(dirname "$0")/lib.sh"
for tool in xwininfo xprop pgrep; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
export VELKARO_SELF_AD_BANNER_URL="http://127.0.0.1:9/velkaro-promo"  # a closed port: the fetch fails at once, offline

empty() { [ -z "$(ls -A "$1" 2>/dev/null)" ]; }
first_line_has() { head -n1 "$1" | grep -q -- "$2"; }
one_line_with() { [ "$(wc -l <"$1")" -eq 1 ] && grep -q -- "$2" "$1"; }
run_env=()
run() {  # run NAME ARGS...: the game in the foreground, with $run_env and an empty data home; its status in $status
  local name="$1"; shift
  mkdir -p "$work/$name-home"
  env "${run_env[@]}" XDG_DATA_HOME="$work/$name-home" timeout 20 "$game" "$@" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
}

# ---- the command line ------------------------------------------------------------------------
# Without a display at all: none of these needs one, and none makes the data folder.
run_env=(-u DISPLAY -u WAYLAND_DISPLAY)
run help --help
check "--help exits 0" equals "$status" 0
check "--help prints the usage on standard output" first_line_has "$work/help.out" "^Usage: velkaro"
for said in --deliver-notice --data-folder --promotion-helper DISPLAY XDG_DATA_HOME VELKARO_SELF_AD_BANNER_URL \
  "Exit status" "$work/help-home/velkaro"; do
  check "--help tells of $said" grep -q -- "$said" "$work/help.out"
done
check "--help touches no data folder" empty "$work/help-home"
run short -h
same_but_home() { [ "$(sed "s/short-home/help-home/" "$work/short.out")" = "$(cat "$work/help.out")" ]; }
check "-h is --help" same_but_home
run version --version
check "--version exits 0" equals "$status" 0
check "--version prints the name and version" grep -Eqx "Velkaro [0-9]+\.[0-9]+\.[0-9]+" "$work/version.out"
for slip in --bogus stray --data-folder; do
  run "slip$slip" "$slip"
  check "$slip exits 2" equals "$status" 2
  check "$slip says why in one line that points to --help" one_line_with "$work/slip$slip.err" "velkaro --help"
  check "$slip prints nothing on standard output" test ! -s "$work/slip$slip.out"
  check "$slip touches no data folder" empty "$work/slip$slip-home"
done

# ---- no display --------------------------------------------------------------------------------
run_env=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
run nodisplay
check "with no display the game exits 1 at once" equals "$status" 1
check "and names the missing display" grep -q "DISPLAY" "$work/nodisplay.err"
check "and touches no data folder" empty "$work/nodisplay-home"
# A display named, with no server behind it (a number no X server of this machine has).
unused=$((7000 + $$ % 1000))
while [ -e "/tmp/.X11-unix/X$unused" ]; do unused=$((unused + 1)); done
run_env=(-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$unused")
run deaddisplay
check "with a display nobody serves the game exits 1" equals "$status" 1
check "and names that display" grep -q "DISPLAY=:$unused" "$work/deaddisplay.err"
check "and touches no data folder" empty "$work/deaddisplay-home"
run_env=()

# ---- a start that cannot go on: its box, and the signals ---------------------------------------
# The data folder's path is a file: nothing can be read or made, so the start is refused with a
# box (a player who started from a menu sees no terminal).
box_window() { box=$(xwininfo -root -children 2>/dev/null | awk '/"Velkaro cannot start"/ {print $1; exit}'); [ -n "$box" ]; }
no_box_window() { ! box_window; }
box_group_gone() { ! pgrep -g "$1" >/dev/null 2>&1; }
refused_start() {  # refused_start NAME: the game started on a data folder path that is a file; sets $app_pid, $box
  mkdir -p "$work/$1-home"
  : >"$work/$1-home/velkaro"
  XDG_DATA_HOME="$work/$1-home" "$game" >"$work/$1.out" 2>"$work/$1.err" &
  app_pid=$!
  started+=("$app_pid")
  box=""
  until_true 30 box_window
}
check "a refused start shows its message box" refused_start term
box_pid=$(pgrep -P "$app_pid" | head -n1)
if [ -n "$box" ]; then
  box_drawn() { [ "$(timeout 20 import -window "$box" miff:- 2>/dev/null | identify -format %k - 2>/dev/null)" -gt 1 ]; }
  until_true 20 box_drawn
  check "screenshot of the message box" timeout 20 import -window "$box" "$out/refused-start-box.png"
fi
check "the box is a process of its own" test -n "$box_pid"
kill -TERM "$app_pid"
wait_exit 10
code=$?
check "SIGTERM during the box ends the game, by that signal" equals "$code" 143
check "and the box's window with it" until_true 10 no_box_window
[ -n "$box_pid" ] && check "and every process of the box" until_true 10 box_group_gone "$box_pid"
check "and it said why on standard error" grep -q "cannot be made" "$work/term.err"

check "a refused start shows its box again" refused_start kill
box_pid=$(pgrep -P "$app_pid" | head -n1)
kill -KILL "$app_pid"
wait_exit 10
check "the game killed outright leaves no box behind" until_true 10 no_box_window
[ -n "$box_pid" ] && check "nor any process of it" until_true 10 box_group_gone "$box_pid"

check "a refused start shows its box once more" refused_start int
kill -INT "$app_pid"
wait_exit 10
code=$?
check "SIGINT during the box ends the game, by that signal" equals "$code" 130
check "and the box's window with it" until_true 10 no_box_window

# ---- a second start ----------------------------------------------------------------------------
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(printf '%d' "$1")" ]; }
on_top() {  # on_top WID: the topmost of the mapped windows of this display (no window manager here)
  local top
  top=$(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ && /\(/ {print $1; exit}')
  [ "$(printf '%d' "$top")" = "$(printf '%d' "$1")" ]
}
check "the game starts" start_app "$game" first
[ -n "$wid" ] || { echo "e2e: no window; stopping"; cat "$work/first.err"; finish; }
first_pid=$app_pid first_wid=$wid first_home=$XDG_DATA_HOME
icon_drawn() {  # 128 x 128 words after the size, most of them not transparent
  local words
  words=$(xprop -id "$1" -notype 32c _NET_WM_ICON 2>/dev/null)
  [[ "$words" == "_NET_WM_ICON = 128, 128, "* ]] &&
    [ "$(tr ',' '\n' <<<"${words#*= }" | awk 'NR > 2 && $1 != 0' | wc -l)" -gt 8000 ]
}
check "the window carries the game's icon" until_true 10 icon_drawn "$wid"
# Another window covers it and takes the focus: the demo, on a data folder of its own.
# (Found by its process: both windows are titled Velkaro.)
XDG_DATA_HOME="$work/cover-home" "$demo" >"$work/cover.out" 2>"$work/cover.err" &
cover_pid=$!
started+=("$cover_pid")
cover_wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$cover_pid" 2>/dev/null | head -n1)
check "another window opens over it" test -n "$cover_wid"
xdotool windowraise "$cover_wid"
xdotool windowfocus --sync "$cover_wid" 2>/dev/null || xdotool windowfocus "$cover_wid"
check "which has the focus" focused "$cover_wid"
check "and is on top" on_top "$cover_wid"
XDG_DATA_HOME="$first_home" timeout 20 "$game" >"$work/second.out" 2>"$work/second.err"
second=$?
check "a second start on the same data folder exits 0" equals "$second" 0
check "and says it brought the running window to the front" grep -q "brought its window to the front" "$work/second.err"
check "the running window has the focus" until_true 10 focused "$first_wid"
check "and is on top" until_true 10 on_top "$first_wid"
check "no message box was shown" no_box_window
check "the running copy plays on" kill -0 "$first_pid"
check "it logged the request" grep -q "brought to the front" "$first_home/velkaro/velkaro.log"
wid=$first_wid app_pid=$first_pid
check "screenshot: the running window, in front" shot raised-window

# A close on a level (which has timed checks due) quits in order.
xdotool key --window "$wid" Return  # Play
sync_app
"$closer" "$wid"
wait_exit 10
code=$?
check "closing the window on a level quits with exit code 0" equals "$code" 0
check "the log says it quit in order" grep -q "Quit in order" "$first_home/velkaro/velkaro.log"
check "the socket for later starts is gone with it" test ! -e "$first_home/velkaro/velkaro.sock"
kill "$cover_pid" 2>/dev/null

finish
