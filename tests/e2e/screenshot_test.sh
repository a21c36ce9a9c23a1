#!/bin/sh
# End to end on screen: the game in a window under a virtual display, driven by a script that
# clicks the start button through the window's pointer path; checks the layout of the menu and
# the fight pictures (kept in OUT_DIR as artefacts).
# usage: screenshot_test.sh QUILLBROOK PNG_PROBE SOURCE_DIR OUT_DIR
set -eu
game=$1 probe=$2 src=$3 out=$4
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed; skipping"
    exit 77
fi
mkdir -p "$out"
rm -f "$out/menu.png" "$out/fight.png"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The game's own scenes when present, else the fixture menu; each with its start button's look.
if [ -f "$src/assets/scenes/main.json" ]; then
    scene=""
    button="0.66 0.67 0.06 0.02"   # right of the PLAY label, inside the button
    colour=ff9c1a
else
    scene="--scene $src/tests/scenes/screen/menu.json"
    button="0.70 0.79 0.04 0.01"
    colour=ff8c1a
fi

cat > "$data/run.script" <<SCRIPT
frames 60
screenshot $out/menu.png
click /Canvas/FormMenu/ButStart
wait 6
screenshot $out/fight.png
SCRIPT

# shellcheck disable=SC2086
xvfb-run -a -s "-screen 0 1080x1920x24" "$game" --data-dir "$data/game" $scene --script "$data/run.script" --stats \
    >"$out/stats.txt" 2>"$out/log.txt" || { cat "$out/log.txt"; exit 1; }
cat "$out/stats.txt"
grep -q '^frames=422 ' "$out/stats.txt"

for picture in menu fight; do
    "$probe" "$out/$picture.png" size 540 960
    # The battlefield behind the UI is drawn, not a flat clear colour.
    "$probe" "$out/$picture.png" varied 0.05 0.2 0.9 0.5 8
done
# shellcheck disable=SC2086
"$probe" "$out/menu.png" colour $button $colour 40
# shellcheck disable=SC2086
"$probe" "$out/fight.png" not-colour $button $colour 40
echo "screenshots in $out"
