#!/usr/bin/env bash
# Pictures of every location in a 1280x720 window under a private Xvfb display, the autopilot
# driving a relaxed race: each location by day and in its weather, the night city with oncoming traffic, the police car at
# night, snow and rain at speed, and the garage's turntable with a few of the cars. Writes docs/look-<name>.png (or into
# the folder given as the first argument) and prints each run's summary line with its draw calls.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs}"
mkdir -p "$out"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target rushlane >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefs="$work/prefs.json"
shot() {  # name, then the game's options
    local name="$1"
    shift
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./build/rushlane --prefs "$prefs" "$@" \
        --screenshot "$out/look-$name.png" | grep "draw calls" | sed "s/^rushlane:/$name:/"
}
shot suburb --level suburb --mode relax --frames 300 --seed 2 --drive autopilot
shot desert --level desert --mode relax --frames 300 --seed 2 --drive autopilot
shot snow --level snow --mode relax --frames 400 --seed 2 --drive autopilot
shot rain --level rain --mode relax --frames 400 --seed 2 --drive autopilot
shot night-oncoming --level night --mode relax --two-way --frames 300 --seed 2 --drive autopilot
shot night-police --level night --mode police --car 25 --frames 300 --seed 2 --drive autopilot
# At speed: the gas held down on an empty road (density 0) for ten seconds of game time.
shot snow-speed --level snow --mode relax --density 0 --frames 600 --fixed-frames --seed 2 --drive hold
shot rain-speed --level rain --mode relax --density 0 --frames 600 --fixed-frames --seed 2 --drive hold

# The garage from a fresh save: Play, then the next car until each wanted one is on the turntable.
cars=(0 5 7 13 20 24)
script="$work/garage.txt"
{
    echo "at 3 tap Button_Play"
    t=4.0
    at=0
    for car in "${cars[@]}"; do
        while [ "$at" -lt "$car" ]; do
            t=$(awk "BEGIN { print $t + 0.15 }")
            echo "at $t tap button_next_car"
            at=$((at + 1))
        done
        t=$(awk "BEGIN { print $t + 1.2 }")
        echo "at $t screenshot $work/garage-$car.png"
    done
} >"$script"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./build/rushlane --prefs "$work/garage-prefs.json" \
    --script "$script" --frames 1500 --fixed-frames 2>/dev/null | grep "draw calls" | sed "s/^rushlane:/garage:/"
# Six cars side by side (the turntable's middle of each picture), when ImageMagick is at hand.
if command -v montage >/dev/null && command -v convert >/dev/null; then
    for car in "${cars[@]}"; do convert "$work/garage-$car.png" -crop 640x300+320+230 "$work/crop-$car.png"; done
    montage $(for car in "${cars[@]}"; do echo "$work/crop-$car.png"; done) -tile 3x2 -geometry +2+2 \
        "$out/look-garage.png"
else
    cp "$work/garage-${cars[0]}.png" "$out/look-garage.png"
fi
