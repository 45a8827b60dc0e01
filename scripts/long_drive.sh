#!/usr/bin/env bash
# Drives a free ride headless for a long simulated time (default 24 hours) with the autopilot and
# prints what matters for long runs: the distance driven (a double), where the car stands (kept
# near the start line by the re-centring), how often the world moved back, and the speed.
# Usage: scripts/long_drive.sh [BINARY] [SECONDS]
set -euo pipefail
bin=${1:-build/rushlane}
seconds=${2:-86400}
"$bin" --headless --seconds "$seconds" --mode relax --density 6 --drive autopilot --seed 24 --json |
  jq '{simulatedSeconds, wallSeconds, distance: .car.distance, z: .car.z, speed: .car.speed, recentred,
       crashes, spawned: .traffic.spawned, parked: .traffic.parked}'
