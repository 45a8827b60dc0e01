#!/usr/bin/env bash
# Builds the browser version (scripts/web.sh) and tests it in headless Chromium (SwiftShader):
# tests/web/browser_test.mjs, with the native build's game (build/rushlane, when built) for the
# seeded run's comparison. Screenshots go to build-web/shots/.
#   bash scripts/web_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh
# node 20 has its WebSocket behind a flag; later versions have it on.
ws_flag=()
node -e 'process.exit(typeof WebSocket === "function" ? 0 : 1)' || ws_flag=(--experimental-websocket)
native=()
[ -x build/rushlane ] && native=(build/rushlane)
node "${ws_flag[@]}" tests/web/browser_test.mjs build-web build-web/shots "${native[@]}"
