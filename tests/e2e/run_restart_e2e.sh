#!/usr/bin/env bash
# End-to-end run of what a restart must keep and what it must not repeat, with the real binary
# in Xvfb: three new players, each from an empty data folder through the spelling choice and the
# tutorial to level 1, get three different level reminders (every run seeds its own numbers);
# then a player answers level 15 (a fifth level: 5 coins), the game is killed with SIGKILL before
# the next-level button, and the next start shows the level answered: the word typed again pays
# nothing, and Enter moves on to level 16 with the bonus paid once.
#
#   run_restart_e2e.sh --game BIN --close X11_CLOSE_BIN --ping X11_PING_BIN --out DIR
set -uo pipefail

source "$(dirname "$0")/lib.sh"

# Where the scene puts things (canvas units, x from the left, y down from the top).
MENU_PLAY="540 1040" LANG_AMERICAN="290 1040" TUTORIAL_NEXT="540 1765"

answer_of() {  # answer_of LEVEL: its word, from the game's own level table
  sed -nE "s/^ *\{\"([A-Z]+)\".*\/\/ *$1 *$/\1/p" "$(dirname "$0")/../../src/levels/LevelTable.cpp"
}
type_word() { keys $(tr 'A-Z' 'a-z' <<<"$1" | sed 's/./& /g'); }  # one key per letter
quit_app() { "$closer" "$wid"; wait_exit 10; }
window_gone() { ! xdotool search --onlyvisible --name '^Velkaro$' >/dev/null 2>&1; }

# ---- three new players ---------------------------------------------------------------------------
ids=()
for player in first second third; do
  check "the $player new player's game starts" start_app "$game" "$player"
  tap $MENU_PLAY
  tap $LANG_AMERICAN
  tap $TUTORIAL_NEXT
  tap $TUTORIAL_NEXT
  check "level 1 is shown to the $player player and its reminder scheduled" \
    until_true 20 test -n "$(setting levelNotificationId)"
  ids+=("$(setting levelNotificationId)")
  quit_app
  check "and the game quits with exit code 0" equals "$?" "0"
done
check "three new players, three different reminder ids (${ids[*]})" \
  equals "$(printf '%s\n' "${ids[@]}" | sort -u | wc -l)" "3"
check "each reminder's timer is asked for under its own id" \
  equals "$(grep -c -- '^--unit=velkaro-notice-' "$work/systemd/calls" | tr -d ' ')" "3"

# ---- level 15 answered, then kill -9 -------------------------------------------------------------
word=$(answer_of 15)
check "level 15's word is in the level table" test -n "$word"
mkdir -p "$work/killed-data/velkaro"
sqlite3 "$work/killed-data/velkaro/settings.db" \
  "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
   INSERT INTO settings VALUES('currentLevel', 15), ('selectedLanguage', 1), ('coins', 30);"
check "the game starts on level 15" start_app "$game" killed
tap $MENU_PLAY
settle
type_word "$word"
check "the answer pays the fifth level's 5 coins" becomes 35 setting coins
check "and the level is stored answered in the same save" equals "$(setting levelFinished)" "15 answered"
check "screenshot: level 15 answered" shot restart-answered-before-kill
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
check "the game is killed with SIGKILL before the next-level button" until_true 10 window_gone

check "the game starts again after the kill" start_app "$game" killed
tap $MENU_PLAY
check "screenshot: level 15 still answered after the kill" shot restart-answered-after-kill
type_word "$word"
check "typing the word again pays nothing" equals "$(setting coins)" "35"
keys Return
check "Enter moves on to level 16" becomes 16 setting currentLevel
check "the bonus was paid once" equals "$(setting coins)" "35"
check "level 16 is played: nothing is finished" equals "$(setting levelFinished)" ""
check "screenshot: level 16" shot restart-next-level
quit_app
check "and the game quits with exit code 0" equals "$?" "0"
check "the game logged no error" bash -c "! grep -q '\[error\]' '$XDG_DATA_HOME/velkaro/velkaro.log'"

finish
