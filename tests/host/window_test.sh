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

# xdotool walks the whole shared X server, where the GTK tests running beside
# this one open and close windows: one that closes during the walk ends it
# with BadWindow, so a search that failed is asked again. (No match is also a
# failure to xdotool: after the tries, that is an empty answer.)
search() {
  local out
  for _ in 1 2 3 4 5; do
    if out=$(xdotool search "$@" 2>/dev/null); then echo "$out"; return 0; fi
    sleep 0.1
  done
  echo "$out" | grep -E '^[0-9]+$' || true
}
windows() { search --onlyvisible --name '^Vimo-vimo$'; }

wait_for() {  # wait_for <what> <command...>: up to 40 s, for the sanitizer build's slow start
  local what=$1; shift
  for _ in $(seq 1 400); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

has_windows() { [ "$(windows | wc -l)" -ge "$1" ]; }
# The first start of a week also marks the weekly summary as done once it
# has read last week's figures: a write of its own, after the seeding, that a
# second launch must not be blamed for.
seeded() {
  [ -f "$settings" ] && grep -q '"vimo.first_run_done":true' "$settings" &&
    grep -q '"vimo.weekly_report_last":' "$settings"
}

geometry_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
sized() { [ "$(geometry_of "$window")" = "440x720" ]; }

# First start: the host opens its window titled Vimo-vimo, the application's
# shell brings it to 440x720, and the four keys are seeded.
start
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

# One instance per desktop session. A second launch brings the running window
# to the front and exits with 0: no second window, no second tracker, nothing
# rewritten.
second_launch() {  # second_launch <what>: runs a second launch, which must end by itself with 0
  local status=0
  timeout 10 "$program" || status=$?
  [ "$status" -eq 0 ] || fail "a second launch ($1) ended with $status"
}
second_launch "window shown"
sleep 0.5
[ "$(windows | wc -l)" -eq 1 ] || fail "a second launch opened another window"
[ "$(cat "$settings")" = "$before" ] || fail "a second launch rewrote the settings"

# Hidden in the tray, then iconified, under a real window manager: a second
# launch shows the same window again each time.
openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
wm_running() { wmctrl -m >/dev/null 2>&1; }
wait_for "the window manager" wm_running
mapped() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }
hidden() { ! mapped; }
wmctrl -i -c "$window"  # the close button: close-to-tray is on by default
wait_for "the window hidden to the tray" hidden
second_launch "window in the tray"
wait_for "the window back from the tray" mapped
xdotool windowminimize "$window"
wait_for "the window iconified" hidden
second_launch "window iconified"
wait_for "the window back from the dock" mapped
count=$(search --name '^Vimo-vimo$' | wc -l)
[ "$count" -eq 1 ] || fail "$count windows named Vimo-vimo, one expected"
echo "host window: ok ($geometry, one instance)"
