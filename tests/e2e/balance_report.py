#!/usr/bin/env python3
"""The balance report over a few short runs: the bot's detail lines keep the plain lines as they are,
the retry policy watches a video on a retry, and the page, balance.csv and attempts.csv are written
and agree with each other, alone and in a comparison of two data folders.
Usage: balance_report.py QUILLBROOK SOURCE_DIR"""
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile

game, source = sys.argv[1], sys.argv[2]
assets = os.path.join(source, "assets")
tool = os.path.join(source, "scripts", "balance")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def bot(seed, *extra):
    done = subprocess.run([game, "--headless", "--autoplay", "--levels", "8", "--seed", str(seed), *extra],
                          env=dict(os.environ, QUILLBROOK_ASSETS=assets), capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"the bot failed on seed {seed} {extra}: {done.stderr}")
    return done.stdout.splitlines()


# Seeds 2 and 3 lose a level within their first eight attempts with the shipped data.
for seed in (2, 3):
    plain, detailed, retry = bot(seed), bot(seed, "--details"), bot(seed, "--details", "--retry-video")
    check(len(plain) == len(detailed) == 8, f"seed {seed}: {len(plain)} plain and {len(detailed)} detail lines")
    for a, b in zip(plain, detailed):
        check(b.startswith(a + " damage="), f"seed {seed}: detail line '{b}' does not extend '{a}'")
    # One video a level by default: a retry of a level whose video was watched gets none.
    seen = set()
    for line in detailed:
        level, video = re.search(r"level=(\d+)", line).group(1), re.search(r"video=(\w+)", line).group(1)
        check(not (level in seen and video != "none"), f"seed {seed}: a second video for level {level}")
        if video != "none":
            seen.add(level)
    check(any("result=lost" in line for line in detailed), f"seed {seed} lost nothing; the retry check is void")
    check(all("video=none" not in line for line in retry), f"seed {seed}: a retry without a video: {retry}")

out = tempfile.mkdtemp(prefix="balance-report-")
try:
    copy = os.path.join(out, "trial")
    shutil.copytree(assets, copy, symlinks=True)
    for args, labels, seeds in ((["--seeds", "1-2"], ["assets"], 2), (["--seeds", "2", "--base", copy], ["assets", "trial"], 1)):
        folder = os.path.join(out, "page")
        shutil.rmtree(folder, ignore_errors=True)
        done = subprocess.run([sys.executable, tool, "--game", game, "--levels", "6", "--jobs", "2", "--data", assets,
                               "--out", folder, *args], capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"scripts/balance {args} failed: {done.stderr}")
        page = open(os.path.join(folder, "index.html")).read()
        rows = list(csv.DictReader(open(os.path.join(folder, "balance.csv"))))
        attempts = list(csv.DictReader(open(os.path.join(folder, "attempts.csv"))))
        check(page.count("<svg") >= 8, f"{args}: {page.count('<svg')} charts on the page")
        check(not re.search(r"(src|href)=\"?(https?:)?//", page), f"{args}: the page loads something from elsewhere")
        check(sorted({r["data"] for r in rows}) == sorted(labels), f"{args}: data sets {[r['data'] for r in rows]}")
        # Every band and level figure of the CSV is on the page, in the cell that names it.
        cells = dict(re.findall(r'<td data-key="([^"]+)">([^<]*)</td>', page))
        shown = 0
        for r in rows:
            key = f"{r['data']}/{r['table']}/{r['key']}/{r['measure']}"
            if key in cells:
                shown += 1
                check(("nan" if cells[key] == "-" else cells[key].replace(" %", "")) == r["value"],
                      f"{args}: {key} is {cells[key]} on the page and {r['value']} in the CSV")
        check(shown > 0 and shown >= len([c for c in cells if not c.startswith("difference/")]),
              f"{args}: {shown} figures matched of {len(cells)} cells")
        for label in labels:
            mine = [a for a in attempts if a["data"] == label]
            total = {r["measure"]: r["value"] for r in rows if r["data"] == label and r["table"] == "total"}
            check(int(total["attempts"]) == len(mine) == 6 * seeds,
                  f"{args} {label}: {total['attempts']} attempts in the figures, {len(mine)} listed")
            # Each band's win rate is the share of its listed attempts that were won.
            for r in rows:
                if r["data"] != label or r["table"] != "band" or r["measure"] != "win_rate" or r["value"] == "nan":
                    continue
                low, _, high = r["key"].rstrip("+").partition("-")
                inside = [a for a in mine if int(low) <= int(a["level"]) <= int(high or 10**9)]
                won = sum(a["won"] == "True" for a in inside)
                check(f"{100.0 * won / len(inside):.1f}" == r["value"],
                      f"{args} {label} band {r['key']}: {won} of {len(inside)} won, the CSV says {r['value']} %")
        if len(labels) == 2:
            # The same seeds on a copy of the same data: no difference in any band.
            diffs = [v for k, v in cells.items() if k.startswith("difference/") and v != "-"]
            check(diffs and all(float(v) == 0 for v in diffs), f"identical data sets differ: {diffs}")
finally:
    shutil.rmtree(out, ignore_errors=True)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
