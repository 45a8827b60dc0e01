#!/usr/bin/env bash
# Compares the frame times of two builds on a loaded machine: runs the 3600 s headless race
# (two-way, autopilot, time mode) A, B, A, B, and takes for each build the per-frame minimum of
# its two runs, so that what the machine did meanwhile drops out. Prints for each build the
# median frame, the real-time factor of the summed minima, the slowest later frame over the
# median (the first frame, which ends the start-up, on its own), and the frames where B is
# slowest.
# Usage: bench/frames_ab.sh BUILD_DIR_A BUILD_DIR_B [SECONDS]   (Release builds)
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: bench/frames_ab.sh BUILD_DIR_A BUILD_DIR_B [SECONDS]" >&2; exit 2; }
a=$1 b=$2 seconds=${3:-3600}
for d in "$a" "$b"; do [ -x "$d/rushlane" ] || { echo "frames_ab.sh: no $d/rushlane" >&2; exit 1; }; done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CACHE_HOME="$tmp/cache"

run() {  # BUILD OUT
    "$1/rushlane" --headless --json --seconds "$seconds" --two-way --drive autopilot --mode time \
        --frame-times "$2" >/dev/null 2>&1
}
run "$a" "$tmp/a1"  # also fills the sound cache, as a usual start finds it
run "$a" "$tmp/a1"
run "$b" "$tmp/b1"
run "$a" "$tmp/a2"
run "$b" "$tmp/b2"
for x in a b; do
    paste "$tmp/${x}1" "$tmp/${x}2" | awk '{print $1 < $2 ? $1 : $2}' >"$tmp/$x"
    dir=$a
    [ $x = b ] && dir=$b
    tail -n +2 "$tmp/$x" | sort -g | awk -v first="$(head -n 1 "$tmp/$x")" -v name="$dir" -v s="$seconds" '
        {v[NR] = $1; sum += $1}
        END {m = v[int((NR + 1) / 2)]
             printf "%s: median %.2f us, %.0fx real time (summed minima), slowest later frame %.1f us = %.1fx the median, first frame %.0f us\n",
                    name, m, s / (sum / 1e6), v[NR], v[NR] / m, first}'
done
echo "frames where B is slowest (frame: A B, us):"
paste "$tmp/a" "$tmp/b" | awk 'NR > 1 {print NR - 1, $1, $2}' | sort -k3 -gr | head -n 5 |
    awk '{printf "  %s: %.1f %.1f\n", $1, $2, $3}'
