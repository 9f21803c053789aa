#!/usr/bin/env bash
# The README's pictures of the break screen on two monitors, in English and
# French: a real Xorg with its dummy driver and two 1280x800 monitors side by
# side (Xvfb gives GTK one), openbox, and the built program a minute into a
# session, when its first micro-break comes. Run as root from the repository
# root after a build: bash tools/break_screenshots.sh
set -euo pipefail
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
Xorg -config "$PWD/tests/host/two-monitors-xorg.conf" -noreset -nolisten tcp \
  -logfile "$work/xorg.log" -displayfd 9 9>"$work/display" 2>"$work/xorg.err" &
xorg=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
eval "$(dbus-launch --sh-syntax)"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm $xorg "$DBUS_SESSION_BUS_PID" 2>/dev/null; rm -rf "$work"' EXIT
for language in en fr; do
  home=$work/$language
  folder=$home/data/app.vimovimo.VimoVimo
  mkdir -p "$folder"
  printf '{"vimo.first_run_done":true,"vimo.language":"%s","vimo.reminder_mode":"breaks","vimo.micro_break_every_min":1,"vimo.micro_break_length_sec":60,"vimo.break_display":"screen"}' \
    "$language" >"$folder/settings.json"
  python3 tools/sample_data.py "$folder/vimovimo.sqlite"
  env HOME="$home" XDG_DATA_HOME="$home/data" NO_AT_BRIDGE=1 build/bundle/vimo-vimo &
  pid=$!
  sleep 3
  env HOME="$home" XDG_DATA_HOME="$home/data" build/bundle/vimo-vimo --start --project "Thesis"
  sleep 64
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  /usr/bin/python3 tools/window_shot.py "$root" "$out/break-screen-$language.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
