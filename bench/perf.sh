#!/usr/bin/env bash
# Prints the speed and memory figures of one or more builds side by side:
#   logic per frame at a full pool (20 cars, two-way, autopilot, no mixing), the cost per car,
#   the headless real-time factor of a 3600 s run (start-up subtracted), the start-up to the
#   first frame cold (empty sound cache) and warm (second start), the peak memory of a
#   10-minute headless race, and the slowest frame of a 3600 s run over its median (per-frame
#   minimum of two identical runs, so that machine noise drops out).
# Usage: bench/perf.sh [BUILD_DIR ...]   (default: build-release). Use Release builds.
set -euo pipefail
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build-release)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

run_json() {  # BUILD ARGS... -> JSON of a headless run
    local b=$1; shift
    "$b/rushlane" --headless --json "$@" 2>/dev/null
}

# Seconds from the process start to the first frame: the run's own startupSeconds when it
# reports one, else the wall time of a one-frame run.
startup() {  # BUILD CACHE_DIR
    local j
    j=$(XDG_CACHE_HOME=$2 run_json "$1" --seconds 0.0167 --two-way --mode time)
    if echo "$j" | jq -e 'has("startupSeconds")' >/dev/null; then
        echo "$j" | jq '.startupSeconds * 1000 | round / 1000'
    else
        echo "$j" | jq '.wallSeconds * 1000 | round / 1000'
    fi
}

declare -A fig
for b in "${builds[@]}"; do
    [ -x "$b/rushlane" ] || { echo "perf.sh: no $b/rushlane" >&2; exit 1; }
    if [ -x "$b/rushlane_bench" ]; then
        "$b/rushlane_bench" --benchmark_filter='BM_RaceRunning/cars:(0|20)/mixing:0' \
            --benchmark_min_time=2 --benchmark_format=json 2>/dev/null >"$tmp/bench.json"
        fig[$b,frame]=$(jq -r '.benchmarks[] | select(.name | test("cars:20/")) | .usPerFrame * 100 | round / 100' "$tmp/bench.json")
        fig[$b,car]=$(jq -r '.benchmarks[] | select(.name | test("cars:20/")) | .usPerCar * 1000 | round / 1000' "$tmp/bench.json")
    else
        fig[$b,frame]=n/a
        fig[$b,car]=n/a
    fi

    cache="$tmp/cache-$RANDOM"
    mkdir -p "$cache"
    fig[$b,cold]=$(startup "$b" "$cache")
    fig[$b,warm]=$(startup "$b" "$cache")

    frames1="$tmp/frames1" frames2="$tmp/frames2"
    if "$b/rushlane" --help | grep -q -- --frame-times; then
        hour=$(XDG_CACHE_HOME=$cache run_json "$b" --seconds 3600 --two-way --drive autopilot --mode time \
            --frame-times "$frames1")
        XDG_CACHE_HOME=$cache run_json "$b" --seconds 3600 --two-way --drive autopilot --mode time \
            --frame-times "$frames2" >/dev/null
        fig[$b,spike]=$(paste "$frames1" "$frames2" | awk '{m = $1 < $2 ? $1 : $2; print m}' | sort -g |
            awk '{v[NR] = $1} END {printf "%.1fx (median %.2f us, slowest %.1f us)", v[NR] / v[int((NR + 1) / 2)], v[int((NR + 1) / 2)], v[NR]}')
    else
        hour=$(XDG_CACHE_HOME=$cache run_json "$b" --seconds 3600 --two-way --drive autopilot --mode time)
        fig[$b,spike]=n/a
    fi
    start=$(echo "$hour" | jq 'if has("startupSeconds") then .startupSeconds else 0 end')
    [ "$start" = 0 ] && start=${fig[$b,warm]}
    fig[$b,rt]=$(echo "$hour" | jq --argjson s "$start" '.simulatedSeconds / (.wallSeconds - $s) | floor')

    # Peak memory with the sound cache filled (the usual start) and with an empty one.
    for kind in warm cold; do
        memcache=$cache
        [ $kind = cold ] && memcache="$tmp/memcache-$RANDOM"
        XDG_CACHE_HOME=$memcache /usr/bin/time -f %M -o "$tmp/mem" "$b/rushlane" --headless --seconds 600 \
            --two-way --drive autopilot --mode time --json >/dev/null 2>&1
        fig[$b,mem$kind]=$(awk '{printf "%.1f", $1 / 1024}' "$tmp/mem")
    done
done

row() {  # LABEL KEY UNIT
    printf '%-46s' "$1"
    for b in "${builds[@]}"; do printf ' %24s' "${fig[$b,$2]}$3"; done
    printf '\n'
}
printf '%-46s' ""
for b in "${builds[@]}"; do printf ' %24s' "$b"; done
printf '\n'
row "logic per frame, 20 cars two-way (us)" frame ""
row "cost per car (us per frame)" car ""
row "headless real-time factor, 3600 s run" rt "x"
row "start-up to first frame, cold (s)" cold ""
row "start-up to first frame, warm (s)" warm ""
row "peak memory, 10-minute headless race (MB)" memwarm ""
row "  the same with an empty sound cache (MB)" memcold ""
row "slowest frame of 3600 s over the median" spike ""
