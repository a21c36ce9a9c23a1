#!/usr/bin/env python3
"""Prints the benchmark figures side by side from the results folder scripts/bench fills."""
import json
import os
import re
import statistics
import sys

folder = sys.argv[1]


def medians(file):
    path = os.path.join(folder, file)
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    out = {}
    for r in runs:
        if r.get("aggregate_name") == "median":
            out[r["run_name"].split("/iterations")[0]] = r
    return out


battle = medians("bench_battlebench.json")
print("== summary (medians)")
print(f"{'variant':<10} {'N':>5} {'frame_ms':>9} {'update_ms':>9} {'draw_ms':>8} {'end_ms':>7} {'unit_ns':>8} "
      f"{'physics_ms':>10} {'allocs/frame':>12}")
variants = [("standing", "BM_Battle"), ("moving", "BM_BattleMoving"), ("strolling", "BM_BattleStrolling")]
sizes = (100, 1000, 5000, 10000)
for label, name in variants:
    for n in sizes:
        r = battle.get(f"{name}/{n}")
        if r:
            print(f"{label:<10} {n:>5} {r['frame_ms']:>9.3f} {r.get('update_ms', 0):>9.3f} {r.get('draw_ms', 0):>8.3f} "
                  f"{r.get('end_ms', 0):>7.3f} {r['unit_ns']:>8.0f} {r['physics_ms']:>10.3f} "
                  f"{r['allocs_per_frame']:>12.2f}")
for label, name in variants:
    small, mid, large = (battle.get(f"{name}/{n}") for n in (100, 5000, 10000))
    if small and mid:
        line = f"{label}: whole-frame ns per unit, N=5000 / N=100 = {mid['unit_ns'] / small['unit_ns']:.2f}"
        if large:
            line += f", N=10000 / N=5000 = {large['unit_ns'] / mid['unit_ns']:.2f}"
        print(line)

pairs, loads = [], []
first = os.path.join(folder, "first_frame.txt")
if os.path.exists(first):
    for line in open(first):
        parts = line.split()
        if len(parts) in (2, 3):
            pairs.append((float(parts[0]), float(parts[1])))
            loads += [float(parts[2])] if len(parts) == 3 else []
if pairs:
    empty = statistics.median(p[0] for p in pairs)
    game = statistics.median(p[1] for p in pairs)
    load = f", load average {min(loads):.1f}-{max(loads):.1f}" if loads else ""
    print(f"first frame: game {game:.0f} ms, empty window {empty:.0f} ms (medians of {len(pairs)}{load}), "
          f"ratio {game / empty:.2f}, median of the pairs' ratios {statistics.median(g / e for e, g in pairs):.2f}")
else:
    print("first frame: not measured (needs the desktop build and a display or xvfb-run)")

auto = os.path.join(folder, "autoplay.txt")
if os.path.exists(auto):
    text = open(auto).read()
    figures = {}
    for profile in ("memory", "data_folder"):
        m = re.search(rf"^{profile}: levels=(\d+) seeds=(\S+) runs=(\d+) game_seconds_per_cpu_second=(\d+)", text, re.M)
        if m:
            figures[profile] = m
    if "memory" in figures:
        m = figures["memory"]
        line = (f"autoplay: {m.group(4)} game seconds per CPU second, profile in memory "
                f"({m.group(1)} levels, seeds {m.group(2)}, median of {m.group(3)} runs)")
        if "data_folder" in figures:
            line += f"; {figures['data_folder'].group(4)} with a data folder"
        print(line)
