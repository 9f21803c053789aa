#!/usr/bin/env bash
# Takes the README's screenshot of the projects board: two projects with tasks,
# one task running. Needs imagemagick (import) and python3.
# Run from the repository root after a build, inside scripts/with-test-desktop.sh.
set -euo pipefail
out=docs/screenshots
work=$(mktemp -d)
folder=$work/data/app.vimovimo.VimoVimo
mkdir -p "$folder"
printf '{"vimo.first_run_done":true,"vimo.autostart_unconsented_revoked":true}' >"$folder/settings.json"
python3 tools/sample_data.py "$folder/vimovimo.sqlite"
HOME=$work XDG_DATA_HOME=$work/data NO_AT_BRIDGE=1 build/bundle/vimo-vimo &
pid=$!
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^Vimo-vimo$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = "440x720" ] && break
  sleep 0.1
done
sleep 1
xdotool mousemove --window "$window" 322 35 click 1   # the projects button
sleep 1
sleep 0
# Play "Checkout page", the second task of the first card.
xdotool mousemove --window "$window" 349 186 click 1
xdotool mousemove --window "$window" 220 650   # away, so no tooltip covers the board
sleep 7.5
import -window "$window" "$out/project-board.png"
kill "$pid"; wait "$pid" 2>/dev/null || true
rm -rf "$work"
