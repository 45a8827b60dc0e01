#!/usr/bin/env bash
# Sets up, builds and runs every test, with warnings as errors:
#  0. the sources are formatted (scripts/format.sh fixes what it lists);
#  1. the everyday build (RelWithDebInfo) and every test;
#  2. a Release build (-O3) of the game;
#  3. every test again under AddressSanitizer and UndefinedBehaviorSanitizer;
#  4. the tests that cross threads (GoogleTest suites named *Threads*) under ThreadSanitizer;
#  5. the browser build (scripts/web.sh) and its test in headless Chromium (scripts/web_test.sh).
# Builds 1, 3 and 4 are unity builds, each target's sources compiled as one batch: a fraction of
# the compile time (a quarter less processor time than batches of 8), and a check that no two
# sources of a target clash when compiled together. The Release build compiles each source on its
# own, as a plain checkout does (RUSHLANE_UNITY is off by default), so a source that builds only
# thanks to a batch-mate's includes fails here. Builds 1 and 2 use the system's compiler (GCC),
# the sanitizer builds Clang (faster at them): every run checks both.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step's start: the wall time so far and the processor time of everything this script ran.
started=$SECONDS
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
step() {
  times >"$times_file"
  local cpu
  cpu=$(awk 'NR == 2 { split($1 " " $2, t, /[ms]+/); printf "%.0f", (t[1] + t[3]) * 60 + t[2] + t[4] }' "$times_file")
  printf '== %dm%02ds (processors %dm%02ds): %s\n' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)) \
    $((cpu / 60)) $((cpu % 60)) "$1"
}
bash scripts/setup.sh
bash scripts/format.sh --check || { echo "run scripts/format.sh to format the files above"; exit 1; }
jobs=$(nproc)
common=(-G Ninja -DRUSHLANE_WERROR=ON)
unity=(-DRUSHLANE_UNITY=ON -DRUSHLANE_UNITY_BATCH=0)
clang=(-DCMAKE_CXX_COMPILER=clang++)
# A sanitizer build folder set up before with another compiler starts afresh.
for dir in build-asan build-tsan; do
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:FILEPATH=.*clang++$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
done
# Line tables are all the debug information a failing test's stack trace needs, and they build
# much faster than full debug information.
lines_only=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_DEBUG="-g1")

step "everyday build (RelWithDebInfo, GCC)"
cmake -S . -B build "${common[@]}" "${unity[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lines_only[@]}" >/dev/null
cmake --build build -j "$jobs"
step "tests"
ctest --test-dir build --output-on-failure -j "$jobs"

step "Release build of the game (GCC, each source on its own, as a plain checkout builds it)"
cmake -S . -B build-release "${common[@]}" -DRUSHLANE_UNITY=OFF -DCMAKE_BUILD_TYPE=Release -DRUSHLANE_BENCH=OFF >/dev/null
cmake --build build-release -j "$jobs" --target rushlane

step "AddressSanitizer + UndefinedBehaviorSanitizer build (Debug, Clang)"
cmake -S . -B build-asan "${common[@]}" "${clang[@]}" "${unity[@]}" -DCMAKE_BUILD_TYPE=Debug -DRUSHLANE_SANITIZE=ON "${lines_only[@]}" >/dev/null
cmake --build build-asan -j "$jobs"
step "tests under AddressSanitizer + UndefinedBehaviorSanitizer"
# The everyday run's timings order this run: the longest tests start first.
mkdir -p build-asan/Testing/Temporary
cp build/Testing/Temporary/CTestCostData.txt build-asan/Testing/Temporary/ 2>/dev/null || true
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The test programs that hold a *Threads* suite, and only those suites.
mapfile -t threaded < <(grep -rlE --include='*.cpp' '^TEST(_F|_P)?\( *[A-Za-z0-9_]*Threads[A-Za-z0-9_]*,' tests/*/ |
  cut -d/ -f2 | sort -u)
if [ ${#threaded[@]} -gt 0 ]; then
  step "ThreadSanitizer build (Debug, Clang) of ${threaded[*]/#/test_}"
  cmake -S . -B build-tsan "${common[@]}" "${clang[@]}" "${unity[@]}" -DCMAKE_BUILD_TYPE=Debug -DRUSHLANE_TSAN=ON -DRUSHLANE_BENCH=OFF "${lines_only[@]}" >/dev/null
  cmake --build build-tsan -j "$jobs" --target "${threaded[@]/#/test_}"
  for t in "${threaded[@]}"; do
    echo "ThreadSanitizer: test_$t"
    SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
      "build-tsan/test_$t" --gtest_filter='*Threads*.*:*Threads*/*.*' --gtest_brief=1
  done
fi
step "browser build and its test in headless Chromium"
bash scripts/web_test.sh
step "done"
