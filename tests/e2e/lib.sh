# Shared by the end-to-end scripts: a display of our own, starting a binary with its own data
# folder, canvas-to-window coordinates, clicks, keys, screenshots, stored settings and checks.
# It reads the sourcing script's command line (below) before anything else.
#
# Nothing here waits for a fixed time before it looks: a loaded machine may take seconds for a
# frame. Every click and key ends with sync_app (the app has read it, run the frame that handled
# it and drawn that frame); a screenshot waits until the picture stops changing; what comes on
# the app's own time (a countdown, a download, a video loading) is waited for by its state, up
# to a generous deadline, and then checked as before.
# ---- the command line ----------------------------------------------------------------------
# Every script takes the same options, each the ones it needs: --game BIN (may be empty),
# --demo BIN, --deb PACKAGE, --close X11_CLOSE_BIN, --ping X11_PING_BIN, --promo
# PROMO_SERVER_BIN and --out DIR (the screenshot folder).
game="" demo="" deb="" closer="" ping="" promo="" out=""
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || { echo "e2e: $1 needs a value" >&2; exit 2; }
  case "$1" in
    --game) game="$2" ;;
    --demo) demo="$2" ;;
    --deb) deb="$2" ;;
    --close) closer="$2" ;;
    --ping) ping="$2" ;;
    --promo) promo="$2" ;;
    --out) out="$2" ;;
    *) echo "e2e: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
[ -n "$out" ] || { echo "e2e: --out DIR is needed" >&2; exit 2; }

for tool in Xvfb xdotool import convert sqlite3; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
until_true() {  # until_true SECONDS COMMAND...: as soon as COMMAND succeeds; false once SECONDS have passed
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.1
  done
}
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
until_true 30 test -s "$work/display" || { echo "e2e: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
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
  until_true 30 test -s "$work/promo.port" || return 1
  export VELKARO_SELF_AD_BANNER_URL="http://127.0.0.1:$(cat "$work/promo.port")/promo"
}

# ---- helpers -------------------------------------------------------------------------------
app_pid="" wid="" win_w=0 win_h=0
app_window() { wid=$(xdotool search --onlyvisible --name '^Velkaro$' 2>/dev/null | head -n1); [ -n "$wid" ]; }
start_app() {  # start_app BINARY NAME: runs it with its own data folder
  local bin="$1" name="$2"
  export XDG_DATA_HOME="$work/$name-data"
  mkdir -p "$XDG_DATA_HOME"
  "$bin" >"$work/$name.out" 2>"$work/$name.err" &
  app_pid=$!
  started+=("$app_pid")
  wid=""
  until_true 30 app_window || return 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  win_w=$WIDTH win_h=$HEIGHT
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  sync_app  # its first frames are drawn
}
# Canvas units (1080 x 1920, y up) to window pixels, through the same letterbox as the game.
to_window() {
  awk -v x="$1" -v y="$2" -v w="$win_w" -v h="$win_h" 'BEGIN {
    s = w / 1080; if (h / 1920 < s) s = h / 1920;
    ox = int((w - int(1080 * s + 0.5)) / 2); oy = int((h - int(1920 * s + 0.5)) / 2);
    printf "%d %d", ox + x * s, oy + (1920 - y) * s }'
}
sync_app() { "$ping" "$wid" 60; }
click() { local p; p=$(to_window "$1" "$2"); xdotool mousemove --window "$wid" ${p} click 1; sync_app; }
press_and_leave() {
  local a b; a=$(to_window "$1" "$2"); b=$(to_window "$3" "$4")
  xdotool mousemove --window "$wid" ${a} mousedown 1; sync_app
  xdotool mousemove --window "$wid" ${b}; sync_app; xdotool mouseup 1; sync_app
}
keys() { xdotool key --delay 60 "$@"; sync_app; }

# ---- waiting for a state ---------------------------------------------------------------------
becomes() {  # becomes EXPECTED COMMAND...: waits up to 20 s for COMMAND to print EXPECTED, then compares (equals)
  local want="$1" got end=$((SECONDS + 20)); shift
  while got=$("$@"); [ "$got" != "$want" ] && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
  equals "$got" "$want"
}
stored() {  # stored KEY...: the stored values joined with "/"
  local key joined="" n=0
  for key; do
    [ $n -gt 0 ] && joined+=/
    joined+=$(setting "$key"); n=$((n + 1))
  done
  printf '%s' "$joined"
}

# ---- screenshots -----------------------------------------------------------------------------
# $moving names a part of the canvas that never stops moving (a spinner): "X Y HALF", canvas
# units, y up; screenshots are compared without it.
moving=""
frame_sum() {  # a checksum of the window's pixels as they are now
  local mask=()
  if [ -n "$moving" ]; then
    local x y h a b; read -r x y h <<<"$moving"
    a=$(to_window $((x - h)) $((y + h))); b=$(to_window $((x + h)) $((y - h)))
    mask=(-fill black -draw "rectangle ${a/ /,} ${b/ /,}")
  fi
  timeout 20 import -window "$wid" miff:- 2>/dev/null | convert - "${mask[@]}" -depth 8 rgb:- | md5sum
}
settle() {  # until two screenshots with a frame of the app between them are alike (or 15 s have passed)
  local a b end=$((SECONDS + 15))
  a=$(frame_sum)
  while :; do
    sync_app || return 1
    b=$(frame_sum)
    [ "$a" = "$b" ] && return 0
    [ "$SECONDS" -ge "$end" ] && { echo "     (still moving after 15 s)"; return 0; }
    a=$b
  done
}
region_sum() {  # region_sum X Y HALF: a checksum of that square of the canvas (y up) as it is now
  local a b; a=$(to_window $(($1 - $3)) $(($2 + $3))); b=$(to_window $(($1 + $3)) $(($2 - $3)))
  local x0=${a% *} y0=${a#* } x1=${b% *} y1=${b#* }
  timeout 20 import -window "$wid" miff:- 2>/dev/null |
    convert - -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" -depth 8 rgb:- | md5sum
}
shot_now() { [ -n "$wid" ] && timeout 20 import -window "$wid" "$out/$1.png" && [ -s "$out/$1.png" ]; }
shot() { [ -n "$wid" ] && settle && shot_now "$1"; }  # a settled screen
pixel() {  # pixel X Y: the window's colour now at canvas X, Y (Y down from the top), as srgb(r,g,b)
  local p; p=$(to_window "$1" $((1920 - $2)))
  timeout 20 import -window "$wid" miff:- 2>/dev/null | convert - -format "%[pixel:p{${p% *},${p#* }}]" info: 2>/dev/null
}
setting() { sqlite3 "$XDG_DATA_HOME/velkaro/settings.db" "SELECT value FROM settings WHERE key = '$1'" 2>/dev/null; }
wait_exit() {  # wait_exit SECONDS: the app's exit code, or 124 when it is still running
  until_true "$1" app_gone || return 124
  wait "$app_pid"
}
app_gone() { ! kill -0 "$app_pid" 2>/dev/null; }
equals() { [ "$1" = "$2" ] || { echo "     expected '$2', got '$1'"; return 1; }; }
no_audio_chatter() { ! grep -Eq "ALSA lib|pulseaudio|jack server" "$work/$1.err"; }
logged() { grep -q "$2" "$work/$1-data/velkaro/velkaro.log"; }

# The game's scene is laid out from the top: tap X Y, with Y measured down from the top edge.
tap() { settle && click "$1" $((1920 - $2)); }  # on a settled screen, as a player's finger would
hold_key() { xdotool keydown "$1"; sync_app; sleep "${2:-0.4}"; xdotool keyup "$1"; sync_app; }  # held that long
finish() {  # the summary, and the processes' messages when something failed
  echo "screenshots: $out"
  echo "e2e: $passed passed, $failed failed"
  if [ "$failed" -ne 0 ]; then
    for f in "$work"/*.err; do echo "---- $f"; cat "$f"; done
    exit 1
  fi
  exit 0
}
