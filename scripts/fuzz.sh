#!/usr/bin/env bash
# Builds the save fuzz targets with clang and runs each for N seconds (default 300):
#   prefs_fuzz       the file decoder and the value parsers on untrusted bytes
#   prefs_load_fuzz  the whole load path: the store's open on files on disk, the storage units,
#                    the schema getters and the saved dates
# Usage: scripts/fuzz.sh [seconds] [extra libFuzzer flags...]
# Set RUSHLANE_FUZZ_TARGETS to run only some ("prefs_load_fuzz").
# Findings are written to build-fuzz/findings/; the corpora grow in build-fuzz/corpus*/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
targets=${RUSHLANE_FUZZ_TARGETS:-prefs_fuzz prefs_load_fuzz}
command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)"; exit 1; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUSHLANE_FUZZ=ON \
  -DRUSHLANE_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build build-fuzz --target $targets
mkdir -p build-fuzz/corpus build-fuzz/corpus-load build-fuzz/findings
# Seed the corpora: a small sound file; for the load path, saved values as "id<TAB>value" lines
# (mode byte 0: made into a sound file) and the same as the last good copy (mode byte 2).
if [ -z "$(ls -A build-fuzz/corpus)" ]; then
  printf 'rushlane-prefs 1\n3:abc 4:True\n' > build-fuzz/corpus/seed-body
  printf 'rushlane-prefs 1\nend 0 %s\n' "$(printf 'rushlane-prefs 1\n' | gzip -c | tail -c8 | od -An -tx4 | tr -d ' \n' | head -c8)" \
    > build-fuzz/corpus/seed-empty
fi
if [ -z "$(ls -A build-fuzz/corpus-load)" ]; then
  values='musicVolume\t0,75\nsoundVolume\t0.5\nplayedOnce\tTrue\nmdf64lx20dg\t50\ncar5_SpeedLevel\t3\n'
  values+='steeringMode\tTOUCH\nwhatsNewShownOnce\tfalse\ntotalMoney\t-7\n'
  values+='azabb4344761\t-8586237700854775808\nvvt5rysdsa67\t9223372036854775807\n'
  printf "\x00$values" > build-fuzz/corpus-load/seed-values
  printf "\x02$values%%a%%%%b%%\n" > build-fuzz/corpus-load/seed-backup
  printf '\x01rushlane-prefs 1\n4:cash 3:100\nend 1 00000000\n' > build-fuzz/corpus-load/seed-damaged
fi
jobs=$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))
jobs=$(( jobs > 6 ? 6 : jobs ))  # a shared machine: six workers at most
cd build-fuzz
for target in $targets; do
  corpus=corpus
  [ "$target" = prefs_load_fuzz ] && corpus=corpus-load
  # Each worker logs to build-fuzz/fuzz-N.log.
  "./$target" "$corpus" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix=findings/ -print_final_stats=1 -jobs="$jobs" -workers="$jobs" "$@"
done
echo "findings: $(ls findings | wc -l) file(s) in build-fuzz/findings/"
