#!/usr/bin/env bash
# Times the bot playing 20 levels headless with a fixed seed: game seconds simulated per CPU second
# and the peak resident memory. Usage: bench/autoplay.sh [path/to/quillbrook] [levels] [seed]
set -euo pipefail
game="${1:-build/release/quillbrook}"
levels="${2:-20}"
seed="${3:-1}"
[ -x "$game" ] || { echo "bench/autoplay.sh: no executable at $game (run make build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "bench/autoplay.sh: /usr/bin/time is missing (scripts/setup installs it)" >&2; exit 2; }

out=$(mktemp)
report=$(mktemp)
trap 'rm -f "$out" "$report"' EXIT
/usr/bin/time -v -o "$report" "$game" --headless --autoplay --levels "$levels" --seed "$seed" --stats >"$out"

user=$(awk -F': ' '/User time/ {print $2}' "$report")
system=$(awk -F': ' '/System time/ {print $2}' "$report")
rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")
game_seconds=$(sed -n 's/.*game_seconds=\([0-9.]*\).*/\1/p' "$out")
frames=$(sed -n 's/^frames=\([0-9]*\).*/\1/p' "$out")
played=$(grep -c '^level=' "$out")
awk -v u="$user" -v s="$system" -v g="$game_seconds" -v f="$frames" -v r="$rss" -v n="$played" 'BEGIN {
    cpu = u + s
    printf "levels=%d frames=%d game_seconds=%.1f cpu_seconds=%.2f game_seconds_per_cpu_second=%.0f cpu_ms_per_frame=%.3f peak_rss_mb=%.1f\n",
           n, f, g, cpu, (cpu > 0 ? g / cpu : 0), (f > 0 ? 1000 * cpu / f : 0), r / 1024
}'
