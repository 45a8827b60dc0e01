#!/usr/bin/env bash
# Measures the window's frame time and its split (game logic, drawing) at 1280x720 in each
# location, under a private Xvfb display: the race the game plays, a free ride at the densest
# traffic a player can choose, two-way, driven by the autopilot with the whole HUD, measured once
# the traffic is at its limit (traffic_cars: cars on the road). Per location it prints the full
# frame (full_ms = logic_ms + draw_ms, of which scene_ms and ui_ms), the empty frame (clear and
# swap only, empty_ms; run alternately with the full ones, so both see the same machine load) and
# their ratio (also of the medians, full_median_ms and empty_median_ms, which a busy machine sways
# less; full_cpu_ms and empty_cpu_ms are the CPU time of all threads), and what the renderer
# counted in a frame: draw calls (scene and UI), triangles, renderers drawn and culled. With
# software GL (llvmpipe) the figures depend on its thread count (LP_NUM_THREADS, one per core
# unless set) and on what else the machine runs: both are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target rushlane_bench rushlane
echo "cores: $(nproc), LP_NUM_THREADS: ${LP_NUM_THREADS:-unset (one per core)}, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./build/rushlane_bench --benchmark_filter=WindowRace "$@"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
# The game itself, paced to its target frame rate:
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./build/rushlane --level suburb --frames 600
