#!/usr/bin/env bash
# The game spoken: a real speech-dispatcher daemon of our own (its own socket and configuration;
# a voice module that writes each text it is given to a file instead of a sound card), and the
# real game started with --speak in Xvfb. A new player's path with the keyboard alone, the way a
# player who cannot see the screen goes: Tab to hear the buttons, Enter to press them, letters to
# answer levels 1 to 3 (one wrong answer on the way), each step checked in what was said.
# Skipped (exit 77, with the reason) where the daemon cannot run here.
set -uo pipefail
skip() { echo "SKIP: $*"; exit 77; }
command -v speech-dispatcher >/dev/null || skip "speech-dispatcher is not installed (scripts/install-deps.sh installs it)"
modules=/usr/lib/speech-dispatcher-modules
[ -x "$modules/sd_generic" ] || skip "speech-dispatcher's generic voice module is missing ($modules/sd_generic)"
ldconfig -p 2>/dev/null | grep -q 'libspeechd\.so\.2' || skip "libspeechd2 (speech-dispatcher's client library) is not installed"

source "$(dirname "$0")/lib.sh"

# ---- a speech-dispatcher of our own ---------------------------------------------------------
speech="$work/speech"
mkdir -p "$speech/conf/modules" "$speech/log"
said="$speech/said.txt"
: >"$said"
cat >"$speech/conf/speechd.conf" <<CONF
LogLevel 3
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "recorder" "sd_generic" "recorder.conf"
DefaultModule recorder
LanguageDefaultModule "en" "recorder"
DefaultLanguage "en"
CONF
# The generic module runs this for each text, with the text (shell-quoted) for \$DATA.
cat >"$speech/conf/modules/recorder.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $said"
AddVoice "en" "male1" "recorder"
GenericLanguage "en" "english" "utf-8"
CONF
speech-dispatcher -s -t 0 -C "$speech/conf" -m "$modules" -c unix_socket -S "$speech/socket" -L "$speech/log" \
  >"$work/speechd.out" 2>&1 &
started+=($!)
until_true 15 test -S "$speech/socket" || skip "speech-dispatcher did not start here: $(tail -n 3 "$work/speechd.out" | tr '\n' ' ')"
export SPEECHD_ADDRESS="unix_socket:$speech/socket"

heard() {  # heard TEXT: waits up to 20 s for a line that is exactly TEXT among what was said
  until_true 20 grep -qxF -- "$1" "$said" || { echo "     not said: '$1'; said so far:"; sed 's/^/       /' "$said"; return 1; }
}
heard_start() {  # heard_start TEXT: a line that starts with TEXT
  until_true 20 grep -qF -- "$1" "$said" || { echo "     nothing like: '$1'; said so far:"; sed 's/^/       /' "$said"; return 1; }
}

# ---- the game, spoken ---------------------------------------------------------------------------
export VELKARO_SPEAK=""  # only the option asks for speech here
export VELKARO_SELF_AD_BANNER_URL="http://127.0.0.1:9/promo"  # the promotion's fetch fails at once, here
app_args=(--speak)
start_app_with() {  # as start_app, with arguments
  export XDG_DATA_HOME="$work/game-data"
  mkdir -p "$XDG_DATA_HOME"
  "$game" "${app_args[@]}" >"$work/game.out" 2>"$work/game.err" &
  app_pid=$!
  started+=("$app_pid")
  until_true 30 app_window || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  win_w=$WIDTH win_h=$HEIGHT
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sync_app
}
start_app_with || { echo "e2e: no window"; cat "$work/game.err"; exit 1; }
# The menu: Tab walks the buttons and each is said as it gets the focus.
keys Tab
check "speech-dispatcher is reached" until_true 20 logged game "Speaking through speech-dispatcher"
check "the first button is said with its state" heard "Sound, button, on"
keys Tab Tab
check "Tab reaches Play" heard "Play, button"
keys Return
check "the spelling choice's first button" true
keys Tab Tab
check "the American card is said with its words" heard "American, color, center, honor, button"
keys Return
check "the tutorial's button, by Enter" true
keys Return Return
check "level 1 is said with its letter count" heard_start "Level 1, 5 letters: "
check "screenshot: level 1, as it was said" shot speech-level-1-start
keys c a m e l
check "the right answer is said" heard "Correct!"
check "screenshot: level 1 answered by the keyboard alone" shot speech-level-1
keys Return
check "level 2 comes" heard_start "Level 2, 5 letters: "
keys z z z z z
check "a wrong answer is said" heard "Not the word"
keys BackSpace BackSpace BackSpace BackSpace BackSpace
keys c h a i r
check "then the right one" until_true 20 test "$(grep -cxF 'Correct!' "$said")" -ge 2
keys Return
check "level 3 comes" heard_start "Level 3, 5 letters: "
keys d r i v e
check "level 3 answered" until_true 20 test "$(grep -cxF 'Correct!' "$said")" -ge 3
keys Return
check "level 4 comes after Enter" heard_start "Level 4, "
check "the level is stored" becomes 4 setting currentLevel

"$closer" "$wid" >/dev/null 2>&1
wait_exit 20
check "the game quits in order" test $? = 0
echo "said:"; sed 's/^/  /' "$said"

# ---- the cues that are not colour alone, in both themes ------------------------------------------
# A level with its second letter revealed (the tint and its mark), then a wrong answer (the red
# flash, the slots' ring and shake), screenshot while the flash is on.
app_args=()
for theme in light dark; do
  export XDG_DATA_HOME="$work/cues-$theme-data"
  mkdir -p "$XDG_DATA_HOME/velkaro"
  sqlite3 "$XDG_DATA_HOME/velkaro/settings.db" "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
    INSERT INTO settings VALUES ('selectedLanguage', 1), ('currentLevel', 2), ('revealedPos', '1'),
      ('themeMode', $([ $theme = dark ] && echo 1 || echo 0)), ('themeChosen', 1);"
  "$game" >"$work/cues-$theme.out" 2>"$work/cues-$theme.err" &
  app_pid=$!
  started+=("$app_pid")
  until_true 30 app_window || { echo "e2e: no window for the $theme cues"; cat "$work/cues-$theme.err"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  win_w=$WIDTH win_h=$HEIGHT
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sync_app
  keys Return  # Play
  check "screenshot: a revealed letter's mark, $theme" shot "gameplay-revealed-mark-$theme"
  keys z z z z
  check "screenshot: a wrong answer's flash, ring and shake, $theme" shot_now "gameplay-wrong-cue-$theme"
  "$closer" "$wid" >/dev/null 2>&1
  wait_exit 20
done
finish
