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

    # A run that stalls: its finished attempts count, and the page names the seed, the level and
    # what stood on the field. A stand-in for the game prints the lines the bot prints then.
    fake = os.path.join(out, "stalls")
    with open(fake, "w") as f:
        f.write("#!/bin/sh\n"
                "echo 'level=1 result=won score=10 coins=30 squad=1 seconds=31.00 damage=1 health=1 earning=1 "
                "hit=12 enemy_health=68 wave=2 video=coins earned=30 spent=0'\n"
                "echo 'level=2 result=stalled seconds=902.00 field=\"hero Knight idle 23/300 at -4.5,8.0; "
                "enemy Goblin run 160/160 at -2105.8,923.0\"'\n"
                "echo 'autoplay: no progress for 900 game seconds on level 2' >&2\n"
                "exit 1\n")
    os.chmod(fake, 0o755)
    folder = os.path.join(out, "stalled")
    done = subprocess.run([sys.executable, tool, "--game", fake, "--seeds", "7", "--levels", "3", "--jobs", "1",
                           "--data", assets, "--out", folder], capture_output=True, text=True)
    check(done.returncode == 0, f"a stalled run fails the report: {done.stderr}")
    if done.returncode == 0:
        page = open(os.path.join(folder, "index.html")).read()
        total = {r["measure"]: r["value"] for r in csv.DictReader(open(os.path.join(folder, "balance.csv")))
                 if r["table"] == "total"}
        check(total["stalls"] == "1" and total["attempts"] == "1", f"a stalled run's totals: {total}")
        check(re.search(r"<td>7</td><td>2</td><td>902</td><td[^>]*>hero Knight idle 23/300 at -4.5,8.0; "
                        r"enemy Goblin run 160/160 at -2105.8,923.0</td>", page) is not None,
              "the stalled attempt is not on the page with its seed, level and field")
    # A game that fails otherwise fails the report, with its message.
    with open(fake, "w") as f:
        f.write("#!/bin/sh\necho 'quillbrook: bad scene data: broken' >&2\nexit 3\n")
    done = subprocess.run([sys.executable, tool, "--game", fake, "--seeds", "1", "--levels", "3", "--jobs", "1",
                           "--data", assets, "--out", folder], capture_output=True, text=True)
    check(done.returncode != 0 and "bad scene data" in done.stderr, f"a broken game passed: {done.stderr}")
finally:
    shutil.rmtree(out, ignore_errors=True)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
