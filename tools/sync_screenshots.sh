#!/usr/bin/env bash
# Takes the screenshots docs/sync.md shows, from the built program over the
# sample data and a sample sync folder in which another device ("laptop")
# tracks now and stopped a session this morning: the settings' Sync section
# in English and French, the main screen saying that the laptop tracks, and
# History with a session of this device's that the laptop's overlaps.
# Run from the repository root after a build:
#   bash scripts/with-test-desktop.sh bash tools/sync_screenshots.sh
set -euo pipefail
source tools/sample_app.sh
out=docs/screenshots
mkdir -p "$out"
settings="323 36" history="407 36" back="33 36"
shot() { xdotool mousemove --window "$window" 220 715; sleep 1; /usr/bin/python3 tools/window_shot.py "$window" "$out/$1.png"; }

for language in en fr; do
  sync=$(mktemp -d)
  python3 tools/sample_sync_folder.py "$sync/Sync"
  SAMPLE_LANGUAGE=$language SAMPLE_GOAL_MIN=480 \
    SAMPLE_SETTINGS=",\"vimo.sync_folder\":\"$sync/Sync\",\"vimo.sync_device_name\":\"desktop\"" \
    start_sample_app
  # Half an hour of this device's that the laptop's session covers.
  python3 - "$work/data/app.vimovimo.VimoVimo/vimovimo.sqlite" <<'PY'
import sqlite3, sys, time
now = int(time.time() * 1000)
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) "
           "VALUES (?, ?, 1500000, 300000, ?)", (now - 10200000, now - 8400000, now))
db.commit()
PY
  sleep 2
  if [ "$language" = en ]; then
    shot "sync-main-tracking-elsewhere-en"
    xdotool mousemove --window "$window" $history click 1
    sleep 1
    shot "sync-history-overlap-en"
    xdotool mousemove --window "$window" $back click 1
    sleep 1
  fi
  xdotool mousemove --window "$window" $settings click 1
  sleep 1
  # Down to the Sync section, below the reminders.
  for _ in $(seq 1 12); do xdotool mousemove --window "$window" 220 400 click 5; done
  shot "sync-settings-$language"
  stop_sample_app
  rm -rf "$sync"
done
