#!/usr/bin/env bash
# Takes the statistics screen's screenshots (day, week, month) over sample data.
# Run from the repository root after a build, inside scripts/with-test-desktop.sh.
set -euo pipefail
source tools/sample_app.sh
start_sample_app
xdotool mousemove --window "$window" 406 35 click 1   # the statistics button
for view in day:83 week:220 month:357; do
  xdotool mousemove --window "$window" "${view#*:}" 96 click 1
  xdotool mousemove --window "$window" 220 700
  sleep 1
  /usr/bin/python3 tools/window_shot.py "$window" "docs/screenshots/stats-${view%%:*}.png"
done
stop_sample_app
