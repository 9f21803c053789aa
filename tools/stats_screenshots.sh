#!/usr/bin/env bash
# Takes the statistics screen's screenshots (day, week, month) over sample data.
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
xdotool mousemove --window "$window" 406 35 click 1   # the statistics button
for view in day:83 week:220 month:357; do
  xdotool mousemove --window "$window" "${view#*:}" 96 click 1
  xdotool mousemove --window "$window" 220 700
  sleep 1
  import -window "$window" "$out/stats-${view%%:*}.png"
done
kill "$pid"; wait "$pid" 2>/dev/null || true
rm -rf "$work"
