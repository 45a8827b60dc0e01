#!/usr/bin/env bash
# Seconds from starting the game to its first frame on screen, cold (an empty cache folder: no
# sounds, no driver shader cache) and warm (a second start), for the window game's first scene
# and for a race started straight from the command line, beside the same figures of an empty
# window (the same window and GL context with nothing drawn: what the display and the driver
# cost before the game does anything). Runs alternate between builds and between cold and warm,
# so that the machine's load falls on all of them alike; each row gives the median and the range.
#
# The time is taken from just before the program starts (bash's $EPOCHREALTIME, handed over in
# RUSHLANE_STARTUP_TRACE) to the swap of the first frame, as the game's start-up trace reports it.
# A build whose game has no trace is timed to its exit instead (marked "*", an upper bound).
#
# Usage: bench/startup.sh [-n RUNS] [-t] [BUILD_DIR ...]   (default: 5 runs of build-release)
#   -t  also print the whole start-up trace of one cold and one warm race of each build
# Needs a display: without DISPLAY it starts its own under xvfb-run.
set -euo pipefail
runs=5
traces=0
while getopts "n:t" opt; do
    case $opt in
        n) runs=$OPTARG ;;
        t) traces=1 ;;
        *) echo "usage: bench/startup.sh [-n RUNS] [-t] [BUILD_DIR ...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build-release)
if [ -z "${DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "startup.sh: no DISPLAY and no xvfb-run" >&2; exit 1; }
    exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" -n "$runs" $([ $traces = 1 ] && echo -t) "${builds[@]}"
fi
for b in "${builds[@]}"; do
    [ -x "$b/rushlane" ] || { echo "startup.sh: no $b/rushlane" >&2; exit 1; }
done
export SDL_AUDIODRIVER=dummy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Milliseconds from the start to the first frame: EXE CACHE_DIR ARGS...
first_frame() {
    local exe=$1 cache=$2
    shift 2
    local start out end
    start=$EPOCHREALTIME
    out=$(XDG_CACHE_HOME=$cache RUSHLANE_STARTUP_TRACE=$start "$exe" "$@" 2>&1 >/dev/null) || true
    end=$EPOCHREALTIME
    local ms
    ms=$(printf '%s\n' "$out" | awk '/start-up .* ms  first frame shown/ {print $3; exit}')
    if [ -n "$ms" ]; then
        printf '%s\n' "$ms"
    else
        awk -v s="$start" -v e="$end" 'BEGIN {printf "%.1f*\n", (e - s) * 1000}'
    fi
}

# One run of a case: BUILD CASE KIND -> appends the figure to its list.
run_case() {
    local b=$1 case=$2 kind=$3 exe cache args=()
    local id
    id=$(echo "$b" | tr '/.' '__')
    case $case in
        empty) exe=$b/rushlane_empty_window ;;
        race) exe=$b/rushlane; args=(--prefs "$tmp/prefs-$id.json" --level suburb --frames 1) ;;
        menu) exe=$b/rushlane; args=(--prefs "$tmp/prefs-$id.json" --frames 1) ;;
    esac
    [ -x "$exe" ] || { echo "n/a" >>"$tmp/$id-$case-$kind"; return; }
    if [ "$kind" = cold ]; then
        cache=$tmp/cold-$RANDOM$RANDOM
        mkdir -p "$cache"
    else
        cache=$tmp/warm-$id
    fi
    first_frame "$exe" "$cache" "${args[@]}" >>"$tmp/$id-$case-$kind"
    [ "$kind" = cold ] && rm -rf "$cache"
    return 0
}

# Warm caches: each build plays both cases for a couple of seconds before the timed runs, as a
# player's first session would. (A one-frame run leaves before the GL driver has written all of
# its shader cache in the background, so a start after one is only partly warm.)
for b in "${builds[@]}"; do
    id=$(echo "$b" | tr '/.' '__')
    mkdir -p "$tmp/warm-$id"
    for case in race menu; do
        XDG_CACHE_HOME=$tmp/warm-$id "$b/rushlane" --prefs "$tmp/prefs-$id.json" \
            $([ $case = race ] && echo --level suburb) --frames 120 >/dev/null 2>&1 || true
    done
done

for ((i = 0; i < runs; i++)); do
    for case in empty race menu; do
        for kind in cold warm; do
            for b in "${builds[@]}"; do run_case "$b" "$case" "$kind"; done
        done
    done
done

summary() {  # FILE -> "median (min-max)"
    sort -g "$1" | awk '{v[NR] = $1; star = star || index($0, "*")} END {
        if (NR == 0 || v[1] == "n/a") { print "n/a"; exit }
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.0f (%.0f-%.0f)%s", m, v[1], v[NR], star ? "*" : ""
    }'
}

printf '%-44s' "first frame, ms: median (range) of $runs"
for b in "${builds[@]}"; do printf ' %22s' "$b"; done
printf '\n'
for row in "empty cold:empty window (the floor), cold" "empty warm:empty window (the floor), warm" \
    "menu cold:first scene, cold" "menu warm:first scene, warm" \
    "race cold:race (--level suburb), cold" "race warm:race (--level suburb), warm"; do
    key=${row%%:*}
    printf '%-44s' "${row#*:}"
    for b in "${builds[@]}"; do
        id=$(echo "$b" | tr '/.' '__')
        printf ' %22s' "$(summary "$tmp/$id-${key% *}-${key#* }")"
    done
    printf '\n'
done

if [ $traces = 1 ]; then
    for b in "${builds[@]}"; do
        id=$(echo "$b" | tr '/.' '__')
        for kind in cold warm; do
            cache=$tmp/warm-$id
            [ $kind = cold ] && { cache=$tmp/trace-cold; rm -rf "$cache"; mkdir -p "$cache"; }
            echo "== $b, race, $kind"
            XDG_CACHE_HOME=$cache RUSHLANE_STARTUP_TRACE=$EPOCHREALTIME "$b/rushlane" --prefs "$tmp/prefs-$id.json" \
                --level suburb --frames 1 2>&1 >/dev/null | grep 'start-up' || true
        done
    done
fi
