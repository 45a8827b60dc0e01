#!/usr/bin/env bash
# Plays the garage's scripted checks (scripts/garage/*.txt) headless from a fresh save each and
# prints what each left: the script's verdict, the saved garage and, after a race, the top speed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="${RUSHLANE:-$here/build/rushlane}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for script in "$here"/scripts/garage/*.txt; do
    name="$(basename "$script" .txt)"
    if "$game" --headless --start --prefs "$work/$name.prefs" --script "$script" --seconds 9 --json \
        >"$work/$name.json" 2>"$work/$name.log"; then
        verdict=ok
    else
        verdict="FAILED: $(grep -m1 'script' "$work/$name.log" || tail -1 "$work/$name.log")"
        status=1
    fi
    python3 - "$work/$name.json" "$name" "$verdict" <<'PY'
import json, sys
path, name, verdict = sys.argv[1:]
try:
    d = json.load(open(path))
except Exception:
    d = {}
g = d.get("garage") or {}
car = d.get("car") or {}
line = f"{name}: {verdict}; scene {d.get('scene')}, cash {g.get('cash')}, owned {g.get('owned')}, levels {g.get('levels')}, paints {g.get('paints')}"
if car:
    line += f"; car.maxSpeed {car.get('maxSpeed'):.2f}"
print(line)
PY
done
exit $status
