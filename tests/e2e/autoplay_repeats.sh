#!/bin/bash
# Two bot runs of five levels with one seed print the same five well-formed lines and exit 0.
set -u
game="$1"
first=$("$game" --headless --autoplay --levels 5 --seed 7) || { echo "first run failed"; exit 1; }
second=$("$game" --headless --autoplay --levels 5 --seed 7) || { echo "second run failed"; exit 1; }
if [ "$first" != "$second" ]; then
    echo "the two runs differ:"; diff <(echo "$first") <(echo "$second"); exit 1
fi
lines=$(echo "$first" | wc -l)
[ "$lines" -eq 5 ] || { echo "expected 5 lines, got $lines:"; echo "$first"; exit 1; }
pattern='^level=[0-9]+ result=(won|lost) score=[0-9]+ coins=[0-9]+ squad=[1-9][0-9]* seconds=[0-9]+\.[0-9]{2}$'
bad=$(echo "$first" | grep -Ev "$pattern")
[ -z "$bad" ] || { echo "malformed lines:"; echo "$bad"; exit 1; }
# A level is played again after a loss and the next one after a win.
echo "$first" | awk '{
    split($1, l, "="); split($2, r, "=");
    if (NR > 1 && l[2] != expect) { print "line " NR " plays level " l[2] ", expected " expect; bad = 1 }
    expect = r[2] == "won" ? l[2] + 1 : l[2]
} END { exit bad }' || exit 1
echo "$first"
