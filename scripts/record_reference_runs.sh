#!/usr/bin/env bash
# Records the reference headless runs that tests/app/ReferenceRunsTest.cpp replays.
# Usage: scripts/record_reference_runs.sh BINARY > tests/app/reference_runs.json
# Record from the binary of the code whose results the fixture pins (main's own build), never
# from a branch under work: the test then shows that a change keeps every run's results.
set -euo pipefail
bin=${1:?usage: record_reference_runs.sh BINARY}
runs=()
seed=1
for mode in sprint time relax daily police; do
  for way in "" "--two-way"; do
    for drive in hold autopilot; do
      runs+=("--mode $mode${way:+ $way} --drive $drive --seed $seed --seconds 40")
      seed=$((seed + 1))
    done
  done
done
# A few locations besides the suburb, and a longer autopilot run with a full pool.
runs+=("--level night --mode time --two-way --drive autopilot --seed 31 --seconds 40")
runs+=("--level rain --mode relax --drive autopilot --seed 32 --seconds 40")
runs+=("--level snow --mode police --two-way --drive autopilot --seed 33 --seconds 40")
runs+=("--level desert --mode daily --drive hold --seed 34 --seconds 40")
runs+=("--mode time --two-way --drive autopilot --seed 35 --seconds 300")
first=1
echo "["
for args in "${runs[@]}"; do
  # Wall-clock figures vary from run to run; everything else is the game's own result.
  result=$("$bin" --headless --json $args | jq -cS 'del(.wallSeconds, .startupSeconds)')
  [ $first = 1 ] || echo ","
  first=0
  printf '  {"args": "%s",\n   "result": %s}' "$args" "$result"
done
echo
echo "]"
