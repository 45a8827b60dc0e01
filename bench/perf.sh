#!/usr/bin/env bash
# Prints the speed and memory figures of one or more builds side by side:
#   logic per frame at a full pool (20 cars, two-way, autopilot, no mixing, nothing drawn), the cost per car,
#   the headless real-time factor of a 3600 s run (start-up subtracted), the start-up to the
#   first frame cold (empty sound cache) and warm (second start), the peak memory of a
#   10-minute headless race, the first frame in a window (cold and warm), and the slowest frame
#   of a 3600 s run over its median (per-frame minimum of two identical runs, so that machine
#   noise drops out; the first frame, which ends the start-up, on a row of its own).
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
        # The headless case (no samples, nothing drawn); builds from before the drawn argument
        # have only that one.
        "$b/rushlane_bench" --benchmark_filter='BM_RaceRunning/cars:(0|20)/mixing:0(/drawn:0)?$' \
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
        # The first frame starts every object of the race (the traffic pool is made there): it
        # ends the start-up (startupSeconds counts it) and has a row of its own.
        paste "$frames1" "$frames2" | awk '{m = $1 < $2 ? $1 : $2; print m}' >"$tmp/frames"
        fig[$b,first]=$(head -n 1 "$tmp/frames" | awk '{printf "%.0f", $1}')
        fig[$b,spike]=$(tail -n +2 "$tmp/frames" | sort -g |
            awk '{v[NR] = $1} END {printf "%.1fx (median %.2f us, slowest %.1f us)", v[NR] / v[int((NR + 1) / 2)], v[int((NR + 1) / 2)], v[NR]}')
    else
        hour=$(XDG_CACHE_HOME=$cache run_json "$b" --seconds 3600 --two-way --drive autopilot --mode time)
        fig[$b,spike]=n/a
        fig[$b,first]=n/a
    fi
    start=$(echo "$hour" | jq 'if has("startupSeconds") then .startupSeconds else 0 end')
    [ "$start" = 0 ] && start=${fig[$b,warm]}
    fig[$b,rt]=$(echo "$hour" | jq --argjson s "$start" '.simulatedSeconds / (.wallSeconds - $s) | floor')

    # The first frame in a window, under a private Xvfb display: from the start to the swap of
    # the first frame as the game's start-up trace tells it (bench/startup.sh has the details),
    # else the wall time of a one-frame window run, an upper bound (it also closes the window).
    # The window runs keep their saves in a file of their own, not the player's.
    fig[$b,wincold]=n/a
    fig[$b,winwarm]=n/a
    if command -v xvfb-run >/dev/null; then
        wincache="$tmp/wincache-$RANDOM"
        mkdir -p "$wincache"
        read -r fig[$b,wincold] fig[$b,winwarm] < <(XDG_CACHE_HOME=$wincache SDL_AUDIODRIVER=dummy \
            xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
                for i in 1 2; do
                    # A couple of seconds of play between the two, as a first session would
                    # (a one-frame run leaves before the driver has written its shader cache).
                    [ $i = 2 ] && "$0/rushlane" --prefs "$1" --level suburb --frames 120 >/dev/null 2>&1
                    s=$EPOCHREALTIME
                    out=$(RUSHLANE_STARTUP_TRACE=$s "$0/rushlane" --prefs "$1" --level suburb --frames 1 2>&1 >/dev/null) ||
                        { printf "n/a "; continue; }
                    e=$EPOCHREALTIME
                    ms=$(printf "%s\n" "$out" | awk "/start-up .* ms  first frame shown/ {print \$3; exit}")
                    if [ -n "$ms" ]; then
                        awk -v m="$ms" "BEGIN {printf \"%.3f \", m / 1000}"
                    else
                        awk -v s="$s" -v e="$e" "BEGIN {printf \"%.3f \", e - s}"
                    fi
                done
                echo' "$b" "$wincache/prefs.json")
    fi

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
row "first window frame, cold (s)" wincold ""
row "first window frame, warm (s)" winwarm ""
row "peak memory, 10-minute headless race (MB)" memwarm ""
row "  the same with an empty sound cache (MB)" memcold ""
row "first frame of the 3600 s run (us)" first ""
row "slowest later frame over the median" spike ""
