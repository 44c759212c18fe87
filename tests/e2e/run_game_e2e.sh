#!/usr/bin/env bash
# End-to-end run of the game as a new player meets it: from an empty data folder, the menu in
# both themes, Play, the spelling choice, both tutorial pages, level 1 typed with real key
# presses, the next level, the side menu, the shop from the level's coins and back, every other
# screen, and a window close; then a second run that starts past the last level and shows the
# ending, two that type a real word that is not the answer (a toast says so), one that opens a
# gift that has waited for days, and starts on a full disk, a read-only folder and a damaged
# settings file. On the way back to the puzzle the assists: a clue and a skip paid with the
# house ad's sponsored card, then (two videos in a row use up the offer) a clue bought with
# coins by Enter in the dark theme (letters typed under the offer go nowhere), a letter revealed
# and the solve confirmation. The keyboard's focus ring is taken in both themes. Screenshots of
# every screen go to --out as PNG files.
#
#   run_game_e2e.sh --game BIN --close X11_CLOSE_BIN --ping X11_PING_BIN --promo PROMO_SERVER_BIN --out DIR
set -uo pipefail

source "$(dirname "$0")/lib.sh"

# Where the scene puts things (canvas units, x from the left, y down from the top).
MENU_THEME="240 92" MENU_PLAY="540 1040" MENU_GIFT="210 1345" MENU_SHOP="540 1345" MENU_HELP="870 1345"
MENU_COMMUNITY="912 1600" BACK="104 92"
LANG_AMERICAN="290 1040" TUTORIAL_NEXT="540 1765"
GAME_MENU="104 92" GAME_NEXT="540 1655" SIDE_RESUME="360 582" SIDE_MENU="360 726" SIDE_THEME="360 1302"
ENDING_MENU="540 1700" GIFT_BOX="540 690"
GAME_HINT="128 1016" GAME_REVEAL="334 1016" GAME_SKIP="746 1016" GAME_SOLVE="952 1016" GAME_COINS="887 92"
OFFER_CHOICE="540 1105" OFFER_CLOSE="902 748" CONFIRM_NO="735 1330" AD_CONTINUE="540 1570"
# Pixels that tell a state, beside the buttons' labels: the offer's choice button is teal for a
# video, the sponsored card's Continue button (accent) shows once the reward is earned, and the
# menu's gift tile shows the open gift when one is waiting. The rays behind a waiting gift, the
# daily gift and the trophy turn for ever: screenshots settle without them ($moving, "X Y HALF",
# canvas units, y up).
CHOICE_FACE="250 1105" CONTINUE_FACE="300 1570" GIFT_OPEN_FACE="200 1320" WATCH_FACE="760 754" KEY_Q_FACE="30 1504"
GIFT_STAR="210 610 110" GIFT_RAYS="540 1230 400" ENDING_RAYS="540 1380 330"
VIDEO_TEAL="srgb(28,116,134)" ACCENT="srgb(204,66,20)" GIFT_OPEN_RED="srgb(165,59,34)"
is_pixel() { [ "$(pixel "$1" "$2")" = "$3" ]; }
earned() { is_pixel $CONTINUE_FACE "$ACCENT"; }
offer_video() {  # offer_video X Y: taps the assist until its offer is a video (each video loads in its own time)
  local end=$((SECONDS + 30))
  tap "$1" "$2"
  until settle && is_pixel $CHOICE_FACE "$VIDEO_TEAL"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    tap $OFFER_CLOSE
    sleep 0.2
    tap "$1" "$2"
  done
}

# ---- a new player ----------------------------------------------------------------------------
check "a promotion folder on 127.0.0.1" start_promo_server "$promo"
check "the game opens its window on an empty data folder" start_app "$game" game
[ -n "$wid" ] || { echo "e2e: no window; stopping"; cat "$work/game.err"; exit 1; }
check "screenshot: the menu, light" shot menu-light
tap $MENU_THEME
check "the dark theme is stored" becomes 1 setting themeMode
check "screenshot: the menu, dark" shot menu-dark
tap $MENU_THEME
check "back to the light theme" becomes 0 setting themeMode

tap $MENU_PLAY
check "screenshot: the spelling choice" shot select-language
keys Tab Tab
check "screenshot: the keyboard focus on the American card, light" shot focus-ring-light
tap $LANG_AMERICAN
check "screenshot: the tutorial, page 1" shot help-page-1
tap $TUTORIAL_NEXT
check "screenshot: the tutorial, page 2" shot help-page-2
tap $TUTORIAL_NEXT
check "screenshot: level 1" shot gameplay-light
check "the spelling choice is stored" becomes 1 setting selectedLanguage

keys c a m e x
check "screenshot: a nearly right answer" shot gameplay-nearly-right
keys BackSpace l
# The fetch runs on its own time from the start; its banner then rises on this screen.
check "the promotion index and its banner were fetched" \
  until_true 30 cmp -s "$work/promo/garden.png" "$XDG_DATA_HOME/velkaro/garden.png"
check "screenshot: level 1 answered" shot gameplay-answered
check "the level stays 1 until the next button" equals "$(setting currentLevel)" ""
keys Return
check "Enter pressed the next-level button: level 2 is stored" becomes 2 setting currentLevel
check "screenshot: level 2" shot gameplay-level-2

hold_key Escape
check "screenshot: the side menu" shot side-menu
tap $SIDE_THEME
tap $SIDE_RESUME
check "the side menu's theme switch stored dark" becomes 1 setting themeMode
check "screenshot: the gameplay screen, dark" shot gameplay-dark
keys Tab Tab Tab Tab Tab Tab Tab Tab
check "screenshot: the keyboard focus on the clue button, dark" shot focus-ring-dark
tap $GAME_COINS
check "the level's coins open the shop" until_true 10 is_pixel $WATCH_FACE "$ACCENT"
check "screenshot: the shop from a level's coins, dark" shot shop-dark
tap $BACK
check "the shop's way back returns to the level" until_true 10 is_pixel $KEY_Q_FACE "srgb(255,255,255)"
tap $GAME_MENU
tap $SIDE_MENU
tap $MENU_THEME
check "light again from the menu" becomes 0 setting themeMode

tap $MENU_SHOP
check "screenshot: the shop" shot shop
tap $BACK
tap $MENU_GIFT
moving=$GIFT_RAYS
check "screenshot: the daily gift" shot daily-gift
tap $BACK
moving=""
tap $MENU_COMMUNITY
check "screenshot: the community screen" shot community
keys Escape
tap $MENU_HELP
check "screenshot: help from the menu" shot help-from-menu
tap $BACK
# A language was chosen in this run, so closing the tutorial leads into the game, not the menu.
check "screenshot: closing help leads back into the game" shot menu-after

# ---- assists -----------------------------------------------------------------------------------
check "the clue is offered for a video" offer_video $GAME_HINT
check "screenshot: the clue offered for a video" shot offer-clue-video
tap $OFFER_CHOICE
check "screenshot: the sponsored card counting down" shot sponsored-card
check "the card's countdown ends" until_true 30 earned
check "no clue before the card is closed" equals "$(setting hintTakenForLevel)" ""
check "screenshot: the sponsored card's reward earned" shot sponsored-card-earned
tap $AD_CONTINUE
check "the clue video showed the clue on level 2" becomes 2 setting hintTakenForLevel
check "screenshot: the clue shown" shot gameplay-clue
check "the skip is offered for a video once the next one has loaded" offer_video $GAME_SKIP
check "screenshot: the skip offered for a video" shot offer-skip-video
tap $OFFER_CHOICE
check "the card's countdown ends again" until_true 30 earned
tap $AD_CONTINUE
check "the skip video moved on to level 3" becomes 3 setting currentLevel
check "videos cost no coins" equals "$(setting coins)" ""
tap $GAME_MENU
tap $SIDE_THEME
tap $SIDE_RESUME
tap $GAME_HINT
check "screenshot: after two videos the clue is offered for coins, dark" shot offer-clue-coins-dark
keys b a n a n a BackSpace
keys Return
check "Enter on the offer bought the clue with 5 coins" becomes 3/25 stored hintTakenForLevel coins
tap $GAME_MENU
tap $SIDE_THEME
tap $SIDE_RESUME
check "light again from the side menu" becomes 0 setting themeMode
tap $GAME_REVEAL
check "a letter revealed for 2 coins" becomes 23 setting coins
check "its position stored" grep -Eqx "[0-9]" <<<"$(setting revealedPos)"
check "screenshot: a revealed letter" shot gameplay-revealed
tap $GAME_SOLVE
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
# timer would start it (no display, no notification service), tries to show the teaser, keeps it
# pending since nothing showed it, and asks for a second timer.
teaser=$(setting levelNotificationId)
data="$XDG_DATA_HOME/velkaro"
check "the last teaser got its timer" grep -qx -- "--unit=velkaro-notice-$teaser" "$work/systemd/calls"
check "its service runs this game to deliver it" grep -qx -- "$(realpath "$game")" "$work/systemd/calls"
sqlite3 "$data/settings.db" \
  "UPDATE notifications SET due = CAST(strftime('%s', 'now', 'localtime') AS INTEGER) * 1000000 WHERE id = $teaser"
env -u DISPLAY -u WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
  "$game" --deliver-notice "$teaser" --data-folder "$data" >"$work/deliver.out" 2>"$work/deliver.err"
check "the delivery run ends with 0, with no display to open a window on" equals "$?" "0"
check "it tried to show the teaser" grep -q "Notification.*Level 3: It starts with" "$data/velkaro.log"
check "nothing showed it, so it stays pending" \
  equals "$(sqlite3 "$data/settings.db" "SELECT count(*) FROM notifications WHERE id = $teaser")" "1"
check "and a second timer is asked for, five minutes on" grep -qx -- "--on-active=300s" "$work/systemd/calls"
check "a unit of its own" grep -q -- "^--unit=velkaro-notice-$teaser-retry-" "$work/systemd/calls"

# ---- a player past the last level ------------------------------------------------------------
mkdir -p "$work/done-data/velkaro"
sqlite3 "$work/done-data/velkaro/settings.db" \
  "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
   INSERT INTO settings VALUES('currentLevel', 141), ('selectedLanguage', 2);"
check "the game starts for a player who has finished" start_app "$game" done
tap $MENU_PLAY
moving=$ENDING_RAYS
check "screenshot: the ending" shot all-levels-completed
tap $ENDING_MENU
moving=""
"$closer" "$wid"
wait_exit 10
check "and quits with exit code 0" equals "$?" "0"
check "the level stays 141" equals "$(setting currentLevel)" "141"

# ---- a real word that is not the answer --------------------------------------------------------
# CENTER's letters also make RECENT, DRIVE's DIVER: judged wrong as any other word, and the toast
# says it is a word. Once in each theme.
other_word() {  # other_word NAME LEVEL THEME LETTERS...
  local name=$1 level=$2 theme=$3
  shift 3
  mkdir -p "$work/$name-data/velkaro"
  sqlite3 "$work/$name-data/velkaro/settings.db" \
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
     INSERT INTO settings VALUES('currentLevel', $level), ('selectedLanguage', 1), ('themeMode', $theme),
       ('coins', 30), ('lastGiftTime', '01-01-2030 08:00:00');"
  check "the game starts on level $level" start_app "$game" "$name"
  tap $MENU_PLAY
  keys "$@"
}
other_word word 14 0 r e c e n t
check "screenshot: RECENT on CENTER's level" shot gameplay-other-word
check "nothing paid, the level goes on" equals "$(setting coins)/$(setting currentLevel)" "30/14"
"$closer" "$wid"
wait_exit 10
check "and quits with exit code 0" equals "$?" "0"
other_word word-dark 3 1 d i v e r
check "screenshot: DIVER on DRIVE's level, dark" shot gameplay-other-word-dark
check "nothing paid, the level goes on" equals "$(setting coins)/$(setting currentLevel)" "30/3"
"$closer" "$wid"
wait_exit 10
check "and quits with exit code 0" equals "$?" "0"

# ---- a player whose gift has waited for days -------------------------------------------------
mkdir -p "$work/gift-data/velkaro"
sqlite3 "$work/gift-data/velkaro/settings.db" \
  "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
   INSERT INTO settings VALUES('lastGiftTime', '01-01-2024 08:00:00'), ('coins', 30);"
check "the game starts for a player with a gift waiting" start_app "$game" gift
check "the menu's indicator shows the gift waiting" until_true 30 is_pixel $GIFT_OPEN_FACE "$GIFT_OPEN_RED"
moving=$GIFT_STAR
check "screenshot: the menu with a gift waiting" shot menu-gift-ready
tap $MENU_GIFT
moving=$GIFT_RAYS
check "screenshot: the gift, ready to open" shot daily-gift-ready
tap $GIFT_BOX
moving=""  # the rays go with the box
check "one gift is counted" becomes 1 setting claimedDailyGifts
check "screenshot: the gift opened" shot daily-gift-opened
check "and paid 5 to 10 coins" test "$(setting coins)" -ge 35 -a "$(setting coins)" -le 40
check "the next period starts now" test "$(setting lastGiftTime)" != "01-01-2024 08:00:00"
"$closer" "$wid"
wait_exit 10
check "and quits with exit code 0" equals "$?" "0"

# ---- a player whose disk is full -------------------------------------------------------------
# A file size limit of nothing makes the kernel refuse every write of the game, from its start,
# as a full disk does (ignoring the signal it would send, as a full disk sends none): the game
# starts all the same, plays on from what the file holds, says so once on screen at once, and
# leaves the file exactly as it was.
mkdir -p "$work/full-data/velkaro"
sqlite3 "$work/full-data/velkaro/settings.db" \
  "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
   INSERT INTO settings VALUES('coins', 42), ('selectedLanguage', 1), ('lastGiftTime', '01-01-2030 08:00:00');"
cp "$work/full-data/velkaro/settings.db" "$work/full-before.db"
# Its standard error goes through a pipe to a cat started before the limit, which writes it out.
printf '#!/usr/bin/env bash\nexec 2> >(exec cat >&2)\ntrap "" XFSZ\nulimit -f 0\nexec "%s"\n' "$game" >"$work/full-disk.sh"
chmod +x "$work/full-disk.sh"
check "the game starts on a full disk" start_app "$work/full-disk.sh" full
check "screenshot: progress cannot be saved right now" shot save-problem-notice
tap $MENU_PLAY
check "screenshot: and the game plays on" shot save-problem-gameplay
"$closer" "$wid"
wait_exit 10
check "and quits with exit code 0" equals "$?" "0"
check "the settings file is left as it was" cmp -s "$work/full-data/velkaro/settings.db" "$work/full-before.db"
check "nothing is moved aside" bash -c "! ls '$work/full-data/velkaro' | grep -q damaged"
check "that saving does not work is logged once" \
  equals "$(grep -Ec 'The settings (could not|cannot) be saved' "$work/full.err")" "1"

# ---- a player whose data folder is read-only ---------------------------------------------------
# The progress in a folder the game may not write: it starts, plays from it and says at once that
# it cannot be saved. Root may write anything, so as root the game runs as "nobody" (the display
# takes anyone's connections: Xvfb here has no authorization).
mkdir -p "$work/readonly-data/velkaro" "$work/readonly-cache"
sqlite3 "$work/readonly-data/velkaro/settings.db" \
  "PRAGMA journal_mode=WAL; CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
   INSERT INTO settings VALUES('coins', 64), ('currentLevel', 5), ('selectedLanguage', 1),
     ('lastGiftTime', '01-01-2030 08:00:00');" >/dev/null
cp "$work/readonly-data/velkaro/settings.db" "$work/readonly-before.db"
as_player=()
if [ "$(id -u)" = 0 ]; then
  chown -R nobody: "$work/readonly-data" "$work/readonly-cache"
  chmod o+x "$work"
  as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
chmod 555 "$work/readonly-data/velkaro"
printf '#!/usr/bin/env bash\nXDG_CACHE_HOME="%s" exec %s "%s"\n' "$work/readonly-cache" "${as_player[*]}" "$game" \
  >"$work/readonly.sh"
chmod +x "$work/readonly.sh"
check "the game starts in a read-only data folder" start_app "$work/readonly.sh" readonly
check "screenshot: a read-only folder, progress cannot be saved" shot save-problem-read-only
tap $MENU_PLAY
check "screenshot: level 5 played from the read-only file" shot save-problem-read-only-gameplay
"$closer" "$wid"
wait_exit 10
check "and quits with exit code 0" equals "$?" "0"
chmod 755 "$work/readonly-data/velkaro"
check "the read-only file is left as it was" cmp -s "$work/readonly-data/velkaro/settings.db" "$work/readonly-before.db"
check "it said so once" equals "$(grep -Ec 'The settings (could not|cannot) be saved' "$work/readonly.err")" "1"

# ---- a player whose settings file was damaged ------------------------------------------------
# Its first page destroyed as a failing disk might: what can still be read is recovered before the
# file is moved aside, played, and told over the first screen; then, for a file of garbage, that
# nothing could be.
mkdir -p "$work/damaged-data/velkaro"
sqlite3 "$work/damaged-data/velkaro/settings.db" \
  "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
   INSERT INTO settings VALUES('coins', 120), ('currentLevel', 37), ('selectedLanguage', 1), ('themeMode', 1),
     ('lastGiftTime', '01-01-2030 08:00:00');"
dd if=/dev/zero of="$work/damaged-data/velkaro/settings.db" bs=1 seek=100 count=3996 conv=notrunc 2>/dev/null
check "the game starts on a damaged settings file" start_app "$game" damaged
check "screenshot: what was recovered, dark" shot recovered-progress-dark
keys Return  # the notice's Continue
tap $MENU_PLAY
check "screenshot: level 37 played, dark" shot recovered-gameplay-dark
check "the recovered level and coins are in the new file" equals "$(stored currentLevel coins)" "37/120"
"$closer" "$wid"
wait_exit 10
check "and quits with exit code 0" equals "$?" "0"
check "the damaged file is kept beside the new one" bash -c "ls '$work/damaged-data/velkaro' | grep -q '^settings.db.damaged-'"
check "the log says what was recovered" logged damaged 'Recovered from the damaged settings file: "coins", "currentLevel"'

mkdir -p "$work/garbage-data/velkaro"
head -c 20000 /dev/urandom >"$work/garbage-data/velkaro/settings.db"
check "the game starts on a settings file of garbage" start_app "$game" garbage
check "screenshot: nothing could be recovered" shot recovered-nothing
"$closer" "$wid"
wait_exit 10
check "and quits with exit code 0" equals "$?" "0"

finish
