#!/usr/bin/env bash
# Takes the settings screen's screenshots in English and French.
# Run from the repository root after a build, inside scripts/with-test-desktop.sh.
set -euo pipefail
source tools/sample_app.sh
for language in en fr; do
  SAMPLE_LANGUAGE=$language start_sample_app
  xdotool mousemove --window "$window" 364 35 click 1   # the settings button
  xdotool mousemove --window "$window" 220 700
  sleep 1
  /usr/bin/python3 tools/window_shot.py "$window" "docs/screenshots/settings-$language.png"
  stop_sample_app
done
