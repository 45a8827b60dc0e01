#!/usr/bin/env bash
# Shows that two builds give the same game results: runs a set of seeded headless runs (every
# mode, one-way and two-way, the full HUD, the start-up menus, several locations, an hour of
# autopilot with its world re-centres) with each build and compares their JSON, all fields but
# the wall-clock ones (wallSeconds, startupSeconds). Prints one line per run and exits 1 when
# any differs (the differing fields are printed).
# Usage: bench/same_results.sh BUILD_DIR_A BUILD_DIR_B   (any build type; Release is quickest)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: bench/same_results.sh BUILD_DIR_A BUILD_DIR_B" >&2; exit 2; }
a=$1 b=$2
for d in "$a" "$b"; do [ -x "$d/rushlane" ] || { echo "same_results.sh: no $d/rushlane" >&2; exit 1; }; done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CACHE_HOME="$tmp/cache"

runs=(
    "--seconds 3600 --two-way --drive autopilot --mode time --seed 1"
    "--seconds 900 --mode sprint --drive autopilot --seed 2"
    "--seconds 900 --mode relax --density 12 --drive autopilot --seed 3"
    "--seconds 600 --mode daily --drive autopilot --seed 4"
    "--seconds 600 --mode police --drive autopilot --seed 5"
    "--seconds 600 --mode police --two-way --drive chase --seed 6"
    "--seconds 300 --mode police --drive chase --seed 7"
    "--seconds 120 --mode sprint --drive hold --seed 8"
    "--seconds 900 --mode time --two-way --hud --drive autopilot --seed 9"
    "--seconds 60 --start --seed 10"
    "--seconds 900 --level desert --mode relax --two-way --drive autopilot --seed 11"
    "--seconds 900 --level night --mode time --drive autopilot --seed 12"
    "--seconds 1800 --level snow --mode relax --drive autopilot --seed 13"
)
differ=0
i=0
for args in "${runs[@]}"; do
    i=$((i + 1))
    for x in a b; do
        dir=$a
        [ $x = b ] && dir=$b
        # A headless run keeps its saves in memory: both start from the same empty ones.
        # shellcheck disable=SC2086
        "$dir/rushlane" --headless --json $args 2>/dev/null |
            jq -S 'del(.wallSeconds, .startupSeconds)' >"$tmp/$x.json"
    done
    if cmp -s "$tmp/a.json" "$tmp/b.json"; then
        echo "same     $args"
    else
        echo "DIFFERS  $args"
        diff "$tmp/a.json" "$tmp/b.json" | head -n 20 || true
        differ=1
    fi
done
[ $differ = 0 ] && echo "all ${#runs[@]} runs give the same results"
exit $differ
