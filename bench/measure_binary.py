#!/usr/bin/env python3
"""Measures the real game binary beside the baseline window, both in an Xvfb of our own.

For each of --runs rounds, interleaving the two programs so that a noisy machine weighs on both:
  - start: time from exec to the first presented frame, for the game both as a returning player
    starts it (its picture cache filled) and its first start ever (each program writes a line per presented
    frame to VELKARO_FRAME_LOG, stamped with CLOCK_MONOTONIC, the clock Python's time.monotonic
    reads), then peak memory (VmHWM) once the game shows the gameplay screen (Return on the menu
    presses Play; the data folder is seeded with a chosen spelling so Play leads straight there);
  - libraries: the shared libraries each program has mapped as its first frame is presented;
  - still: CPU and wake-ups of the game on the menu with nothing moving (its gift period has just
    begun, so the star is hidden) and on the gameplay screen, over --seconds each;
  - spinner: CPU of the game on the menu, whose star turns, over --seconds, and of the baseline
    presenting a new frame every frame for as long;
  - gift screen: CPU and frames of the game on the daily gift screen, whose rays always turn;
  - close: from the window manager's close request (WM_DELETE_WINDOW, as the title bar's X
    sends), or SIGTERM / SIGINT, to the process's exit, on the menu and on a level, and the
    baseline's close beside it;
  - drawn frames: the draw time of every frame the game presented in all of the above.
Every figure is the median over the rounds; ratios are of the medians of the same run.

Writes the figures as JSON (--json) and screenshots of what was measured (--shots).
Only processes this script started are ever signalled, each by its own id.
"""

import argparse
import datetime
import json
import os
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


# ---- helpers ------------------------------------------------------------------------------

def percentile(values, p):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p * (len(ordered) - 1))))]


def cpu_ticks(pid):
    """User plus system CPU of a process so far, in the kernel's clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def cpu_seconds(pid):
    """User plus system CPU of a process so far, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime, stime


def wakeups(pid):
    """Context switches of every thread of a process so far: each is the thread going to sleep
    or being put off the core, so their growth is how often the process woke."""
    total = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return 0
    for tid in tasks:
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total


def mapped_libraries(pid):
    """The distinct shared libraries mapped into a process now."""
    libraries = set()
    try:
        with open(f"/proc/{pid}/maps") as f:
            for line in f:
                parts = line.split(None, 5)
                if len(parts) == 6 and ".so" in os.path.basename(parts[5].strip()):
                    libraries.add(parts[5].strip())
    except FileNotFoundError:
        pass
    return sorted(libraries)


def vm_hwm_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def read_frames(path):
    """[(monotonic seconds, draw ms)] of every presented frame logged so far."""
    frames = []
    try:
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2:
                    try:
                        frames.append((float(parts[0]), float(parts[1])))
                    except ValueError:
                        pass
    except FileNotFoundError:
        pass
    return frames


def wait_first_frame(path, proc, timeout=20.0):
    """The first frame's stamp and the libraries mapped as it was found (within a millisecond)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        frames = read_frames(path)
        if frames:
            return frames[0][0], mapped_libraries(proc.pid)
        if proc.poll() is not None:
            raise RuntimeError(f"{proc.args[0]} exited ({proc.returncode}) before its first frame")
        time.sleep(0.001)
    raise RuntimeError(f"{proc.args[0]} presented no frame in {timeout} s")


def cpu_share_over(proc, seconds):
    """Percent of one core the process used over the next `seconds` of wall time."""
    cpu, _, t0, t1 = cpu_and_wakeups_over(proc, seconds)
    return cpu, t0, t1


def cpu_and_wakeups_over(proc, seconds):
    """As cpu_share_over, and the process's wake-ups per second over the same time."""
    c0, w0, t0 = cpu_seconds(proc.pid), wakeups(proc.pid), time.monotonic()
    time.sleep(seconds)
    c1, w1, t1 = cpu_seconds(proc.pid), wakeups(proc.pid), time.monotonic()
    return 100.0 * (c1 - c0) / (t1 - t0), (w1 - w0) / (t1 - t0), t0, t1


def stop(proc, timeout=10.0):
    """SIGTERM, then the seconds it took to end (0 when it had already; None: it had to be killed)."""
    if proc.poll() is not None:
        return 0.0
    t0 = time.monotonic()
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout)
        return time.monotonic() - t0
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None


def new_data_home(work, rows=()):
    """A data home under `work` whose settings.db (WAL, as the game keeps it) holds a chosen
    spelling and `rows` ((key, value) pairs)."""
    home = tempfile.mkdtemp(prefix="data-", dir=work)
    os.makedirs(os.path.join(home, "velkaro"))
    db = sqlite3.connect(os.path.join(home, "velkaro", "settings.db"))
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)")
    db.execute("INSERT INTO settings VALUES('selectedLanguage', 1)")
    db.executemany("INSERT INTO settings VALUES(?, ?)", rows)
    db.commit()
    db.close()
    return home


class Display:
    """An Xvfb of our own, on the first free display number it finds."""

    def __init__(self, work):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1280x24", "-nolisten", "tcp"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.log"), "w"))
        os.close(write_fd)
        with os.fdopen(read_fd) as r:
            number = r.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def close(self):
        stop(self.proc)


# ---- the measurements ---------------------------------------------------------------------

class Bench:
    def __init__(self, game, baseline, closer, work, shots, env):
        self.game, self.baseline, self.closer = game, baseline, closer
        self.work, self.shots, self.env = work, shots, env
        self.serial = 0
        self.drawn = []  # draw ms of every frame the game presented
        self.libraries = {}  # program -> the libraries it mapped by its first frame (last round)

    def launch(self, argv, data_home=None, cache_home=None):
        self.serial += 1
        log = os.path.join(self.work, f"frames-{self.serial}.log")
        env = dict(self.env, VELKARO_FRAME_LOG=log)
        if data_home:
            env["XDG_DATA_HOME"] = data_home
        if cache_home:
            env["XDG_CACHE_HOME"] = cache_home
        err = open(os.path.join(self.work, f"stderr-{self.serial}.log"), "w")
        t0 = time.monotonic()
        proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=err, stdin=subprocess.DEVNULL)
        first, libraries = wait_first_frame(log, proc)
        self.libraries[os.path.basename(argv[0])] = libraries
        return proc, log, first - t0

    def seeded_data_home(self, gift_ready=True, fetched_recently=False):
        """A data folder whose player has chosen American spelling (Play leads to the level) and
        whose gift period began long ago (the gift is ready: the menu's star turns), or, with
        gift_ready False, has just begun (nothing on the menu moves). With fetched_recently, the
        cross-promotion was fetched a moment ago, so this start fetches nothing (as a player's
        does on all but one start in four days); otherwise a fetch is due at start."""
        gift_time = "01-01-2020 00:00:00" if gift_ready else time.strftime("%d-%m-%Y %H:%M:%S")
        now = datetime.datetime.now()
        ticks = int((now - datetime.datetime(1, 1, 1)).total_seconds())
        rows = [("lastGiftTime", gift_time)] + ([("ticks", str(ticks))] if fetched_recently else [])
        return new_data_home(self.work, rows)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)

    def shot(self, name):
        if self.shots:
            subprocess.run(["import", "-window", "root", os.path.join(self.shots, name + ".png")], env=self.env,
                           check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)

    def window_of(self, proc):
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)], env=self.env,
                             capture_output=True, text=True, timeout=20)
        return out.stdout.split()[0] if out.stdout.split() else None

    def press_play(self, proc):
        """Return on the menu presses its default button, Play, with the window focused."""
        window = self.window_of(proc)
        if window:
            self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "Return")

    def frames_between(self, log, t0, t1):
        return [ms for at, ms in read_frames(log) if t0 <= at <= t1]

    # The game's first start ever: an empty data folder and an empty picture cache.
    def cold_start(self):
        game, _, ttff = self.launch([self.game], self.seeded_data_home(), tempfile.mkdtemp(prefix="cache-", dir=self.work))
        time.sleep(1.0)
        stop(game)
        return ttff

    # One round of start-up: the baseline, then the game up to the gameplay screen, then the game
    # sitting still there. The game starts as a returning player's does: its picture cache was
    # filled by an earlier start (the cold start of the round).
    def start_and_still(self, seconds, shoot, quiet_first=True):
        cold = self.cold_start()
        base, base_log, base_ttff = self.launch([self.baseline, "--still", "--seconds", "60"])
        base_libraries = len(self.libraries[os.path.basename(self.baseline)])
        time.sleep(1.0)
        base_hwm = vm_hwm_kib(base.pid)
        stop(base)

        menu_still = self.menu_still(seconds, shoot)
        # The start with no fetch due comes before the other one in every other round, after it
        # in the rest: where a start falls in the round weighs on both alike.
        if quiet_first:
            quiet_ttff, quiet_hwm = self.start_without_fetch()

        home = self.seeded_data_home()
        game, log, ttff = self.launch([self.game], home)
        game_libraries = len(self.libraries[os.path.basename(self.game)])
        time.sleep(1.0)
        if shoot:
            self.shot("menu")
        self.press_play(game)
        time.sleep(2.0)  # the level is laid out and its slots have come in
        if shoot:
            self.shot("gameplay")
        hwm = vm_hwm_kib(game.pid)
        still_cpu, still_wakeups, t0, t1 = cpu_and_wakeups_over(game, seconds)
        stop(game)  # the log is complete once the game has quit
        if not quiet_first:
            quiet_ttff, quiet_hwm = self.start_without_fetch()
        still_presented = len(self.frames_between(log, t0, t1))
        self.drawn += [ms for _, ms in read_frames(log)]
        out = {"baseline_ttff_ms": base_ttff * 1000, "game_ttff_ms": ttff * 1000, "game_cold_ttff_ms": cold * 1000,
               "baseline_libraries": base_libraries, "game_libraries": game_libraries,
               "baseline_hwm_kib": base_hwm, "game_hwm_kib": hwm,
               "game_still_cpu": still_cpu, "game_still_wakeups": still_wakeups,
               "game_still_presented": still_presented,
               "game_quiet_ttff_ms": quiet_ttff * 1000, "game_quiet_hwm_kib": quiet_hwm}
        out.update(menu_still)
        return out

    # A start with no promotion fetch due (the list was fetched within four days): up to the
    # gameplay screen, as in start_and_still.
    def start_without_fetch(self):
        game, _, ttff = self.launch([self.game], self.seeded_data_home(fetched_recently=True))
        time.sleep(1.0)
        self.press_play(game)
        time.sleep(2.0)
        hwm = vm_hwm_kib(game.pid)
        stop(game)
        return ttff, hwm

    # The menu of a player whose gift period has just begun: nothing on it moves.
    def menu_still(self, seconds, shoot):
        game, log, _ = self.launch([self.game], self.seeded_data_home(gift_ready=False))
        time.sleep(2.0)
        if shoot:
            self.shot("menu-still")
        c0 = cpu_ticks(game.pid)
        cpu, woke, t0, t1 = cpu_and_wakeups_over(game, seconds)
        ticks = cpu_ticks(game.pid) - c0
        stop(game)
        presented = len(self.frames_between(log, t0, t1))
        self.drawn += [ms for _, ms in read_frames(log)]
        return {"game_menu_cpu": cpu, "game_menu_wakeups": woke, "game_menu_presented": presented,
                "game_menu_ticks": ticks}

    # One round of the spinner: the game on its menu, then the baseline presenting every frame.
    # Until the menu's star turns (it shows only while a gift waits), the daily gift screen's
    # star, which always turns, stands in; the figures say which screen was measured.
    def spinner(self, seconds, shoot):
        cpu, fps, screen = self.game_spinner(seconds, "menu", shoot)
        if fps < 1.0:
            cpu, fps, screen = self.game_spinner(seconds, "gift", shoot)
        base, base_log, _ = self.launch([self.baseline, "--seconds", str(seconds + 30)])
        time.sleep(2.0)
        base_cpu, b0, b1 = cpu_share_over(base, seconds)
        stop(base)
        base_presented = len(self.frames_between(base_log, b0, b1))
        return {"game_spinner_cpu": cpu, "game_spinner_fps": fps, "spinner_screen": screen,
                "baseline_spinner_cpu": base_cpu, "baseline_spinner_fps": base_presented / (b1 - b0)}

    def game_spinner(self, seconds, screen, shoot):
        home = self.seeded_data_home()
        game, log, _ = self.launch([self.game], home)
        time.sleep(6.0)  # the gift check runs every 5 s; then the menu's star shows and turns
        if screen == "gift":
            self.click_canvas(game, 210, 1345)  # the menu's Daily gift tile
            time.sleep(2.0)
        if shoot:
            self.shot(f"spinner-{screen}")
        cpu, t0, t1 = cpu_share_over(game, seconds)
        stop(game)
        presented = len(self.frames_between(log, t0, t1))
        self.drawn += [ms for _, ms in read_frames(log)]
        return cpu, presented / (t1 - t0), screen

    # The daily gift screen with a gift waiting: its rays turn for as long as it is up.
    def gift_screen(self, seconds, shoot):
        game, log, _ = self.launch([self.game], self.seeded_data_home(fetched_recently=True))
        time.sleep(1.5)
        self.click_canvas(game, 210, 1345)  # the menu's Daily gift tile
        time.sleep(2.0)
        if shoot:
            self.shot("gift-screen")
        cpu, woke, t0, t1 = cpu_and_wakeups_over(game, seconds)
        stop(game)
        frames = len(self.frames_between(log, t0, t1))
        self.drawn += [ms for _, ms in read_frames(log)]
        return {"game_gift_cpu": cpu, "game_gift_fps": frames / (t1 - t0), "game_gift_wakeups": woke}

    # From a quit request to the exit: `how` is "close" (the window manager's WM_DELETE_WINDOW)
    # or a signal's name; on the menu, or on a level (Return on the menu presses Play).
    def close_latency(self, argv, how, level):
        home = self.seeded_data_home(gift_ready=False, fetched_recently=True)
        proc, _, _ = self.launch(argv, home)
        window = self.window_of(proc)
        time.sleep(1.0)
        if level:
            self.press_play(proc)
            time.sleep(2.0)
        t0 = time.monotonic()
        if how == "close":
            subprocess.run([self.closer, window or "0"], env=self.env, check=False, timeout=20)
        else:
            proc.send_signal(getattr(signal, "SIG" + how))
        try:
            proc.wait(20)
        except subprocess.TimeoutExpired:
            stop(proc)
            return float("inf")
        return (time.monotonic() - t0) * 1000

    def closes(self):
        out = {"game_close_menu_ms": self.close_latency([self.game], "close", False),
               "game_close_level_ms": self.close_latency([self.game], "close", True),
               "game_term_level_ms": self.close_latency([self.game], "TERM", True),
               "game_int_level_ms": self.close_latency([self.game], "INT", True),
               "baseline_close_ms": self.close_latency([self.baseline, "--still", "--seconds", "60"], "close", False)}
        return out

    def click_canvas(self, proc, x, y_from_top):
        """Clicks a point of the 1080 x 1920 canvas, letterboxed into the window as the game does."""
        window = self.window_of(proc)
        if not window:
            return
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=self.env,
                             capture_output=True, text=True, timeout=20).stdout
        geometry = dict(line.split("=", 1) for line in out.split() if "=" in line)
        w, h = int(geometry.get("WIDTH", 540)), int(geometry.get("HEIGHT", 960))
        scale = min(w / 1080, h / 1920)
        ox, oy = (w - round(1080 * scale)) // 2, (h - round(1920 * scale)) // 2
        self.xdotool("mousemove", "--window", window, str(int(ox + x * scale)), str(int(oy + y_from_top * scale)),
                     "click", "1")


def summarise(rounds, drawn, libraries):
    def med(key):
        return statistics.median(r[key] for r in rounds)

    out = {key: med(key) for key in rounds[0] if key != "spinner_screen"}
    out["spinner_screen"] = "/".join(sorted({r["spinner_screen"] for r in rounds}))
    out["ttff_ratio"] = out["game_ttff_ms"] / out["baseline_ttff_ms"]
    out["hwm_ratio"] = out["game_hwm_kib"] / out["baseline_hwm_kib"]
    out["spinner_ratio"] = (out["game_spinner_cpu"] / out["baseline_spinner_cpu"]
                            if out["baseline_spinner_cpu"] > 0 else float("inf"))
    if "game_gift_cpu" in out:
        out["gift_ratio"] = (out["game_gift_cpu"] / out["baseline_spinner_cpu"]
                             if out["baseline_spinner_cpu"] > 0 else float("inf"))
    out["drawn_frames"] = len(drawn)
    out["drawn_p50_ms"] = percentile(drawn, 0.50)
    out["drawn_p99_ms"] = percentile(drawn, 0.99)
    out["drawn_max_ms"] = max(drawn) if drawn else float("nan")
    out["rounds"] = len(rounds)
    out["libraries"] = libraries
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the velkaro binary")
    parser.add_argument("--baseline", required=True, help="the velkaro_baseline binary")
    parser.add_argument("--close", required=True, help="a program that asks a window to close (WINDOW_ID)")
    parser.add_argument("--runs", type=int, default=5, help="rounds of each measurement (default 5)")
    parser.add_argument("--seconds", type=float, default=20.0, help="length of each CPU window (default 20)")
    parser.add_argument("--json", help="write the figures here")
    parser.add_argument("--shots", help="folder for screenshots of the measured screens")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="velkaro-measure-")
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    display = Display(work)
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "VELKARO_FRAME_LOG")}
    env.update(DISPLAY=display.name, SDL_VIDEODRIVER="x11", XDG_CACHE_HOME=os.path.join(work, "cache"))
    bench = Bench(os.path.abspath(args.game), os.path.abspath(args.baseline), os.path.abspath(args.close), work,
                  args.shots, env)
    rounds = []
    try:
        for i in range(args.runs):
            r = bench.start_and_still(args.seconds, shoot=(i == 0), quiet_first=(i % 2 == 0))
            r.update(bench.spinner(args.seconds, shoot=(i == 0)))
            r.update(bench.gift_screen(args.seconds, shoot=(i == 0)))
            r.update(bench.closes())
            rounds.append(r)
            print(f"round {i + 1}/{args.runs}: " + ", ".join(f"{k}={v:.4g}" if isinstance(v, float) else f"{k}={v}" for k, v in r.items()),
                  file=sys.stderr, flush=True)
    finally:
        display.close()
    figures = summarise(rounds, bench.drawn, bench.libraries)
    figures["per_round"] = rounds
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=2)
    print(json.dumps({k: v for k, v in figures.items() if k not in ("per_round", "libraries")}, indent=2))
    if not os.environ.get("VELKARO_MEASURE_KEEP"):
        subprocess.run(["rm", "-rf", work], check=False)
    else:
        print(f"work folder kept: {work}", file=sys.stderr)


if __name__ == "__main__":
    main()
