#!/usr/bin/env bash
# Takes the README's screenshots of the main screen, English and French,
# stopped and running, in a private X server, read back from the X server.
# Run from the repository root after a build: bash tools/screenshots.sh
set -euo pipefail
out=docs/screenshots
mkdir -p "$out"
shoot() {  # shoot <language>
  local lang=$1 work
  work=$(mktemp -d)
  mkdir -p "$work/data/app.vimovimo.VimoVimo"
  printf '{"vimo.language":"%s","vimo.first_run_done":true,"vimo.autostart_unconsented_revoked":true,"vimo.daily_goal_min":480}' \
    "$lang" >"$work/data/app.vimovimo.VimoVimo/settings.json"
  HOME=$work XDG_DATA_HOME=$work/data NO_AT_BRIDGE=1 build/bundle/vimo-vimo &
  local pid=$!
  local window=""
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Vimo-vimo$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = "440x720" ] && break
    sleep 0.1
  done
  sleep 1
  /usr/bin/python3 tools/window_shot.py "$window" "$out/main-$lang-stopped.png"
  xdotool mousemove --window "$window" 220 427 click 1
  sleep 6.5
  /usr/bin/python3 tools/window_shot.py "$window" "$out/main-$lang-running.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
shoot en
shoot fr
ls -la "$out"
