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
python3 - "$folder/vimovimo.sqlite" <<'PY'
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1])
now = int(time.time() * 1000)
db.executescript(open("tools/schema.sql").read())
for name in ("Client website", "Thesis"):
    db.execute("INSERT INTO projects (name, created_at) VALUES (?, ?)", (name, now))
for project, name in ((1, "Checkout page"), (1, "Bug fixes"), (2, "Chapter 3")):
    db.execute("INSERT INTO tasks (project_id, name, created_at) VALUES (?, ?, ?)", (project, name, now))
start = now - 3 * 3600 * 1000
for project, task, minutes in ((1, 1, 52), (1, 2, 18), (2, 3, 75)):
    db.execute("INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, task_id, created_at) "
               "VALUES (?, ?, ?, 0, ?, ?, ?)", (start, start + minutes * 60000, minutes * 60000, project, task, now))
db.commit()
PY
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
