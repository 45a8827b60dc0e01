#!/usr/bin/env bash
# Pictures of every location in a 1280x720 window under a private Xvfb display, the autopilot
# driving a relaxed race: each location by day and in its weather, the night city with oncoming traffic, the police car at
# night. Writes docs/look-<name>.png (or into the folder given as the first argument) and prints
# each run's summary line with its draw calls.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs}"
mkdir -p "$out"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target rushlane >/dev/null
prefs="$(mktemp -d)/prefs.json"
shot() {  # name, then the game's options
    local name="$1"
    shift
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./build/rushlane --prefs "$prefs" "$@" \
        --drive autopilot --screenshot "$out/look-$name.png" | grep "draw calls" | sed "s/^rushlane:/$name:/"
}
shot suburb --level suburb --mode relax --frames 300 --seed 2
shot desert --level desert --mode relax --frames 300 --seed 2
shot snow --level snow --mode relax --frames 400 --seed 2
shot rain --level rain --mode relax --frames 400 --seed 2
shot night-oncoming --level night --mode relax --two-way --frames 300 --seed 2
shot night-police --level night --mode police --car 25 --frames 300 --seed 2
