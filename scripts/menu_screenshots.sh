#!/usr/bin/env bash
# Screenshots of the main menu, the options dialog and the quit dialog in English, German,
# Russian and Arabic, and of the location menu, taken by the scripted player in a private Xvfb
# display, into docs/.
#   bash scripts/menu_screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
game="$build/rushlane"
[ -x "$game" ] || { echo "build the game first ($game)"; exit 1; }
work=$(mktemp -d)
display=":$((150 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
for lang in en_US de_DE ru_RU ar_EG; do
  name=${lang%%_*}
  cat >"$work/$name.script" <<SCRIPT
at 3.2 screenshot $work/menu-$name.png
at 3.6 tap Button_Options
at 4.4 screenshot $work/options-$name.png
at 4.8 tap Button_OptionsBack
at 5.4 key back
at 6.2 screenshot $work/quit-$name.png
at 6.6 tap Button_QuitNo
at 7.0 quit
SCRIPT
  # A fresh save: the first start takes the device's language.
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$lang.UTF-8" DISPLAY="$display" SDL_AUDIODRIVER=dummy \
    "$game" --prefs "$work/$name/prefs" --url-log "$work/urls.txt" --script "$work/$name.script"
  for shot in menu options quit; do
    # Halved, to keep the pictures small in the repository.
    if command -v convert >/dev/null; then
      convert "$work/$shot-$name.png" -resize 50% "docs/$shot-$name.png"
    else
      cp "$work/$shot-$name.png" "docs/$shot-$name.png"
    fi
  done
done
# The location menu: Play, Play in the garage, one way.
cat >"$work/location.script" <<SCRIPT
at 3 tap Button_Play
at 4 tap button_play
at 5 expect scene gamemode
at 5.2 tap button_one_way
at 6.4 screenshot $work/location-menu.png
at 6.8 quit
SCRIPT
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8 DISPLAY="$display" SDL_AUDIODRIVER=dummy \
  "$game" --prefs "$work/location/prefs" --url-log "$work/urls.txt" --script "$work/location.script"
if command -v convert >/dev/null; then
  convert "$work/location-menu.png" -resize 50% docs/location-menu.png
else
  cp "$work/location-menu.png" docs/location-menu.png
fi
ls -l docs/menu-*.png docs/options-*.png docs/quit-*.png docs/location-menu.png
