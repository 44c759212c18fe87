#!/usr/bin/env bash
# End-to-end run of the cross-promotion against a hostile server, with the real game binary in
# Xvfb. Each hostile answer of the suite's promotion server (the PNG on which libpng loops for
# ever, a PNG cut short, a JPEG whose frame has no components, a real 8192 x 8192 PNG of a few
# hundred KB, an index of 8 MiB of "[", an index nested deeper than it may be) is one new player's
# first start: the fetch must end as a failure, keep nothing of it, leave the game's peak memory
# within twice that of a start with a good banner, and a SIGTERM must still quit in order. Then a
# looping banner kept from an earlier fetch: a SIGTERM while its decode hangs quits at once and
# keeps the banner (a decode cut short says nothing of it); the next run's decode reaches its
# time limit, and the banner is removed, so the next due fetch fetches it again.
#
#   run_promo_e2e.sh --game BIN --ping X11_PING_BIN --promo PROMO_SERVER_BIN --out DIR
set -uo pipefail

source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || { echo "e2e: python3 is missing" >&2; exit 1; }

# ---- the hostile files ---------------------------------------------------------------------------
files="$work/files"
mkdir -p "$files"
echo 'iVBORw0KGgoAAAANSUhEUgAAABAAAAAQAQMAAAAlPW0iAAAABGdBTUEAALGPC/wAAAVhACBjSFJNAAB6JgAAgIQAAPoAAACA6AAAdTAAAOpgAAA6mAAAF3CculE8AAAABlBMVEX/AAD///9BHTQRAAAAAWJLR0QB/wIt3gAAAAd0SU1FB+sBAgU0McsBkfwAAAAMSURBVAjXY2AgDQAAADAAAceqhY4AAAAldEVYOjUyOjQ5KzAwOjAwMQXBcAAAAABJRU5ErkJggg==' |
  base64 -d >"$files/looping.png"
convert -size 800x200 gradient:'#2f8f5b-#a8d86b' "$files/good.png"
convert -size 800x200 gradient:'#c06030-#f0d080' -quality 90 "$files/good.jpg"
head -c $(($(stat -c %s "$files/good.png") * 2 / 3)) "$files/good.png" >"$files/truncated.png"
python3 - "$files" <<'EOF'
import struct, sys, zlib
folder = sys.argv[1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
# A real 8192 x 8192 RGBA PNG, all rows blank: a few hundred KB of file, 256 MiB of pixels.
z, row, idat = zlib.compressobj(9), b"\0" * (1 + 8192 * 4), b""
for _ in range(8192):
    idat += z.compress(row)
idat += z.flush()
with open(f"{folder}/big.png", "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8192, 8192, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", idat) + chunk(b"IEND", b""))
# The JPEG's baseline frame with its components taken away.
jpeg = open(f"{folder}/good.jpg", "rb").read()
i = 2
while jpeg[i + 1] != 0xC0:
    i += 2 + (jpeg[i + 2] << 8 | jpeg[i + 3])
length = jpeg[i + 2] << 8 | jpeg[i + 3]
open(f"{folder}/nocomponents.jpg", "wb").write(jpeg[:i] + b"\xff\xc0\x00\x08" + jpeg[i + 4:i + 9] + b"\x00" + jpeg[i + 2 + length:])
open(f"{folder}/brackets.json", "w").write("[" * (8 << 20))
open(f"{folder}/nested.json", "w").write('{"Items": [], "x": ' + "[" * 50000 + "]" * 50000 + "}")
EOF

index_for() {  # index_for BANNER: the index of one other app, with that banner
  printf '{"Items": [{"fileName": "%s", "androidPackageName": "com.example.wordgarden", "iosAppId": ""}]}\n' "$1"
}

# ---- the server --------------------------------------------------------------------------------
serve() {  # serve INDEX_FILE [BANNER_FILE NAME]: the promotion folder holds just these
  rm -rf "$work/promo"
  mkdir -p "$work/promo"
  cp "$1" "$work/promo/ads.json"
  [ $# -ge 3 ] && cp "$2" "$work/promo/$3"
  return 0
}
mkdir -p "$work/promo"
"$promo" "$work/promo" "$work/promo.port" >"$work/promo.log" 2>"$work/promo.err" &
started+=($!)
until_true 30 test -s "$work/promo.port" || { echo "e2e: no promotion server"; exit 1; }
export VELKARO_SELF_AD_BANNER_URL="http://127.0.0.1:$(cat "$work/promo.port")/promo"

# ---- the game ----------------------------------------------------------------------------------
seed() {  # seed NAME SQL...: a data folder for NAME whose player chose a spelling (Play leads to level 1)
  local name="$1"; shift
  mkdir -p "$work/$name-data/velkaro"
  sqlite3 "$work/$name-data/velkaro/settings.db" "PRAGMA journal_mode=WAL;
    CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
    INSERT INTO settings VALUES('selectedLanguage', 1); $*" >/dev/null
}
fetch_failed() { logged "$1" "Cross-promotion: the fetch failed"; }
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null; }
helper_running() { pgrep -P "$app_pid" -f -- '--promotion-helper decode' >/dev/null; }
no_leftovers() { ! find "$XDG_DATA_HOME/velkaro" -name '.*' \( -name '*.download' -o -name '*.part-*' \) | grep -q .; }
quits_in_order() {  # SIGTERM, then its exit code within 10 s, and its log's last word
  kill -TERM "$app_pid"
  wait_exit 10
  local code=$?
  equals "$code" 0 && logged "$1" "Quit in order"
}

# A new player's first start, the fetch due, the server's index and banner good.
serve <(index_for garden.png) "$files/good.png" garden.png
seed normal
check "a start with a good banner" start_app "$game" normal
check "its banner is fetched and kept whole" until_true 30 cmp -s "$files/good.png" "$XDG_DATA_HOME/velkaro/garden.png"
sleep 1.5  # the main thread takes the fetch over within a second; nothing of it can be seen
normal_kib=$(peak_kib)
echo "     peak memory with a good banner: ${normal_kib} KiB"
check "it quits in order" quits_in_order normal
check "the fetch is stored as complete" equals "$(setting isSelfReady)/$(setting failedCount)" "1/"

hostile() {  # hostile NAME INDEX [BANNER NAME]
  local name="$1"; shift
  serve "$@"
  seed "$name"
  check "$name: the game starts" start_app "$game" "$name" || return
  check "$name: the fetch ends as a failure" until_true 30 fetch_failed "$name"
  if [ $# -ge 3 ]; then check "$name: the banner is not kept" test ! -e "$XDG_DATA_HOME/velkaro/$3"; fi
  check "$name: no staging or part file is left" no_leftovers
  sleep 1.5  # as above
  local kib; kib=$(peak_kib)
  echo "     peak memory: ${kib} KiB (a good banner: ${normal_kib} KiB)"
  check "$name: peak memory within twice a good banner's" test "$kib" -le $((2 * normal_kib))
  check "$name: SIGTERM still quits in order" quits_in_order "$name"
  check "$name: the failure is counted, no fetch stored as complete" \
    equals "$(setting failedCount)/$(setting isSelfReady)" "1/"
}
hostile looping-png <(index_for garden.png) "$files/looping.png" garden.png
hostile truncated-png <(index_for garden.png) "$files/truncated.png" garden.png
hostile jpeg-without-components <(index_for garden.jpg) "$files/nocomponents.jpg" garden.jpg
hostile png-8192-square <(index_for garden.png) "$files/big.png" garden.png
hostile index-of-brackets "$files/brackets.json"
hostile index-nested-deep "$files/nested.json"

# A looping banner kept by an earlier fetch (one made before banners were decoded on trial).
ticks=$(python3 -c 'import datetime; print(int((datetime.datetime.now() - datetime.datetime(1, 1, 1)).total_seconds()))')
kept_looping() {  # kept_looping NAME
  seed "$1" "INSERT INTO settings VALUES('isSelfReady', 1); INSERT INTO settings VALUES('ticks', '$ticks');"
  index_for garden.png >"$work/$1-data/velkaro/ads.json"
  cp "$files/looping.png" "$work/$1-data/velkaro/garden.png"
}
solve_level_one() { keys Return; settle; keys c a m e l; }
kept_looping kept-quit
check "a kept looping banner: the game starts" start_app "$game" kept-quit
solve_level_one
check "a kept looping banner: its decode is under way once level 1 is solved" until_true 20 helper_running
check "a kept looping banner: SIGTERM during the decode quits in order at once" quits_in_order kept-quit
check "a kept looping banner: a decode cut short keeps it" test -e "$XDG_DATA_HOME/velkaro/garden.png"

cp -r "$work/kept-quit-data" "$work/kept-removed-data"
check "the next run starts" start_app "$game" kept-removed
solve_level_one
check "its decode reaches its time limit and the banner is removed" \
  until_true 30 test ! -e "$XDG_DATA_HOME/velkaro/garden.png"
check "the removal is logged" logged kept-removed "the banner garden.png is removed"
check "screenshot: the answered level without a banner" shot promotion-looping-banner-removed
check "the game plays on and quits in order" quits_in_order kept-removed

finish
