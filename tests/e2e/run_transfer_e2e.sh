#!/usr/bin/env bash
# End-to-end run of the transfer code on the desktop, with the real binary:
#  - the command line: --export-progress prints the data folder's code (a missing folder is a new
#    player's, and is not made); --import-progress refuses a damaged code, a mistyped one and a
#    missing one with their exit codes and leaves settings.db byte for byte as it was, refuses while
#    the game runs (its lock), and otherwise restores the progress and says what it restored;
#    neither needs a display;
#  - the game in Xvfb: Move progress from the side menu shows the code, a code typed on the keyboard
#    is refused with the reason or shows what it holds beside what is here, and Yes replaces the
#    progress, with screenshots of every page in both themes.
#
#   run_transfer_e2e.sh --game BIN --close X11_CLOSE_BIN --ping X11_PING_BIN --out DIR
set -uo pipefail

source "$(dirname "$0")/lib.sh"
export VELKARO_SELF_AD_BANNER_URL=http://127.0.0.1:9/promo  # no promotion fetch leaves the machine

# Where the scene puts things (canvas units, x from the left, y down from the top).
MENU_PLAY="540 1040" SIDE_MOVE_PROGRESS="360 1446" ENTER_A_CODE="540 1050" CHECK="760 1040"

quit_app() { "$closer" "$wid"; wait_exit 10; }
# cli NAME ARGS...: the binary with no display, on $work/NAME-data; its exit code, output and errors
cli() {
  local name="$1"; shift
  env -u DISPLAY XDG_DATA_HOME="$work/$name-data" "$game" "$@" >"$work/cli.out" 2>"$work/cli.err"
  echo $? >"$work/cli.rc"
}
rc() { cat "$work/cli.rc"; }
said() { grep -q -- "$1" "$work/cli.${2:-err}"; }
folder_sum() { md5sum <"$work/$1-data/velkaro/settings.db"; }
make_folder() {  # make_folder NAME "('key', value), ...": a data folder with these settings
  mkdir -p "$work/$1-data/velkaro"
  sqlite3 "$work/$1-data/velkaro/settings.db" \
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL); INSERT INTO settings VALUES $2;"
}
Code='^[2-9A-HJKMNP-Z]{5}(-[2-9A-HJKMNP-Z]{5}){3}$'

# ---- the command line ------------------------------------------------------------------------------
cli fresh --export-progress
check "--export-progress on a folder that does not exist exits 0" equals "$(rc)" 0
check "and prints a new player's code" grep -Eq "$Code" "$work/cli.out"
check "and makes no folder" test ! -e "$work/fresh-data/velkaro"

make_folder desk "('currentLevel', 37), ('coins', 120), ('selectedLanguage', 2), ('themeMode', 1),
  ('isSoundOn', 0), ('revealedPos', '3 0 4'), ('hintTakenForLevel', 37), ('bonusGivenOnLevel', 25),
  ('lastGiftTime', '05-03-2026 14:07:09'), ('claimedDailyGifts', 4), ('levelNotificationId', 777)"
cli desk --export-progress
check "--export-progress prints the data folder's code" grep -Eq "$Code" "$work/cli.out"
code=$(cat "$work/cli.out")
check "and nothing else" equals "$(wc -l <"$work/cli.out" | tr -d ' ')" 1

make_folder phone "('currentLevel', 12), ('coins', 45), ('selectedLanguage', 1), ('claimedDailyGifts', 9),
  ('levelNotificationId', 4242)"
before=$(folder_sum phone)
damaged="${code:0:7}$([ "${code:7:1}" = K ] && echo M || echo K)${code:8}"
cli phone --import-progress "$damaged"
check "a damaged code is refused with exit code 1" equals "$(rc)" 1
check "and says it is damaged" said "damaged"
cli phone --import-progress "O${code:1}"
check "a mistyped O is refused with exit code 1" equals "$(rc)" 1
check "and named" said 'There is no "O"'
cli phone --import-progress
check "no code at all is exit code 2" equals "$(rc)" 2
check "settings.db is byte for byte as it was" equals "$(folder_sum phone)" "$before"

check "the game starts on the phone's folder" start_app "$game" phone
cli phone --import-progress "$code"
check "while the game runs, --import-progress is refused with exit code 2" equals "$(rc)" 2
check "and says the game is running" said "Velkaro is running"
cli phone --export-progress
check "and so is --export-progress" equals "$(rc)" 2
quit_app
check "the game quits" equals "$?" 0
before=$(folder_sum phone)
cli phone --import-progress "$(tr 'A-Z-' 'a-z ' <<<"$code")"  # lower case, spaces: one word of the command line
check "with the game closed, the code is restored (exit code 0)" equals "$(rc)" 0
check "and what was restored is said" said "Restored level 37, 120 coins (the data folder had level 12, 45 coins)." out
check "the level, coins, spelling, theme and sound are the code's" \
  equals "$(stored currentLevel coins selectedLanguage themeMode isSoundOn)" "37/120/2/1/0"
check "the reveals, clue, milestone and gift period too" \
  equals "$(stored revealedPos hintTakenForLevel bonusGivenOnLevel lastGiftTime)" "3 0 4/37/25/05-03-2026 14:07:09"
check "the gifts' count and the reminder's id are this folder's own" \
  equals "$(stored claimedDailyGifts levelNotificationId)" "9/4242"
cli phone --export-progress
check "and the folder's code is now the desk's" equals "$(cat "$work/cli.out")" "$code"

# ---- the game: Move progress in both themes --------------------------------------------------------
check "the game starts on the desk's folder (dark)" start_app "$game" desk
tap $MENU_PLAY
hold_key Escape
tap $SIDE_MOVE_PROGRESS
check "screenshot: Move progress, dark" shot move-progress-dark
tap $ENTER_A_CODE
xdotool type --delay 40 "$damaged"; sync_app
tap $CHECK
check "screenshot: a damaged code refused, dark" shot move-progress-refused-dark
check "the refusal changed nothing" equals "$(stored currentLevel coins)" "37/120"
quit_app

make_folder laptop "('currentLevel', 12), ('coins', 45), ('selectedLanguage', 1)"
check "the game starts on another folder (light)" start_app "$game" laptop
tap $MENU_PLAY
hold_key Escape
tap $SIDE_MOVE_PROGRESS
check "screenshot: Move progress, light" shot move-progress-light
tap $ENTER_A_CODE
xdotool type --delay 40 "$code"; sync_app
check "screenshot: a code typed, light" shot move-progress-typed-light
keys Return
check "screenshot: what the code holds beside what is here, light" shot move-progress-question-light
check "nothing is replaced before Yes" equals "$(stored currentLevel coins)" "12/45"
keys Return
check "Yes replaces the progress" becomes "37/120/2/1" stored currentLevel coins selectedLanguage themeMode
check "screenshot: level 37 brought over, dark" shot move-progress-moved-dark
quit_app
check "and the game quits with exit code 0" equals "$?" 0
check "the game logged no error" bash -c "! grep -q '\[error\]' '$XDG_DATA_HOME/velkaro/velkaro.log'"

finish
