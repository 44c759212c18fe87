#!/usr/bin/env bash
# End-to-end run of the game as a new player meets it: from an empty data folder, the menu in
# both themes, Play, the spelling choice, both tutorial pages, level 1 typed with real key
# presses, the next level, the side menu, every other screen, and a window close; then a second
# run that starts past the last level and shows the ending, and a third that opens a gift that
# has waited for days. On the way back to the puzzle the assists: a clue and a skip paid with
# the house ad's sponsored card, then (two videos in a row use up the offer) a clue bought with
# coins by Enter in the dark theme (letters typed under the offer go nowhere), a letter revealed
# and the solve confirmation. The keyboard's focus ring is taken in both themes. Screenshots of
# every screen go to --out as PNG files.
#
#   run_game_e2e.sh --game BIN --close X11_CLOSE_BIN --promo PROMO_SERVER_BIN --out DIR
set -uo pipefail

game="" closer="" promo="" out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game="$2"; shift 2 ;;
    --close) closer="$2"; shift 2 ;;
    --promo) promo="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
source "$(dirname "$0")/lib.sh"

# Where the scene puts things (canvas units, x from the left, y down from the top).
MENU_THEME="240 92" MENU_PLAY="540 1040" MENU_GIFT="210 1345" MENU_SHOP="540 1345" MENU_HELP="870 1345"
MENU_COMMUNITY="912 1600" BACK="104 92"
LANG_AMERICAN="290 1040" TUTORIAL_NEXT="540 1765"
GAME_MENU="104 92" GAME_NEXT="540 1655" SIDE_RESUME="360 582" SIDE_MENU="360 726" SIDE_THEME="360 1302"
ENDING_MENU="540 1700" GIFT_BOX="540 690"
GAME_HINT="128 1016" GAME_REVEAL="334 1016" GAME_SKIP="746 1016" GAME_SOLVE="952 1016"
OFFER_CHOICE="540 1105" CONFIRM_NO="735 1330" AD_CONTINUE="540 1570"

# ---- a new player ----------------------------------------------------------------------------
check "a promotion folder on 127.0.0.1" start_promo_server "$promo"
check "the game opens its window on an empty data folder" start_app "$game" game
[ -n "$wid" ] || { echo "e2e: no window; stopping"; cat "$work/game.err"; exit 1; }
check "screenshot: the menu, light" shot menu-light
tap $MENU_THEME
check "the dark theme is stored" equals "$(setting themeMode)" "1"
check "screenshot: the menu, dark" shot menu-dark
tap $MENU_THEME
check "back to the light theme" equals "$(setting themeMode)" "0"

tap $MENU_PLAY
check "screenshot: the spelling choice" shot select-language
keys Tab Tab
check "screenshot: the keyboard focus on the American card, light" shot focus-ring-light
tap $LANG_AMERICAN
check "screenshot: the tutorial, page 1" shot help-page-1
tap $TUTORIAL_NEXT
check "screenshot: the tutorial, page 2" shot help-page-2
tap $TUTORIAL_NEXT
sleep 0.4
check "screenshot: level 1" shot gameplay-light
check "the spelling choice is stored" equals "$(setting selectedLanguage)" "1"

keys c a m e x
check "screenshot: a nearly right answer" shot gameplay-nearly-right
keys BackSpace l
sleep 0.4
check "screenshot: level 1 answered" shot gameplay-answered
check "the promotion index and its banner were fetched" \
  cmp -s "$work/promo/garden.png" "$XDG_DATA_HOME/velkaro/garden.png"
check "the level stays 1 until the next button" equals "$(setting currentLevel)" ""
keys Return
sleep 0.4
check "Enter pressed the next-level button: level 2 is stored" equals "$(setting currentLevel)" "2"
check "screenshot: level 2" shot gameplay-level-2

hold_key Escape
sleep 0.3
check "screenshot: the side menu" shot side-menu
tap $SIDE_THEME
tap $SIDE_RESUME
sleep 0.4
check "the side menu's theme switch stored dark" equals "$(setting themeMode)" "1"
check "screenshot: the gameplay screen, dark" shot gameplay-dark
keys Tab Tab Tab Tab Tab Tab Tab
check "screenshot: the keyboard focus on the clue button, dark" shot focus-ring-dark
tap $GAME_MENU
sleep 0.4
tap $SIDE_MENU
sleep 0.3
tap $MENU_THEME
check "light again from the menu" equals "$(setting themeMode)" "0"

tap $MENU_SHOP
check "screenshot: the shop" shot shop
tap $BACK
tap $MENU_GIFT
check "screenshot: the daily gift" shot daily-gift
tap $BACK
tap $MENU_COMMUNITY
check "screenshot: the community screen" shot community
keys Escape
tap $MENU_HELP
check "screenshot: help from the menu" shot help-from-menu
tap $BACK
sleep 0.4
# A language was chosen in this run, so closing the tutorial leads into the game, not the menu.
check "screenshot: closing help leads back into the game" shot menu-after

# ---- assists -----------------------------------------------------------------------------------
tap $GAME_HINT
check "screenshot: the clue offered for a video" shot offer-clue-video
tap $OFFER_CHOICE
sleep 0.5
check "screenshot: the sponsored card counting down" shot sponsored-card
sleep 5.2
check "no clue before the card is closed" equals "$(setting hintTakenForLevel)" ""
check "screenshot: the sponsored card's reward earned" shot sponsored-card-earned
tap $AD_CONTINUE
sleep 0.4
check "the clue video showed the clue on level 2" equals "$(setting hintTakenForLevel)" "2"
check "screenshot: the clue shown" shot gameplay-clue
sleep 1.2  # the next video loads
tap $GAME_SKIP
check "screenshot: the skip offered for a video" shot offer-skip-video
tap $OFFER_CHOICE
sleep 5.6
tap $AD_CONTINUE
sleep 0.4
check "the skip video moved on to level 3" equals "$(setting currentLevel)" "3"
check "videos cost no coins" equals "$(setting coins)" ""
tap $GAME_MENU
sleep 0.4
tap $SIDE_THEME
tap $SIDE_RESUME
sleep 0.4
tap $GAME_HINT
check "screenshot: after two videos the clue is offered for coins, dark" shot offer-clue-coins-dark
keys b a n a n a BackSpace
keys Return
sleep 0.3
check "Enter on the offer bought the clue with 5 coins" equals "$(setting hintTakenForLevel)/$(setting coins)" "3/25"
tap $GAME_MENU
sleep 0.4
tap $SIDE_THEME
tap $SIDE_RESUME
sleep 0.4
check "light again from the side menu" equals "$(setting themeMode)" "0"
tap $GAME_REVEAL
sleep 0.3
check "a letter revealed for 2 coins" equals "$(setting coins)" "23"
check "its position stored" grep -Eqx "[0-9]" <<<"$(setting revealedPos)"
check "screenshot: a revealed letter" shot gameplay-revealed
tap $GAME_SOLVE
sleep 0.4
check "screenshot: the solve confirmation" shot solve-confirm
tap $CONFIRM_NO
check "no on the solve popup charges nothing" equals "$(setting coins)" "23"

"$closer" "$wid"
wait_exit 10
code=$?
check "closing the window quits with exit code 0" equals "$code" "0"
check "the progress survives the quit" equals "$(setting currentLevel)/$(setting selectedLanguage)/$(setting coins)" "3/1/23"
check "the completed fetch is stored" equals "$(setting isSelfReady)/$(setting failedCount)" "1/"
check "the game logged no error" bash -c "! grep -q '\[error\]' '$XDG_DATA_HOME/velkaro/velkaro.log'"
check "analytics were written" test -s "$XDG_DATA_HOME/velkaro/analytics/events.jsonl"

# ---- the teaser's timer, run with the game closed ----------------------------------------------
# The stand-in systemd-run (lib.sh) got the last teaser's timer; its delivery run, started as the
# timer would start it (no display, no notification service), takes the teaser out of the table.
teaser=$(setting levelNotificationId)
data="$XDG_DATA_HOME/velkaro"
check "the last teaser got its timer" grep -qx -- "--unit=velkaro-notice-$teaser" "$work/systemd/calls"
check "its service runs this game to deliver it" grep -qx -- "$(realpath "$game")" "$work/systemd/calls"
sqlite3 "$data/settings.db" "UPDATE notifications SET due = 0 WHERE id = $teaser"
env -u DISPLAY -u WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
  "$game" --deliver-notice "$teaser" --data-folder "$data" >"$work/deliver.out" 2>"$work/deliver.err"
check "the delivery run ends with 0, with no display to open a window on" equals "$?" "0"
check "it took the teaser out of the table" \
  equals "$(sqlite3 "$data/settings.db" "SELECT count(*) FROM notifications WHERE id = $teaser")" "0"
check "it tried to show the teaser" grep -q "Notification.*Level 3: It starts with" "$data/velkaro.log"

# ---- a player past the last level ------------------------------------------------------------
mkdir -p "$work/done-data/velkaro"
sqlite3 "$work/done-data/velkaro/settings.db" \
  "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
   INSERT INTO settings VALUES('currentLevel', 141), ('selectedLanguage', 2);"
check "the game starts for a player who has finished" start_app "$game" done
tap $MENU_PLAY
sleep 0.3
check "screenshot: the ending" shot all-levels-completed
tap $ENDING_MENU
"$closer" "$wid"
wait_exit 10
check "and quits with exit code 0" equals "$?" "0"
check "the level stays 141" equals "$(setting currentLevel)" "141"

# ---- a player whose gift has waited for days -------------------------------------------------
mkdir -p "$work/gift-data/velkaro"
sqlite3 "$work/gift-data/velkaro/settings.db" \
  "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
   INSERT INTO settings VALUES('lastGiftTime', '01-01-2024 08:00:00'), ('coins', 30);"
check "the game starts for a player with a gift waiting" start_app "$game" gift
sleep 2.5  # the menu's indicator looks every 2 s
check "screenshot: the menu with a gift waiting" shot menu-gift-ready
tap $MENU_GIFT
check "screenshot: the gift, ready to open" shot daily-gift-ready
tap $GIFT_BOX
sleep 1.2
check "screenshot: the gift opened" shot daily-gift-opened
check "one gift is counted" equals "$(setting claimedDailyGifts)" "1"
check "and paid 5 to 10 coins" test "$(setting coins)" -ge 35 -a "$(setting coins)" -le 40
check "the next period starts now" test "$(setting lastGiftTime)" != "01-01-2024 08:00:00"
"$closer" "$wid"
wait_exit 10
check "and quits with exit code 0" equals "$?" "0"

# ---- a player whose disk is full -------------------------------------------------------------
# A file size limit makes the kernel refuse the game's writes as a full disk does (ignoring the
# signal it would send, as a full disk sends none): the game plays on from what the file holds,
# says so once on screen, and leaves the file exactly as it was.
mkdir -p "$work/full-data/velkaro"
sqlite3 "$work/full-data/velkaro/settings.db" \
  "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
   INSERT INTO settings VALUES('coins', 42), ('selectedLanguage', 1), ('lastGiftTime', '01-01-2030 08:00:00');"
cp "$work/full-data/velkaro/settings.db" "$work/full-before.db"
printf '#!/usr/bin/env bash\ntrap "" XFSZ\nulimit -f 1\nexec "%s"\n' "$game" >"$work/full-disk.sh"
chmod +x "$work/full-disk.sh"
check "the game starts on a full disk" start_app "$work/full-disk.sh" full
check "screenshot: progress cannot be saved right now" shot save-problem-notice
tap $MENU_PLAY
sleep 0.5
check "screenshot: and the game plays on" shot save-problem-gameplay
"$closer" "$wid"
wait_exit 10
check "and quits with exit code 0" equals "$?" "0"
check "the settings file is left as it was" cmp -s "$work/full-data/velkaro/settings.db" "$work/full-before.db"
check "nothing is moved aside" bash -c "! ls '$work/full-data/velkaro' | grep -q damaged"
check "the failed save is logged once" equals "$(grep -c 'The settings could not be saved' "$work/full.err")" "1"

finish
