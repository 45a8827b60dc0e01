#!/usr/bin/env bash
# Kills the game with SIGKILL while the results screen pays, again and again, and checks after
# every kill that the cash on disk is the cash from before that payout or from after all of it,
# never part of one.
#   bash scripts/payout_kills.sh [GAME] [KILLS]     (defaults: build/rushlane, 200)
set -euo pipefail
game=${1:-build/rushlane}
kills=${2:-200}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefs=$dir/save.json
run=(--headless --hud --mode time --seconds 130 --prefs "$prefs" --json)

# The cash in the save file, as the game reads it (the saved garage's cash in the summary).
cash() { "$game" --headless --seconds 0 --prefs "$prefs" --json | grep -o '"cash":-\?[0-9]*' | head -1 | cut -d: -f2; }

# One whole run: the total a run pays (the runs are seeded, so every run pays the same).
total=$("$game" "${run[@]}" 2>/dev/null | grep -o '"total":-\?[0-9]*' | cut -d: -f2)
before=$(cash)
if [ -z "$total" ] || [ "$total" -le 0 ] || [ "$before" != "$total" ]; then
  echo "payout_kills: a whole run should pay a positive total once (total '$total', cash '$before')" >&2
  exit 1
fi

mkfifo "$dir/log"
paidAfterKill=0
for ((i = 1; i <= kills; i++)); do
  "$game" "${run[@]}" >/dev/null 2>"$dir/log" &
  pid=$!
  exec 3<"$dir/log"
  # The payout is logged as it is made; the kill follows within a few milliseconds, before,
  # during or after the save reaches the disk.
  while IFS= read -r line <&3; do
    [[ $line == *"Results: paid"* ]] && break
  done
  delay=$((RANDOM % 6))
  [ "$delay" -gt 0 ] && sleep "0.00$delay"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  exec 3<&-
  now=$(cash)
  if [ "$now" = "$((before + total))" ]; then
    paidAfterKill=$((paidAfterKill + 1))
  elif [ "$now" != "$before" ]; then
    echo "payout_kills: kill $i left cash $now on disk; expected $before or $((before + total))" >&2
    exit 1
  fi
  before=$now
done
echo "payout_kills: $kills kills during payouts of $total; $paidAfterKill payouts had reached the disk, the rest none of it"
