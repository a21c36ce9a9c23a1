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
rm -f "$out/menu.png" "$out/fight.png" "$out/rate.png" "$out/settings.png"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The game's own scenes when present, else the fixture menu; each with its start button's look.
if [ -f "$src/assets/scenes/main.json" ]; then
    scene=""
    button="0.66 0.635 0.06 0.02"   # right of the PLAY label, inside the button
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

# --frames alone ends the window after that many frames, as it ends a headless run.
# shellcheck disable=SC2086
timeout 120 xvfb-run -a -s "-screen 0 1080x1920x24" "$game" --data-dir "$data/frames" $scene --frames 30 --stats \
    >"$out/frames.txt" 2>>"$out/log.txt" || { echo "--frames 30 did not end the window"; cat "$out/log.txt"; exit 1; }
grep -q '^frames=30 ' "$out/frames.txt" || { echo "--frames 30 drew: $(cat "$out/frames.txt")"; exit 1; }

for picture in menu fight; do
    "$probe" "$out/$picture.png" size 540 960
    # The battlefield behind the UI is drawn, not a flat clear colour.
    "$probe" "$out/$picture.png" varied 0.05 0.2 0.9 0.5 8
done
# shellcheck disable=SC2086
"$probe" "$out/menu.png" colour $button $colour 40
# shellcheck disable=SC2086
"$probe" "$out/fight.png" not-colour $button $colour 40
# The rating prompt of a third start with the fifth star clicked, then the settings dialog with the
# sound switched off before (both set up through the protocol). The store page the fifth star
# opens goes to a harmless opener.
if [ -z "$scene" ]; then
    printf 'store set GameSound 0\nstore set TimePlayed 3\nstore save\nquit\n' |
        "$game" --headless --control --data-dir "$data/dialogs" >/dev/null
    cat > "$data/dialogs.script" <<SCRIPT
frames 40
click /Canvas/BoxRateMe/Panel/Stars/Star4
frames 3
screenshot $out/rate.png
frames 40
click /Canvas/FormMenu/ButSetting
frames 5
screenshot $out/settings.png
SCRIPT
    QUILLBROOK_OPENER=true xvfb-run -a -s "-screen 0 1080x1920x24" "$game" --data-dir "$data/dialogs" \
        --script "$data/dialogs.script" >"$out/dialogs-stdout.txt" 2>"$out/dialogs-log.txt" ||
        { cat "$out/dialogs-log.txt"; exit 1; }
    grep -q 'open: market://details?id=' "$data/dialogs/log.txt"
    for picture in rate settings; do "$probe" "$out/$picture.png" size 540 960; done
    # Every star lit, the first and the fifth.
    "$probe" "$out/rate.png" colour 0.74 0.549 0.02 0.012 ffaf1a 40
    "$probe" "$out/rate.png" colour 0.245 0.549 0.02 0.012 ffaf1a 40
    # The sound row, the store and privacy buttons, and the scrolling sky behind the panel.
    "$probe" "$out/settings.png" colour 0.74 0.378 0.03 0.012 2ec4b6 40
    "$probe" "$out/settings.png" colour 0.74 0.471 0.03 0.012 ff9f1c 40
    "$probe" "$out/settings.png" colour 0.74 0.565 0.03 0.012 118ab2 40
    "$probe" "$out/settings.png" varied 0.0 0.6 0.1 0.3 4
fi

# The services on screen (the game's own scenes only): the avatar after a login, the banner, and
# a rewarded video counting down while the fight behind it stands still.
if [ -z "$scene" ]; then
    rm -f "$out/login.png" "$out/video1.png" "$out/video2.png"
    cat > "$data/ads.script" <<SCRIPT
frames 90
click /Canvas/FormMenu/FacebookLogin
wait 3
screenshot $out/login.png
click /Canvas/FormMenu/ButStart
frames 30
click /Canvas/PrecisionBar/TapArea
wait 5
click /Canvas/FormGame/ButWatchX2
wait 1
screenshot $out/video1.png
wait 1.5
screenshot $out/video2.png
SCRIPT
    xvfb-run -a -s "-screen 0 1080x1920x24" "$game" --data-dir "$data/ads" --login accept --script "$data/ads.script" \
        >>"$out/stats.txt" 2>"$out/ads-log.txt" || { cat "$out/ads-log.txt"; exit 1; }
    # The generated face in place of the login button, top right.
    "$probe" "$out/login.png" varied 0.745 0.025 0.08 0.05 20
    # The banner strip across the bottom.
    "$probe" "$out/login.png" colour 0.02 0.94 0.15 0.04 f5edc7 24
    "$probe" "$out/login.png" colour 0.85 0.94 0.13 0.04 f5edc7 24
    # The countdown moved on (4 s, then 3 s) ...
    "$probe" "$out/video1.png" differs "$out/video2.png" 0.25 0.70 0.5 0.05 1
    # ... while the shaded fight at the screen's edges did not move at all.
    "$probe" "$out/video1.png" same "$out/video2.png" 0 0.1 0.07 0.75 0.5
    "$probe" "$out/video1.png" same "$out/video2.png" 0.93 0.25 0.07 0.6 0.5
fi

# Units at the height of their hit flash, drawn by the real renderer: each tinted box beside a
# plain one, unlit white above and unlit dark below, with the tint the units' templates flash with.
# The white one goes all the way to the flash colour (a plain blend left it a pale pink, ffa89f);
# the dark one blends by the flash's amount, as it always has.
rm -f "$out/tint.png"
xvfb-run -a -s "-screen 0 1080x1920x24" "$game" --data-dir "$data/tint" --scene "$src/tests/scenes/screen/tint.json" \
    --screenshot "$out/tint.png" --frames 3 >/dev/null 2>"$out/tint-log.txt" || { cat "$out/tint-log.txt"; exit 1; }
"$probe" "$out/tint.png" colour 0.1 0.3 0.2 0.15 ffffff 8
"$probe" "$out/tint.png" colour 0.7 0.3 0.2 0.15 ff7a6b 12
"$probe" "$out/tint.png" colour 0.1 0.65 0.2 0.15 1b1b2f 8
"$probe" "$out/tint.png" colour 0.7 0.65 0.2 0.15 af5956 12

# The sound libraries keep their own lines off the terminal: without a sound card the game says
# so in one line of its own, and the sound system's probing prints nothing.
if grep -q '^ALSA lib' "$out/log.txt"; then
    echo "the sound system's own lines reached the terminal:"; grep '^ALSA lib' "$out/log.txt"; exit 1
fi

# A second copy on a data folder in use: refused before any game window opens, on the terminal
# and in a small window of its own (its picture is that window, not the game's 540 x 960).
mkfifo "$data/first.in"
"$game" --headless --control --data-dir "$data/shared" <"$data/first.in" >/dev/null 2>&1 &
first=$!
exec 3>"$data/first.in"
echo "frames 1" >&3
for _ in $(seq 100); do [ -f "$data/shared/log.txt" ] && break; sleep 0.1; done
# The game's own status, not xvfb-run's (which reports trouble of its own cleaning up).
# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 1080x1920x24" sh -c '"$@"; echo $? >"$0"' "$data/second-copy.status" \
    "$game" --data-dir "$data/shared" --screenshot "$out/second-copy.png" --frames 3 \
    >"$out/second-copy-stdout.txt" 2>"$out/second-copy-log.txt" || true
status=$(cat "$data/second-copy.status" 2>/dev/null || echo none)
echo quit >&3
exec 3>&-
wait "$first"
[ "$status" = 1 ] || { echo "a second copy ended with status $status, not 1"; cat "$out/second-copy-log.txt"; exit 1; }
grep -q 'in use by another copy of the game' "$out/second-copy-log.txt"
"$probe" "$out/second-copy.png" size 560 240
# Its OK button and its heading's yellow letters.
"$probe" "$out/second-copy.png" colour 0.38 0.8 0.04 0.04 ff9c1a 40
"$probe" "$out/second-copy.png" varied 0.1 0.1 0.8 0.15 8
echo "screenshots in $out"
