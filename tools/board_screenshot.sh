#!/usr/bin/env bash
# Takes the README's screenshot of the projects board: two projects with tasks,
# one task running. Needs python3 with GTK's introspection data.
# Run from the repository root after a build, inside scripts/with-test-desktop.sh.
set -euo pipefail
source tools/sample_app.sh
start_sample_app
xdotool mousemove --window "$window" 322 35 click 1   # the projects button
sleep 1
xdotool mousemove --window "$window" 349 186 click 1  # play "Checkout page"
xdotool mousemove --window "$window" 220 650          # away, so no tooltip covers the board
sleep 7.5
/usr/bin/python3 tools/window_shot.py "$window" docs/screenshots/project-board.png
stop_sample_app
