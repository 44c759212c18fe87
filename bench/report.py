#!/usr/bin/env python3
"""Prints the table of Velkaro's figures against their targets, as Markdown.

  report.py BENCH_JSON [BINARY_JSON]

BENCH_JSON is Google Benchmark's --benchmark_out (run with repetitions: the medians are read);
BINARY_JSON is what measure_binary.py wrote. A figure whose input is missing shows as "not run".
"""

import json
import math
import sys


def medians(path):
    """run name -> the median aggregate (or the only run, without repetitions)."""
    with open(path) as f:
        data = json.load(f)
    out = {}
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            out[name] = {"error": b.get("error_message", "error")}
            continue
        out[name] = b
    return out


def us(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def verdict(ok):
    return "yes" if ok else "**no**"


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    bench = medians(sys.argv[1])
    binary = None
    if len(sys.argv) > 2:
        try:
            with open(sys.argv[2]) as f:
                binary = json.load(f)
        except (OSError, ValueError):
            binary = None

    rows = []

    def row(what, figure, target, ok):
        rows.append((what, figure, target, "" if ok is None else verdict(ok)))

    def game(name):
        b = bench.get(name)
        return None if b is None or "error" in b else b

    b = game("GameplayFrame")
    if b:
        row("gameplay frame, mid-level (headless, no drawing)", f"{us(b):.2f} µs", "≤ 20 µs", us(b) <= 20)
    b = game("LevelSetUp")
    if b:
        row("level set-up, 9 slots (no durable saves)", f"{us(b):.1f} µs", "≤ 200 µs", us(b) <= 200)
    b = game("DurableSetter/iterations:2000") or game("DurableSetter")
    if b:
        row("setter with its durable save, p50 (bare commit p50)",
            f"{b['setter_p50_us']:.0f} µs ({b['bare_p50_us']:.0f} µs): {b['ratio_p50']:.2f} ×",
            "≤ 2 × bare", b["ratio_p50"] <= 2)
        row("setter with its durable save, p99 (bare commit p99)",
            f"{b['setter_p99_us']:.0f} µs ({b['bare_p99_us']:.0f} µs)", "reported", None)
    b = game("SetterUnderForeignLock/iterations:150") or game("SetterUnderForeignLock")
    if b:
        row("setter while another program holds settings.db for writing, worst (p50)",
            f"{b['setter_max_us'] / 1000:.1f} ms ({b['setter_p50_us']:.0f} µs)", "≤ 10 ms", b["setter_max_us"] <= 10000)
    sq, mem = game("PlayAllLevels/sqlite/iterations:3"), game("PlayAllLevels/memory/iterations:3")
    if sq and mem:
        share = 1 - us(mem) / us(sq) if us(sq) > 0 else float("nan")
        row("all 140 levels typed (SQLite store; memory store)",
            f"{us(sq) / 1000:.1f} ms ({us(mem) / 1000:.1f} ms); {share * 100:.0f} % in {sq['saves']:.0f} durable saves",
            "reported", None)
    b = game("SceneLaunch")
    if b:
        row("scene build and first frame (headless)", f"{us(b) / 1000:.2f} ms", "reported", None)
    check, walk = game("StillMenuWake/check"), game("StillMenuWake/walk")
    if check and walk:
        row("a still menu's wake: its check's frame and the frame after, with the draw's decision "
            "(headless; walking and diffing each frame instead)",
            f"{us(check):.2f} µs ({us(walk):.2f} µs): {us(check) / us(walk):.2f} ×", "reported", None)

    if binary:
        f = binary
        row("exec to first presented frame (baseline)",
            f"{f['game_ttff_ms']:.0f} ms ({f['baseline_ttff_ms']:.0f} ms): {f['ttff_ratio']:.2f} ×",
            "≤ 1.5 × baseline", f["ttff_ratio"] <= 1.5)
        if "game_cold_ttff_ms" in f:
            row("exec to first presented frame, first start ever (empty picture cache)",
                f"{f['game_cold_ttff_ms']:.0f} ms: {f['game_cold_ttff_ms'] / f['baseline_ttff_ms']:.2f} × baseline",
                "reported", None)
        if "game_quiet_ttff_ms" in f:
            row("exec to first presented frame, a start with no promotion fetch due",
                f"{f['game_quiet_ttff_ms']:.0f} ms: {f['game_quiet_ttff_ms'] / f['baseline_ttff_ms']:.2f} × baseline",
                "reported", None)
        hwm_mb = f["game_hwm_kib"] / 1024
        row("peak memory VmHWM on the gameplay screen (baseline)",
            f"{hwm_mb:.1f} MB ({f['baseline_hwm_kib'] / 1024:.1f} MB): {f['hwm_ratio']:.2f} ×",
            "≤ 2 × baseline, < 55 MB", f["hwm_ratio"] <= 2 and hwm_mb < 55)
        if "game_quiet_hwm_kib" in f:
            quiet_mb = f["game_quiet_hwm_kib"] / 1024
            row("peak memory VmHWM on the gameplay screen, a start with no promotion fetch due",
                f"{quiet_mb:.1f} MB: {f['game_quiet_hwm_kib'] / f['baseline_hwm_kib']:.2f} × baseline", "reported", None)
        if "game_libraries" in f:
            row("shared libraries mapped at the first presented frame (baseline)",
                f"{f['game_libraries']:.0f} ({f['baseline_libraries']:.0f})", "reported", None)
        if "game_menu_cpu" in f:
            row("CPU, menu screen where nothing moves, 20 s (wake-ups a second)",
                f"{f['game_menu_cpu']:.3f} % of a core ({f['game_menu_wakeups']:.1f} wake-ups/s, "
                f"{f['game_menu_presented']:.0f} frames presented)", "≤ 0.05 %", f["game_menu_cpu"] <= 0.05)
        if "game_menu_ticks" in f:
            row("CPU, menu screen where nothing moves: clock ticks of 10 ms in 20 s",
                f"{f['game_menu_ticks']:.0f}", "≤ 2", f["game_menu_ticks"] <= 2)
        woke = f"{f['game_still_wakeups']:.1f} wake-ups/s, " if "game_still_wakeups" in f else ""
        row("CPU, gameplay screen where nothing moves, 20 s",
            f"{f['game_still_cpu']:.3f} % of a core ({woke}{f['game_still_presented']:.0f} frames presented)",
            "≤ 1 %", f["game_still_cpu"] <= 1)
        row(f"CPU, spinner turning on the {f['spinner_screen']} screen (baseline presenting every frame)",
            f"{f['game_spinner_cpu']:.2f} % at {f['game_spinner_fps']:.0f} fps ({f['baseline_spinner_cpu']:.2f} % at "
            f"{f['baseline_spinner_fps']:.0f} fps): {f['spinner_ratio']:.2f} ×",
            "≤ 5 %, ≤ 2 × baseline", f["game_spinner_cpu"] <= 5 and f["spinner_ratio"] <= 2)
        if "game_gift_cpu" in f:
            row("CPU, daily gift screen, its rays turning, 20 s (baseline presenting every frame)",
                f"{f['game_gift_cpu']:.2f} % at {f['game_gift_fps']:.0f} fps ({f['baseline_spinner_cpu']:.2f} %): "
                f"{f['gift_ratio']:.2f} ×", "≤ 5 %", f["game_gift_cpu"] <= 5)
        if "game_close_level_ms" in f:
            closes = [f[k] for k in ("game_close_menu_ms", "game_close_level_ms", "game_term_level_ms",
                                     "game_int_level_ms")]
            row("quit request to exit: window closed on the menu, on a level; SIGTERM, SIGINT on a level "
                "(baseline: window closed)",
                " / ".join(f"{ms:.0f}" for ms in closes) + f" ms ({f['baseline_close_ms']:.0f} ms): "
                f"{f['game_close_level_ms'] / f['baseline_close_ms']:.2f} × on a level",
                "≤ 200 ms", max(closes) <= 200)
        row("drawn frame at 540 × 960, software renderer, p99 (p50; max)",
            f"{f['drawn_p99_ms']:.2f} ms ({f['drawn_p50_ms']:.2f} ms; {f['drawn_max_ms']:.1f} ms) over "
            f"{f['drawn_frames']} frames", "p99 ≤ 8 ms", f["drawn_p99_ms"] <= 8)
    else:
        row("figures of the binary (start, memory, CPU, drawn frames)", "not run", "", None)

    errors = [n for n, b in bench.items() if "error" in b]
    print("| What | Median figure | Target | Met |")
    print("|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    if binary:
        print(f"\nMedians over {binary['rounds']} rounds of the binary measurements; benchmark figures are "
              "medians of Google Benchmark's repetitions.")
    for n in errors:
        print(f"\nbenchmark {n} stopped with an error: {bench[n]['error']}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
