#!/usr/bin/env bash
# Frame times of the same real-time race (suburb, seed 5, 300 frames, the gas held) in the browser
# build under headless Chromium's SwiftShader and in the native build under Mesa's llvmpipe in a
# private Xvfb display, one after the other in the same run, both at the same size. Prints each
# run's own figures (ms per frame: logic, drawing with its scene and UI parts, whole frame).
#   bash scripts/web_frame_times.sh [WxH] [NATIVE_BUILD_DIR]     (default 1280x720 build)
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1280x720}
native=${2:-build}/rushlane
[ -f build-web/rushlane.html ] || { echo "build the browser version first (bash scripts/web.sh)"; exit 1; }
[ -x "$native" ] || { echo "build the game first ($native)"; exit 1; }
ws_flag=()
node -e 'process.exit(typeof WebSocket === "function" ? 0 : 1)' || ws_flag=(--experimental-websocket)
web=$(RUSHLANE_WEB_MEASURE=1 RUSHLANE_WEB_ONLY="frame times" RUSHLANE_WEB_SIZE=$size \
  node "${ws_flag[@]}" tests/web/browser_test.mjs build-web "$(mktemp -d)" | sed -n 's/^frame times: //p')
display=":$((150 + RANDOM % 100))"
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
nat=$(DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "$native" --level suburb --seed 5 --frames 300 \
  --drive hold --json --size "$size" 2>/dev/null | grep '^{')
for run in "SwiftShader (browser)|$web" "llvmpipe (native)|$nat"; do
  name=${run%%|*}
  echo "${run#*|}" | python3 -c '
import json, sys
j = json.load(sys.stdin)
print("%-22s %4dx%-4d frame %6.2f ms (%5.1f fps)  logic %5.2f  drawing %5.2f (scene %5.2f, UI %5.2f)" % (
    sys.argv[1], j["width"], j["height"], 1000.0 / j["fps"], j["fps"], j["logicMs"], j["drawMs"], j["sceneMs"], j["uiMs"]))
' "$name"
done
