#!/usr/bin/env bash
# Measures the window's frame rate and the split of frame time (game logic, drawing) at 1280x720
# with a full pool of cars, in each location, under a private Xvfb display. Per location it prints
# the full frame (logic_ms + draw_ms, of which scene_ms), the empty frame (clear and swap only,
# empty_ms) and their ratio, and what the renderer counted in a frame: draw calls (scene and UI),
# triangles, renderers drawn and culled.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target rushlane_bench rushlane
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./build/rushlane_bench --benchmark_filter=WindowRace "$@"
# The game itself, paced to its target frame rate:
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./build/rushlane --level suburb --frames 600
