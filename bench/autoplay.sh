#!/usr/bin/env bash
# Times the bot playing headless: game seconds simulated per CPU second (user + system) and the
# peak resident memory, for each seed, with the profile in memory and beside it with a data folder
# (a fresh one per run, so every save of the run is written as a player's would be).
# Usage: bench/autoplay.sh [path/to/quillbrook] [levels] [seeds] [runs per seed and profile]
#   defaults: build/release/quillbrook, 50 levels, seeds "1 2 3 7", 3 runs.
# Prints one line per run, then one summary line per profile with the median of all its runs
# (the machine is shared: medians, and the two profiles run alternately so both meet the same load).
set -euo pipefail
game="${1:-build/release/quillbrook}"
levels="${2:-50}"
seeds="${3:-1 2 3 7}"
runs="${4:-3}"
[ -x "$game" ] || { echo "bench/autoplay.sh: no executable at $game (run make build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "bench/autoplay.sh: /usr/bin/time is missing (scripts/setup installs it)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: prints "profile seed game_seconds cpu_seconds frames rss_kb".
run() {
    local profile="$1" seed="$2" data=()
    if [ "$profile" = data_folder ]; then
        rm -rf "$work/data"
        mkdir "$work/data"
        data=(--data-dir "$work/data")
    fi
    /usr/bin/time -f "%U %S %M" -o "$work/time" \
        "$game" --headless --autoplay --levels "$levels" --seed "$seed" --stats "${data[@]}" >"$work/out"
    local played
    played=$(grep -c '^level=' "$work/out" || true)
    [ "$played" -eq "$levels" ] || { echo "bench/autoplay.sh: seed $seed ($profile) played $played of $levels levels" >&2; exit 1; }
    local g f
    g=$(sed -n 's/.*game_seconds=\([0-9.]*\).*/\1/p' "$work/out")
    f=$(sed -n 's/^frames=\([0-9]*\).*/\1/p' "$work/out")
    read -r user system rss <"$work/time"
    awk -v p="$profile" -v s="$seed" -v g="$g" -v u="$user" -v y="$system" -v f="$f" -v r="$rss" \
        'BEGIN { printf "%s %s %s %.2f %s %s\n", p, s, g, u + y, f, r }'
}

: >"$work/runs"
for seed in $seeds; do
    for i in $(seq "$runs"); do
        for profile in memory data_folder; do run "$profile" "$seed" | tee -a "$work/runs" >/dev/null; done
    done
done

awk '{ printf "run profile=%s seed=%s game_seconds=%.1f cpu_seconds=%.2f game_seconds_per_cpu_second=%.0f\n",
       $1, $2, $3, $4, ($4 > 0 ? $3 / $4 : 0) }' "$work/runs"
for profile in memory data_folder; do
    awk -v p="$profile" -v levels="$levels" -v seeds="$seeds" '
        function median(a, n,   i, j, t) {
            for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j > 0 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        $1 == p { n++; rate[n] = ($4 > 0 ? $3 / $4 : 0); us[n] = ($5 > 0 ? 1e6 * $4 / $5 : 0); rss[n] = $6 / 1024 }
        END {
            gsub(/ /, ",", seeds)
            printf "%s: levels=%d seeds=%s runs=%d game_seconds_per_cpu_second=%.0f cpu_us_per_frame=%.2f peak_rss_mb=%.1f\n",
                   p, levels, seeds, n, median(rate, n), median(us, n), median(rss, n)
        }' "$work/runs"
done
