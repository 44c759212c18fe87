# Shared by the end-to-end scripts: a display of our own, starting a binary with its own data
# folder, canvas-to-window coordinates, clicks, keys, screenshots, stored settings and checks.
# The sourcing script sets $out (the screenshot folder) first.
for tool in Xvfb xdotool import convert sqlite3; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
started=()  # every process this script starts, ended by its own id at the end

cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

passed=0 failed=0
check() {  # check "what" command...
  local what="$1"; shift
  if "$@"; then passed=$((passed + 1)); echo "ok   $what"; else failed=$((failed + 1)); echo "FAIL $what"; fi
}

# ---- a display of our own ------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 720x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "e2e: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_VIDEODRIVER=x11
export XDG_CACHE_HOME="$work/cache"  # the game keeps its picture and font cache here, not in the real home
unset WAYLAND_DISPLAY SDL_AUDIODRIVER

# ---- systemd of our own ----------------------------------------------------------------------
# The game asks systemd for a user timer per notice; these stand-ins record every call (one
# argument a line, "--end--" after each) in $work/systemd/calls, so no run ever leaves a timer
# in the real user session.
mkdir -p "$work/systemd/bin"
for tool in systemd-run systemctl; do
  printf '#!/bin/sh\n{ echo %s; for a in "$@"; do printf "%%s\\n" "$a"; done; echo --end--; } >>"%s"\n' \
    "$tool" "$work/systemd/calls" >"$work/systemd/bin/$tool"
  chmod +x "$work/systemd/bin/$tool"
done
export PATH="$work/systemd/bin:$PATH"

# ---- the cross-promotion folder on 127.0.0.1 -----------------------------------------------
# The game fetches its promotion index and banners at its first start: it gets a folder of our
# own (one other app with a banner drawn here), so no run ever reaches past this machine.
start_promo_server() {  # start_promo_server SERVER_BIN: serves $work/promo, exports its address
  local bin="$1" font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  mkdir -p "$work/promo"
  convert -size 800x200 gradient:'#2f8f5b-#a8d86b' -fill '#fffdf8' \
    -draw "roundrectangle 28,46 128,146 18,18" -draw "roundrectangle 140,46 240,146 18,18" \
    -draw "roundrectangle 252,46 352,146 18,18" -draw "roundrectangle 364,46 464,146 18,18" \
    -font "$font" -pointsize 64 -fill '#2b2140' \
    -annotate +52+120 W -annotate +170+120 O -annotate +282+120 R -annotate +392+120 D \
    -fill white -pointsize 44 -annotate +490+96 Garden -fill '#1d4d32' -pointsize 26 -annotate +492+136 'Grow a word a day' \
    "$work/promo/garden.png" || return 1
  printf '{"Items": [{"fileName": "garden.png", "androidPackageName": "com.example.wordgarden", "iosAppId": ""}]}\n' \
    >"$work/promo/ads.json"
  "$bin" "$work/promo" "$work/promo.port" >"$work/promo.log" 2>"$work/promo.err" &
  started+=($!)
  for _ in $(seq 100); do [ -s "$work/promo.port" ] && break; sleep 0.05; done
  [ -s "$work/promo.port" ] || return 1
  export VELKARO_SELF_AD_BANNER_URL="http://127.0.0.1:$(cat "$work/promo.port")/promo"
}

# ---- helpers -------------------------------------------------------------------------------
app_pid="" wid="" win_w=0 win_h=0
start_app() {  # start_app BINARY NAME: runs it with its own data folder
  local bin="$1" name="$2"
  export XDG_DATA_HOME="$work/$name-data"
  mkdir -p "$XDG_DATA_HOME"
  "$bin" >"$work/$name.out" 2>"$work/$name.err" &
  app_pid=$!
  started+=("$app_pid")
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^Velkaro$' 2>/dev/null | head -n1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  win_w=$WIDTH win_h=$HEIGHT
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sleep 0.8  # the first frames
}
# Canvas units (1080 x 1920, y up) to window pixels, through the same letterbox as the game.
to_window() {
  awk -v x="$1" -v y="$2" -v w="$win_w" -v h="$win_h" 'BEGIN {
    s = w / 1080; if (h / 1920 < s) s = h / 1920;
    ox = int((w - int(1080 * s + 0.5)) / 2); oy = int((h - int(1920 * s + 0.5)) / 2);
    printf "%d %d", ox + x * s, oy + (1920 - y) * s }'
}
click() { local p; p=$(to_window "$1" "$2"); xdotool mousemove --window "$wid" ${p} click 1; sleep 0.3; }
press_and_leave() {
  local a b; a=$(to_window "$1" "$2"); b=$(to_window "$3" "$4")
  xdotool mousemove --window "$wid" ${a} mousedown 1; sleep 0.3
  xdotool mousemove --window "$wid" ${b}; sleep 0.2; xdotool mouseup 1; sleep 0.3
}
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
shot() { [ -n "$wid" ] && timeout 20 import -window "$wid" "$out/$1.png" && [ -s "$out/$1.png" ]; }
setting() { sqlite3 "$XDG_DATA_HOME/velkaro/settings.db" "SELECT value FROM settings WHERE key = '$1'" 2>/dev/null; }
wait_exit() {  # wait_exit SECONDS: the app's exit code, or 124 when it is still running
  for _ in $(seq $(( $1 * 10 ))); do
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; return $?; }
    sleep 0.1
  done
  return 124
}
equals() { [ "$1" = "$2" ] || { echo "     expected '$2', got '$1'"; return 1; }; }
no_audio_chatter() { ! grep -Eq "ALSA lib|pulseaudio|jack server" "$work/$1.err"; }
logged() { grep -q "$2" "$work/$1-data/velkaro/velkaro.log"; }

# The game's scene is laid out from the top: tap X Y, with Y measured down from the top edge.
tap() { click "$1" $((1920 - $2)); }
hold_key() { xdotool keydown "$1"; sleep "${2:-0.4}"; xdotool keyup "$1"; sleep 0.3; }
finish() {  # the summary, and the processes' messages when something failed
  echo "screenshots: $out"
  echo "e2e: $passed passed, $failed failed"
  if [ "$failed" -ne 0 ]; then
    for f in "$work"/*.err; do echo "---- $f"; cat "$f"; done
    exit 1
  fi
  exit 0
}
