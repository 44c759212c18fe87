#!/usr/bin/env python3
"""Measures the real game binary while another program holds its settings file for writing.

Another program in the middle of a write transaction (as the sqlite3 shell after BEGIN
IMMEDIATE) for the whole run: the file reads as usual, but nobody else may write it. For each of
--runs rounds, in an Xvfb of our own (measure_binary.py's), on a data folder whose player has
chosen a spelling (Play leads to the level) and whose gift period has just begun:
  - start: exec to the first presented frame (VELKARO_FRAME_LOG, CLOCK_MONOTONIC);
  - play: Return on the menu presses Play, and the level is laid out (a handful of saves and a
    notice scheduled); from the key on, the game is pinged as a window manager pings it
    (x11_ping_window, answered as the game reads its events, once a frame) back to back for
    --seconds: the longest wait for an answer is the longest the game stood still;
  - quit: SIGTERM to the end of the process.
Each round also runs the same with no other program holding the file, interleaved, so the figures
compare within the run. --before BIN runs a second binary the same way (the tree before a change).
Every figure is the median over the rounds.

Only processes this script started are ever signalled, each by its own id.
"""

import argparse
import json
import os
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure_binary as mb  # noqa: E402  (the display, the frame log, stopping a process)


def seeded_data_home(work):
    return mb.new_data_home(work, [("lastGiftTime", time.strftime("%d-%m-%Y %H:%M:%S"))])


class ForeignWriter:
    """Another program's connection in the middle of a write transaction, until close()."""

    def __init__(self, data_home):
        self.db = sqlite3.connect(os.path.join(data_home, "velkaro", "settings.db"), isolation_level=None)
        self.db.execute("BEGIN IMMEDIATE")
        self.db.execute("INSERT OR REPLACE INTO settings VALUES('other', 1)")

    def close(self):
        self.db.execute("ROLLBACK")
        self.db.close()


def one_round(binary, ping, env, work, seconds, locked):
    home = seeded_data_home(work)
    writer = ForeignWriter(home) if locked else None
    log = os.path.join(work, f"frames-{time.monotonic_ns()}.log")
    run_env = dict(env, VELKARO_FRAME_LOG=log, XDG_DATA_HOME=home,
                   XDG_CACHE_HOME=os.path.join(work, "cache"))
    err = open(os.path.join(work, f"stderr-{time.monotonic_ns()}.log"), "w")
    t0 = time.monotonic()
    proc = subprocess.Popen([binary], env=run_env, stdout=subprocess.DEVNULL, stderr=err, stdin=subprocess.DEVNULL)
    try:
        first, _ = mb.wait_first_frame(log, proc, timeout=60)
        start_ms = (first - t0) * 1000
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)], env=env,
                             capture_output=True, text=True, timeout=30)
        window = out.stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=False, timeout=20)
        subprocess.run([ping, window, "60"], env=env, check=False, timeout=70)  # the menu is up
        subprocess.run(["xdotool", "key", "Return"], env=env, check=False, timeout=20)
        longest, end = 0.0, time.monotonic() + seconds
        while time.monotonic() < end:
            p0 = time.monotonic()
            subprocess.run([ping, window, "60"], env=env, check=False, timeout=70)
            longest = max(longest, time.monotonic() - p0)
        q0 = time.monotonic()
        proc.send_signal(signal.SIGTERM)
        proc.wait(60)
        quit_ms = (time.monotonic() - q0) * 1000
        return {"start_ms": start_ms, "play_stall_ms": longest * 1000, "quit_ms": quit_ms,
                "exit": proc.returncode}
    finally:
        mb.stop(proc)
        if writer:
            writer.close()
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True)
    parser.add_argument("--ping", required=True, help="x11_ping_window (tests/e2e)")
    parser.add_argument("--before", help="another binary measured the same way")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=3.0, help="of pings after Play")
    parser.add_argument("--json")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="velkaro-foreign-lock-")
    display = mb.Display(work)
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "VELKARO_FRAME_LOG")}
    env.update(DISPLAY=display.name, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
    kinds = [("game, held", args.game, True), ("game, free", args.game, False)]
    if args.before:
        kinds.append(("before, held", args.before, True))
    rounds = {name: [] for name, _, _ in kinds}
    try:
        for _ in range(args.runs):
            for name, binary, locked in kinds:
                rounds[name].append(one_round(binary, args.ping, env, work, args.seconds, locked))
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)

    figures = {}
    print(f"{'':14} {'start ms':>10} {'longest still after Play ms':>28} {'quit after SIGTERM ms':>22}")
    for name, runs in rounds.items():
        med = {key: statistics.median(r[key] for r in runs) for key in ("start_ms", "play_stall_ms", "quit_ms")}
        med["exits"] = sorted({r["exit"] for r in runs})
        figures[name] = med
        print(f"{name:14} {med['start_ms']:10.0f} {med['play_stall_ms']:28.0f} {med['quit_ms']:22.0f}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"rounds": rounds, "medians": figures}, f, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
