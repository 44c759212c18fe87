#!/usr/bin/env python3
"""Peak memory of the game, and of its promotion helper, for each hostile cross-promotion input.

For each input, --runs times, in an Xvfb of our own against a folder served on 127.0.0.1 by this
script (so nothing leaves the machine):
  - fetched: a new player's first start (a fetch due, a spelling chosen); once the fetch has
    ended (the banner in the data folder, or the log saying the fetch failed) and the main thread
    has had its second to take it over, the game's peak memory (VmHWM);
  - shown: then Return (Play) and level 1 typed, so that the banner is picked and decoded, if one
    was kept; 7 s later (past the decode's 5 s limit) the game's peak memory again;
  - helper: the same bytes handed to the game's binary as its helper, as the game hands them
    (`--promotion-helper decode 1600 400` for a banner, `get URL 262144 ...` for an index), its
    peak resident memory (ru_maxrss) and whether it refused them. Only with --helper (a binary
    from before the helper has none).
Then a new player's menu, the fetch failing at once (a closed port): the shared libraries mapped
and VmHWM after --menu-seconds.

Every figure is the median over the runs. Writes JSON (--json) and prints a Markdown table.
Only processes this script started are ever signalled, each by its own id.
"""

import argparse
import datetime
import http.server
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure_binary as mb  # noqa: E402  (reading a process, stopping it, a data home)

LOOPING_PNG = (
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQAQMAAAAlPW0iAAAABGdBTUEAALGPC/wAAAVhACBjSFJNAAB6JgAAgIQAAPoAAACA6AAAdTAAAOpgAAA6"
    "mAAAF3CculE8AAAABlBMVEX/AAD///9BHTQRAAAAAWJLR0QB/wIt3gAAAAd0SU1FB+sBAgU0McsBkfwAAAAMSURBVAjXY2AgDQAAADAAAceqhY4A"
    "AAAldEVYOjUyOjQ5KzAwOjAwMQXBcAAAAABJRU5ErkJggg==")


# ---- the inputs ---------------------------------------------------------------------------------

def png(width, height, row_of):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    z, idat = zlib.compressobj(9), b""
    for y in range(height):
        idat += z.compress(b"\0" + row_of(y))
    idat += z.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", idat) + chunk(b"IEND", b""))


def jpeg_frame(jpeg, marker=0xC0):
    """Where the frame (FF C0: baseline) starts, and its length with the marker."""
    i = 2
    while jpeg[i + 1] != marker:
        i += 2 + (jpeg[i + 2] << 8 | jpeg[i + 3])
    return i, 2 + (jpeg[i + 2] << 8 | jpeg[i + 3])


def make_inputs(folder):
    """name -> (index text, banner name or None, banner bytes or None)"""
    import base64
    good = png(800, 200, lambda y: bytes([40, 140 + y // 4, 90, 255]) * 800)
    subprocess.run(["convert", "-size", "800x200", "gradient:#c06030-#f0d080", "-quality", "90",
                    os.path.join(folder, "good.jpg")], check=True)
    # ImageMagick's policy refuses to draw 8192 x 8192: a progressive 1024 x 1024 whose frame then
    # claims 8192 x 8192. A progressive decoder sizes its coefficient buffers from the frame.
    subprocess.run(["convert", "-size", "1024x1024", "plasma:", "-interlace", "JPEG", "-quality", "75",
                    os.path.join(folder, "progressive.jpg")], check=True)
    progressive = bytearray(open(os.path.join(folder, "progressive.jpg"), "rb").read())
    at = jpeg_frame(progressive, 0xC2)[0]
    progressive[at + 5:at + 9] = struct.pack(">HH", 8192, 8192)
    jpeg = open(os.path.join(folder, "good.jpg"), "rb").read()
    at, length = jpeg_frame(jpeg)
    no_components = jpeg[:at] + b"\xff\xc0\x00\x08" + jpeg[at + 4:at + 9] + b"\x00" + jpeg[at + length:]
    big_frame = bytearray(jpeg[at:at + length])
    big_frame[5:9] = struct.pack(">HH", 8192, 8192)
    two_frames = jpeg[:at + length] + bytes(big_frame) + jpeg[at + length:]

    def index(name):
        return json.dumps({"Items": [{"fileName": name, "androidPackageName": "com.example.wordgarden", "iosAppId": ""}]})
    return {
        "a good 800 x 200 PNG (normal)": (index("garden.png"), "garden.png", good),
        "the looping 16 x 16 PNG (202 bytes)": (index("garden.png"), "garden.png", base64.b64decode(LOOPING_PNG)),
        "a PNG cut short": (index("garden.png"), "garden.png", good[:len(good) * 2 // 3]),
        "a JPEG whose frame has no components": (index("garden.jpg"), "garden.jpg", no_components),
        "a JPEG with a second frame of 8192 x 8192": (index("garden.jpg"), "garden.jpg", two_frames),
        "a PNG of 8192 x 8192": (index("garden.png"), "garden.png", png(8192, 8192, lambda y: b"\0" * 8192 * 4)),
        "a progressive JPEG claiming 8192 x 8192": (index("garden.jpg"), "garden.jpg", bytes(progressive)),
        "an index of 8 MiB of \"[\"": ("[" * (8 << 20), None, None),
        "an index of 4 MiB of \"[\" and 4 MiB of \"]\"": ("[" * (4 << 20) + "]" * (4 << 20), None, None),
        "an index of 200 KB nested 100000 deep": ('{"Items": [], "x": ' + "[" * 100000 + "]" * 100000 + "}", None, None),
    }


# ---- a folder on 127.0.0.1 ----------------------------------------------------------------------

class Folder:
    def __init__(self):
        self.files = {}
        folder = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = folder.files.get(self.path)
                self.send_response(200 if body is not None else 404)
                self.send_header("Content-Length", str(len(body or b"")))
                self.end_headers()
                try:
                    self.wfile.write(body or b"")
                except (BrokenPipeError, ConnectionResetError):
                    pass  # a client that stopped reading at its cap

            def log_message(self, *args):
                pass
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/promo"

    def serve(self, index, banner, body):
        self.files = {"/promo/ads.json": index.encode()}
        if banner:
            self.files["/promo/" + banner] = body


# ---- the game -----------------------------------------------------------------------------------

def libraries(pid):
    return len(mb.mapped_libraries(pid))


def wait_until(test, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if test():
            return True
        time.sleep(0.05)
    return False


def xdotool(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=20)


def one_run(game, env, work, url, banner):
    home = mb.new_data_home(work)
    folder = os.path.join(home, "velkaro")
    run_env = dict(env, XDG_DATA_HOME=home, VELKARO_SELF_AD_BANNER_URL=url)
    err = open(os.path.join(work, "game.err"), "w")
    proc = subprocess.Popen([game], env=run_env, stdout=subprocess.DEVNULL, stderr=err, stdin=subprocess.DEVNULL)
    log = os.path.join(folder, "velkaro.log")

    def ended():
        if banner and os.path.exists(os.path.join(folder, banner)):
            return True
        try:
            return "Cross-promotion: the fetch failed" in open(log, errors="replace").read()
        except FileNotFoundError:
            return False
    fetched_ok = wait_until(ended, 60)
    time.sleep(1.5)  # the main thread takes the outcome over at its next second
    fetched = mb.vm_hwm_kib(proc.pid)
    kept = bool(banner) and os.path.exists(os.path.join(folder, banner))
    out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)], env=run_env,
                         capture_output=True, text=True, timeout=20).stdout.split()
    if out:
        xdotool(run_env, "windowfocus", "--sync", out[0])
    xdotool(run_env, "key", "Return")
    time.sleep(1.0)
    xdotool(run_env, "key", "--delay", "80", "c", "a", "m", "e", "l")
    time.sleep(7.0)  # the banner's decode, and its time limit, are over
    shown = mb.vm_hwm_kib(proc.pid)
    quit_seconds = mb.stop(proc)
    return {"fetch_ended": fetched_ok, "fetched_kib": fetched, "shown_kib": shown, "kept": kept,
            "still_kept_after_show": bool(banner) and os.path.exists(os.path.join(folder, banner)),
            "quit_seconds": quit_seconds}


def helper_figures(game, url, banner, body):
    """The game's binary as its helper on these bytes, as the game starts it: its exit code (or
    minus the signal) and its peak resident memory. The peak is GNU time's: a child's own
    ru_maxrss would count the memory of the program that spawned it (a vfork shares it)."""
    if banner:  # the game stops a decode at 5 s; by itself a helper that loops ends at 10 s of CPU
        command = [game, "--promotion-helper", "decode", "1600", "400"]
    else:
        command = [game, "--promotion-helper", "get", url + "/ads.json", str(256 << 10), "10", "60", "3"]
    with tempfile.TemporaryFile() as source, tempfile.TemporaryFile() as answer:
        source.write(body if banner else b"")
        source.seek(0)
        done = subprocess.run(["/usr/bin/time", "-f", "%x %M", *command], stdin=source, stdout=answer,
                              stderr=subprocess.PIPE, text=True, errors="replace", timeout=120)
    lines = done.stderr.strip().splitlines()
    code, peak = (int(v) for v in lines[-1].split())
    if len(lines) > 1 and lines[-2].startswith("Command terminated by signal"):
        code = -int(lines[-2].split()[-1])
    return {"exit": code, "peak_kib": peak}


def menu_run(game, env, work, seconds):
    home = tempfile.mkdtemp(prefix="new-", dir=work)  # a new player: nothing stored
    run_env = dict(env, XDG_DATA_HOME=home, VELKARO_SELF_AD_BANNER_URL="http://127.0.0.1:9/velkaro-promo")
    proc = subprocess.Popen([game], env=run_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            stdin=subprocess.DEVNULL)
    time.sleep(seconds)
    figures = {"libraries": libraries(proc.pid), "vm_hwm_kib": mb.vm_hwm_kib(proc.pid)}
    mb.stop(proc)
    return figures


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the velkaro binary")
    parser.add_argument("--helper", action="store_true", help="the binary has --promotion-helper: measure it too")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--menu-seconds", type=float, default=6.0)
    parser.add_argument("--only", help="only the inputs whose name holds this text")
    parser.add_argument("--json", help="write the figures here")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="velkaro-promo-bench-")
    xvfb = None
    try:
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1280x24", "-nolisten", "tcp"],
                                pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as r:
            display = ":" + r.readline().strip()
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", XDG_CACHE_HOME=os.path.join(work, "cache"))
        env.pop("WAYLAND_DISPLAY", None)
        folder = Folder()
        inputs = make_inputs(work)
        results = {}
        for name, (index, banner, body) in inputs.items():
            if args.only and args.only not in name:
                continue
            folder.serve(index, banner, body)
            runs = [one_run(args.game, env, work, folder.url, banner) for _ in range(args.runs)]
            row = {key: median([r[key] for r in runs]) for key in ("fetched_kib", "shown_kib", "quit_seconds")}
            row["kept"] = any(r["kept"] for r in runs)
            row["still_kept_after_show"] = any(r["still_kept_after_show"] for r in runs)
            row["hung_at_quit"] = sum(r["quit_seconds"] is None for r in runs)
            if args.helper:
                row["helper"] = helper_figures(args.game, folder.url, banner, body)
            results[name] = row
            print(f"{name}: {json.dumps(row)}", file=sys.stderr)
        menus = [menu_run(args.game, env, work, args.menu_seconds) for _ in range(args.runs)]
        figures = {"inputs": results,
                   "new_player_menu": {"libraries": median([m["libraries"] for m in menus]),
                                       "vm_hwm_kib": median([m["vm_hwm_kib"] for m in menus])},
                   "runs": args.runs, "date": datetime.date.today().isoformat()}
        if args.json:
            with open(args.json, "w") as f:
                json.dump(figures, f, indent=2)
        print("| input | kept | game at the fetch (MB) | game once shown (MB) | quit | helper (MB, exit) |")
        print("|---|---|---|---|---|---|")
        for name, row in results.items():
            helper = row.get("helper")
            helper_text = f"{helper['peak_kib'] / 1000:.1f}, {helper['exit']}" if helper else "-"
            quit_text = "hung (killed)" if row["hung_at_quit"] else f"{row['quit_seconds']:.2f} s"
            kept = "yes" if row["kept"] else "no"
            if row["kept"] and not row["still_kept_after_show"]:
                kept += ", removed once shown"
            print(f"| {name} | {kept} | {row['fetched_kib'] / 1000:.1f} | {row['shown_kib'] / 1000:.1f} | {quit_text} | "
                  f"{helper_text} |")
        m = figures["new_player_menu"]
        print(f"\nA new player's menu: {m['libraries']} libraries, VmHWM {m['vm_hwm_kib'] / 1000:.1f} MB")
    finally:
        if xvfb:
            mb.stop(xvfb)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
