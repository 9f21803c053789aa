#!/usr/bin/env bash
# Takes the screenshots docs/sync.md shows, from the built program over the
# sample data and a sample sync folder in which another device ("laptop")
# tracks now and stopped a session this morning: the settings' Sync section
# in English and French, and the main screen saying that the laptop tracks.
# Run from the repository root after a build:
#   bash scripts/with-test-desktop.sh bash tools/sync_screenshots.sh
set -euo pipefail
source tools/sample_app.sh
out=docs/screenshots
mkdir -p "$out"
settings="323 36"
shot() { xdotool mousemove --window "$window" 220 715; sleep 1; /usr/bin/python3 tools/window_shot.py "$window" "$out/$1.png"; }

for language in en fr; do
  sync=$(mktemp -d)
  python3 tools/sample_sync_folder.py "$sync/Sync"
  SAMPLE_LANGUAGE=$language SAMPLE_GOAL_MIN=480 \
    SAMPLE_SETTINGS=",\"vimo.sync_folder\":\"$sync/Sync\",\"vimo.sync_device_name\":\"desktop\"" \
    start_sample_app
  sleep 2
  [ "$language" = en ] && shot "sync-main-tracking-elsewhere-en"
  xdotool mousemove --window "$window" $settings click 1
  sleep 1
  # Down to the Sync section, below the reminders.
  for _ in $(seq 1 12); do xdotool mousemove --window "$window" 220 400 click 5; done
  shot "sync-settings-$language"
  stop_sample_app
  rm -rf "$sync"
done
