#!/usr/bin/env bash
# Builds the preferences-file fuzz target with clang and runs it for N seconds (default 300).
# Usage: scripts/fuzz.sh [seconds] [extra libFuzzer flags...]
# Findings are written to build-fuzz/findings/; the corpus grows in build-fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)"; exit 1; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUSHLANE_FUZZ=ON \
  -DRUSHLANE_BENCH=OFF >/dev/null
cmake --build build-fuzz --target prefs_fuzz
mkdir -p build-fuzz/corpus build-fuzz/findings
# Seed the corpus with a small sound file.
if [ -z "$(ls -A build-fuzz/corpus)" ]; then
  printf 'rushlane-prefs 1\n3:abc 4:True\n' > build-fuzz/corpus/seed-body
  printf 'rushlane-prefs 1\nend 0 %s\n' "$(printf 'rushlane-prefs 1\n' | gzip -c | tail -c8 | od -An -tx4 | tr -d ' \n' | head -c8)" \
    > build-fuzz/corpus/seed-empty
fi
jobs=$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))
# Each worker logs to build-fuzz/fuzz-N.log.
cd build-fuzz
./prefs_fuzz corpus -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix=findings/ -print_final_stats=1 -jobs="$jobs" -workers="$jobs" "$@"
echo "findings: $(ls findings | wc -l) file(s) in build-fuzz/findings/"
