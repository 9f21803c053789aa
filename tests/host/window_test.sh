#!/usr/bin/env bash
# Starts the real program in the test's X server and checks what a user would
# see first: the window, its size and title, and the settings of a first run.
set -euo pipefail
program=$1
app_id=$2
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work XDG_DATA_HOME=$work/data NO_AT_BRIDGE=1
settings=$XDG_DATA_HOME/$app_id/settings.json

fail() { echo "FAIL: $*"; exit 1; }

start() { "$program" "$@" & pids+=($!); }

windows() { xdotool search --onlyvisible --name '^Vimo-vimo$' 2>/dev/null || true; }

wait_for() {  # wait_for <what> <command...>
  local what=$1; shift
  for _ in $(seq 1 100); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

has_windows() { [ "$(windows | wc -l)" -ge "$1" ]; }
seeded() { [ -f "$settings" ] && grep -q '"vimo.first_run_done":true' "$settings"; }

geometry_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
sized() { [ "$(geometry_of "$window")" = "440x720" ]; }

# First start: the host opens its window titled Vimo-vimo, the application's
# shell brings it to 440x720, and the four keys are seeded.
start --some argument
wait_for "the window" has_windows 1
window=$(windows | head -1)
wait_for "the 440x720 window" sized
geometry=$(geometry_of "$window")
# Without a window manager GTK must leave the decoration alone: no header bar,
# which would show up as client-side frame extents.
if xprop -id "$window" _GTK_FRAME_EXTENTS | grep -q '='; then fail "header bar without GNOME Shell"; fi
wait_for "the seeded settings" seeded
for key in '"vimo.close_to_tray":true' '"vimo.weekly_report_enabled":true' \
           '"vimo.reminder_mode":"eyeRest"' '"vimo.first_run_done":true'; do
  grep -qF "$key" "$settings" || fail "settings lack $key"
done
before=$(cat "$settings")

# A second launch is an instance of its own with its own window, and writes nothing.
start
wait_for "a second window" has_windows 2
sleep 1
[ "$(cat "$settings")" = "$before" ] || fail "a second start rewrote the settings"
echo "host window: ok ($geometry, $(windows | wc -l) windows)"
