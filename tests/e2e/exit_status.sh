#!/bin/bash
# The executable's exit statuses: 0 for --help and --version, 2 for bad arguments, 1 for an
# unusable data folder, 3 for a damaged scene file; each failure with a message on stderr.
# usage: exit_status.sh QUILLBROOK
# Every run that starts the game has a data folder of its own: the default one may be held by
# another copy of the game, which would end the start with status 1.
set -u
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/a-file"
printf '{"name": "Broken", "objects": [' >"$work/broken.json"

failed=0
# expect STATUS TEXT-ON-OUTPUT ARGS...
expect() {
    local status=$1 text=$2
    shift 2
    local out
    out=$("$game" "$@" 2>&1)
    local got=$?
    if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" <<<"$out"; then
        echo "quillbrook $*: expected status $status and '$text', got $got:"
        echo "$out"
        failed=1
    fi
}
expect 0 "usage: quillbrook" --help
expect 0 "quillbrook " --version
expect 2 "unknown argument '--fast'" --fast
expect 2 "--seed needs a non-negative whole number" --headless --seed x
expect 2 "usage: quillbrook" --levels 3
expect 0 "--ad-fill-rate R" --help
expect 2 "--notifications takes only --data-dir" --notifications --login accept --data-dir "$work/data"
expect 2 "--autoplay plays without a window; it needs --headless" --autoplay --levels 1 --data-dir "$work/data"
expect 2 "--frame-time needs seconds from 0.001 to 1, not '1e-300'" --headless --frames 1 --frame-time 1e-300
expect 0 "" --headless --frames 2 --frame-time 0.001 --data-dir "$work/data"
expect 1 "cannot create the data folder" --headless --frames 1 --data-dir "$work/a-file/sub"
expect 1 "cannot create the data folder" --headless --frames 1 --data-dir "$work/a-file"
expect 3 "bad scene data" --headless --frames 1 --data-dir "$work/data" --scene "$work/broken.json"
exit $failed
