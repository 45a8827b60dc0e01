#!/usr/bin/env bash
# Builds the browser version with its unit tests (scripts/web.sh --tests), runs the unit tests under
# node (CTest with node as the emulator; the few that need what node lacks skip and say why), then
# tests the page in headless Chromium (SwiftShader): tests/web/browser_test.mjs, with the native
# build's game (build/rushlane, when built) for the seeded run's comparison. Screenshots go to
# build-web/shots/.
#   bash scripts/web_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --tests
source scripts/web_node.sh
export NODE_PATH=/usr/share/nodejs

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
GTEST_COLOR=no ctest --test-dir build-web -j "${RUSHLANE_WEB_JOBS:-$(nproc)}" --output-on-failure -V >"$log" 2>&1 ||
  status=$?
# Each program (or shard) ends with GoogleTest's counts: summed, with the reasons of the skips.
awk 'function count() { match($0, /\] [0-9]+ test/); return substr($0, RSTART + 2, RLENGTH - 7) + 0 }
     /\[  PASSED  \] [0-9]+ test/ { passed += count() }
     /\[  SKIPPED \] [0-9]+ test/ { skipped += count() }
     /not under node: / { sub(/.*not under node: /, ""); why[$0]++ }
     END {
       printf "unit tests under node: %d ran and passed, %d skipped\n", passed, skipped
       for (w in why) printf "  skipped %3d: %s\n", why[w], w
     }' "$log"
grep -E '^[0-9]+% tests passed|tests failed out of|The following tests FAILED|\(Failed\)|\(Timeout\)' "$log" | sed 's/^[0-9]*: //'
if [ $status -ne 0 ]; then
  grep -E '\[  FAILED  \]|Failure$' "$log" | sed 's/^[0-9]*: //' | head -40
  echo "the unit tests under node failed (whole output: ctest --test-dir build-web --output-on-failure)" >&2
  exit $status
fi

native=()
[ -x build/rushlane ] && native=(build/rushlane)
"$node" tests/web/browser_test.mjs build-web build-web/shots "${native[@]}"
