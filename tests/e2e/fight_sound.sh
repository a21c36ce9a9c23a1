#!/bin/bash
# A fight's sound as a player hears it: the bot plays level 1 (seed 1) while OpenAL mixes every
# clip it starts into a wave file at the sound card's rate, one fixed frame at a time. The mix
# must sound (level in range), never saturate, keep nothing above the clips' band (11 kHz: the
# resampler's mirror images and the sharp edges of squares, saws and stepped noise lived there),
# have some width from the music's panned parts, come out the same on a second run, and leave
# the bot's line as it is without sound.
set -u
game="$1"
probe="$2"
out="$3"
mkdir -p "$out"
# The library's settings come from this file alone: no head-related filter, speakers, and no
# output limiter, so that an overload shows as clipping instead of being pressed down.
home="$out/home"
mkdir -p "$home"
cat >"$out/alsoft.conf" <<'CONF'
[general]
hrtf = false
stereo-mode = speakers
output-limiter = false
CONF
export HOME="$home" XDG_CONFIG_HOME="$home" XDG_CONFIG_DIRS="$home" ALSOFT_CONF="$out/alsoft.conf"

plain=$("$game" --headless --autoplay --levels 1 --seed 1) || { echo "the silent run failed"; exit 1; }
heard=$("$game" --headless --autoplay --levels 1 --seed 1 --audio-out "$out/fight.wav") ||
    { echo "the run with sound failed"; exit 1; }
[ "$plain" = "$heard" ] || { echo "the bot plays differently with sound:"; echo "$plain"; echo "$heard"; exit 1; }
"$game" --headless --autoplay --levels 1 --seed 1 --audio-out "$out/again.wav" >/dev/null ||
    { echo "the second run with sound failed"; exit 1; }
cmp -s "$out/fight.wav" "$out/again.wav" || { echo "two runs with the same seed mix different sound"; exit 1; }

figures=$("$probe" "$out/fight.wav") || exit 1
echo "$figures"
value() { echo "$figures" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
fail=0
check() {  # name, awk condition on v, what was wanted
    local v
    v=$(value "$1")
    awk -v v="$v" "BEGIN { exit !($2) }" || { echo "$1=$v: $3"; fail=1; }
}
# The fight is the level's length, and the menu before it: over half a minute.
check seconds 'v >= 30' 'the mix is shorter than the fight'
check rms_db 'v > -40 && v < -12' 'the mix is silent or far too loud'
check loudest_db 'v < -3' 'the loudest moment is at full scale'
check peak 'v < 32767' 'a sample reaches full scale'
check clipped 'v == 0' 'samples run at full scale'
check above_db 'v < -60' 'energy above 11 kHz (mirror images or sharp edges)'
check worst_above_db 'v < -50' 'a moment with energy above 11 kHz'
# The music's parts are panned a little: the channels differ, but stay mostly one sound.
check side_db 'v > -35 && v < -8' 'the channels are the same, or too far apart'
exit $fail
