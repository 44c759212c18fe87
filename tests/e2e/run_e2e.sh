#!/usr/bin/env bash
# End-to-end run of the desktop front end: starts its own Xvfb (no display or sound card is
# needed, root is fine), runs the binaries with SDL's X11 driver, sends real clicks and key
# presses with xdotool, closes the window as a window manager would, and checks the exit code,
# the stored settings and the log. Screenshots go to --out as PNG files.
#
#   run_e2e.sh --demo BIN --game BIN_OR_EMPTY --close X11_CLOSE_BIN --ping X11_PING_BIN --promo PROMO_SERVER_BIN --out DIR
set -uo pipefail

source "$(dirname "$0")/lib.sh"

# ---- the demo: taps, keys, the share sheet, the dissolve, a window close ---------------------
# Canvas centres of the demo's buttons (see DemoScene.cpp: the canvas centre is 540, 960).
TAP_X=540 TAP_Y=1020 SHARE_X=310 SHARE_Y=730 GIFT_X=770 GIFT_Y=730
COPY_X=330 COPY_Y=670 CLOSE_X=750 CLOSE_Y=670
GIFT_PICTURE="600 460 140"
moving="210 460 75"  # the spinner turns for ever; screenshots settle without it

check "the demo opens a window titled Velkaro" start_app "$demo" demo
[ -n "$wid" ] || { echo "e2e: no window; stopping"; cat "$work/demo.err"; exit 1; }
check "the window is portrait" test "$win_h" -gt "$win_w"
check "screenshot of the first screen" shot demo-start
press_and_leave $TAP_X $TAP_Y 540 1500
check "a press that leaves the button does nothing" equals "$(setting e2eTaps)" ""
click $TAP_X $TAP_Y
click $TAP_X $TAP_Y
check "two taps reach the button" becomes 2 setting e2eTaps
keys v e l k shift+a x BackSpace
check "letter keys arrive as upper-case names whatever the shift state" becomes VELKA setting e2eTyped
keys Escape
check "Escape reaches the GUI hook" becomes Escape setting e2eLastKey
check "screenshot after typing" shot demo-typed
gift_sum() { region_sum $GIFT_PICTURE; }
gift_before=$(gift_sum)
click $GIFT_X $GIFT_Y
gift_changed() { [ "$(gift_sum)" != "$gift_before" ]; }
check "the gift picture starts to dissolve" until_true 20 gift_changed
check "screenshot during the dissolve" shot_now demo-dissolve
click $SHARE_X $SHARE_Y
check "screenshot of the share sheet" shot demo-share-sheet
click $TAP_X $TAP_Y
check "the sheet's backdrop keeps taps off the screen beneath" equals "$(setting e2eTaps)" "2"
click $COPY_X $COPY_Y
check "screenshot after Copy" shot demo-share-copied
click $CLOSE_X $CLOSE_Y
click $TAP_X $TAP_Y
check "after Close the screen takes taps again" becomes 3 setting e2eTaps

# A wider window: the canvas keeps its shape between bars, and clicks still find their buttons.
xdotool windowsize --sync "$wid" 700 800 2>/dev/null || xdotool windowsize "$wid" 700 800
sync_app
eval "$(xdotool getwindowgeometry --shell "$wid")"
win_w=$WIDTH win_h=$HEIGHT
check "the window was resized" equals "${win_w}x${win_h}" "700x800"
check "screenshot of the letterboxed canvas" shot demo-resized
click $TAP_X $TAP_Y
check "a click on the resized canvas reaches the same button" becomes 4 setting e2eTaps

# A second copy brings the running window to the front and exits 0, with no box (the box of a
# start that cannot go on, and the signals during it, are run_linux_e2e.sh's).
XDG_DATA_HOME="$work/demo-data" timeout 30 "$demo" >"$work/second.out" 2>"$work/second.err"
second=$?
check "a second copy on the same data folder brings the first to the front and exits 0" equals "$second" "0"
check "and says so" grep -q "brought its window to the front" "$work/second.err"
check "no message box was shown" bash -c "! xwininfo -name 'Velkaro cannot start' >/dev/null 2>&1"

"$closer" "$wid"
wait_exit 10
code=$?
check "closing the window quits with exit code 0" equals "$code" "0"
check "the settings survive the quit" equals "$(setting e2eTyped)/$(setting e2eTaps)" "VELKA/4"
check "the log says it quit in order" logged demo "Quit in order"
check "no audio library chatter on the terminal" no_audio_chatter demo

# ---- SIGTERM quits in order too -------------------------------------------------------------
rm -rf "$work/demo-data"
check "the demo starts again" start_app "$demo" demo
[ -n "$wid" ] || { echo "e2e: no window; stopping"; cat "$work/demo.err"; exit 1; }
click $TAP_X $TAP_Y
kill -TERM "$app_pid"
wait_exit 10
code=$?
check "SIGTERM quits with exit code 0" equals "$code" "0"
check "what was stored before SIGTERM is kept" equals "$(setting e2eTaps)" "1"
check "the log says it quit in order after SIGTERM" logged demo "Quit in order"

# ---- the game binary itself -----------------------------------------------------------------
if [ -n "$game" ]; then
  check "a promotion folder on 127.0.0.1 for the game" start_promo_server "$promo"
  check "the game opens a window titled Velkaro" start_app "$game" game
  [ -n "$wid" ] || { echo "e2e: no window; stopping"; cat "$work/game.err"; exit 1; }
  keys a  # not Escape: on the menu, the first screen, it quits (below)
  click 540 960
  check "screenshot of the game's first screen" shot game-start
  "$closer" "$wid"
  wait_exit 10
  code=$?
  check "the game quits with exit code 0 when its window is closed" equals "$code" "0"
  check "the game's settings file is a sound database" \
    equals "$(sqlite3 "$XDG_DATA_HOME/velkaro/settings.db" 'PRAGMA integrity_check' 2>&1)" "ok"
  check "the game logs no error" bash -c "! grep -q '\[error\]' '$XDG_DATA_HOME/velkaro/velkaro.log'"

  # The phone's back button on the menu ends the game.
  check "the game starts again" start_app "$game" back
  [ -n "$wid" ] || { echo "e2e: no window; stopping"; cat "$work/back.err"; exit 1; }
  xdotool keydown Escape
  wait_exit 10
  code=$?
  xdotool keyup Escape
  check "holding Escape on the menu quits with exit code 0" equals "$code" "0"
  check "the log says it quit in order after Escape" logged back "Quit in order"
fi

finish
