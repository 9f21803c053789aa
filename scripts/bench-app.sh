#!/usr/bin/env bash
# The running program's figures, in a private X server: time from exec to the
# first drawn frame, resident and proportional memory after 30 s, and the CPU
# share over 60 s while tracking with the window shown; then, as the machine's
# yardstick, the same memory and CPU figures for a bare gtkmm window, and the
# program's CPU as a multiple of the bare window's.
#
# A CPU figure counts only for a window that draws what it shows: the clock's
# pixels are read back from the X server at each end of the CPU window
# (saved as bench-clock-start.png and bench-clock-end.png in $VIMO_BENCH_OUT,
# default /tmp), and the run fails if they did not change.
#
# VIMO_BENCH_BOARD=1: the everyday window instead of the empty one, the sample
# board (tools/sample_data.py) shown and a task of it tracked, started from
# the command line as a status-bar click would; the whole window is read
# back, so the board's time must move too. VIMO_BENCH_NOTE (with the board):
# the tracked session has that note and its #tags.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ -z "${VIMO_IN_TEST_DESKTOP:-}" ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh "${VIMO_BUILD_DIR:-build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMO_BENCHMARKS=ON >/dev/null
  VIMO_IN_TEST_DESKTOP=1 exec bash scripts/with-test-desktop.sh bash "$0"
fi

work=$(mktemp -d)
out=${VIMO_BENCH_OUT:-/tmp}
clock_shot() {  # clock_shot <window> <file>: the clocks' pixels as the X server shows them
  /usr/bin/python3 tools/window_shot.py "$1" "$2" 40 130 360 238
}
export HOME=$work XDG_DATA_HOME=$work/data NO_AT_BRIDGE=1

# A window manager, as every desktop has: without one, GTK asks the X server
# for the window manager's check window at the end of each frame of a
# toplevel, a round trip a second that no user's desktop pays (an extra
# wake-up a second for whichever window repaints through its toplevel).
openbox --sm-disable >/dev/null 2>&1 &
window_manager=$!
trap 'kill "$window_manager" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

launch() {  # launch <log>: starts the program, sets $pid and $started_us
  started_us=$(($(date +%s%N) / 1000))
  VIMO_TRACE_STARTUP=1 "${VIMO_BUILD_DIR:-build}"/bundle/vimo-vimo 2>"$1" &
  pid=$!
}
window_of() {
  for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --name '^Vimo-vimo$' 2>/dev/null | head -1 || true)
    [ -n "$w" ] && [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p')" = "440x720" ] && { echo "$w"; return; }
    sleep 0.1
  done
}

# Warm the X server: the first GTK program on a fresh one pays for software GL.
launch "$work/warm.log"; window_of >/dev/null; kill "$pid"; wait "$pid" 2>/dev/null || true
# VIMO_BENCH_SETTINGS: members of the settings file, as a first run after
# the person chose them ('"vimo.reminder_mode":"breaks"'), so two runs
# compare one setting.
if [ -n "${VIMO_BENCH_SETTINGS:-}" ]; then
  printf '{"vimo.first_run_done":true,%s}' "$VIMO_BENCH_SETTINGS" \
    >"$work/data/app.vimovimo.VimoVimo/settings.json"
fi
if [ -n "${VIMO_BENCH_BOARD:-}" ]; then
  python3 tools/sample_data.py "$work/data/app.vimovimo.VimoVimo/vimovimo.sqlite"
  clock_shot() { /usr/bin/python3 tools/window_shot.py "$1" "$2"; }
fi

launch "$work/run.log"
window=$(window_of)
for _ in $(seq 1 50); do grep -q 'first frame' "$work/run.log" && break; sleep 0.1; done
frame_us=$(sed -n 's/.*first frame at \([0-9]*\).*/\1/p' "$work/run.log" | head -1)
echo "first frame: $(( (frame_us - started_us) / 1000 )) ms after exec"

if [ -n "${VIMO_BENCH_BOARD:-}" ]; then
  # VIMO_BENCH_NOTE: the session's note and tags too ("Call #client"), as
  # typed in the main screen's field, so its chips are on screen.
  "${VIMO_BUILD_DIR:-build}"/bundle/vimo-vimo --start --project "Client website" \
    --task "Checkout page" ${VIMO_BENCH_NOTE:+--note "$VIMO_BENCH_NOTE"}
else
  xdotool mousemove --window "$window" 220 475 click 1  # Start tracking
fi
sleep 2
grep -q session_ckpt_started_at_ms "$work/data/app.vimovimo.VimoVimo/settings.json" \
  || { echo "tracking did not start"; exit 1; }
sleep 28
rss_kb() { awk '/^Rss:/ {print $2}' "/proc/$1/smaps_rollup"; }
program_rss=$(rss_kb "$pid")
awk '/^Rss:/ {printf "resident after 30 s: %.1f MB\n", $2/1024} /^Pss:/ {printf "proportional after 30 s: %.1f MB\n", $2/1024}' "/proc/$pid/smaps_rollup"
# The app library's code that stays mapped (the kernel maps 64 KB around each
# page touched, so scattered code that runs costs whole blocks).
awk '/^[0-9a-f]+-[0-9a-f]+ / {code = ($2 == "r-xp" && $6 ~ /libvimo_app\.so$/)}
     code && /^Size:/ {size += $2} code && /^Rss:/ {rss += $2}
     END {printf "app library code resident: %d KB of %d KB\n", rss, size}' "/proc/$pid/smaps"

# CPU time in nanoseconds, summed over the process's threads: the scheduler's
# own count, where the 10 ms ticks of /proc/<pid>/stat make a whole minute of
# a process this quiet read in steps of 0.017 %.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ns += $1} END {printf "%d\n", ns}'; }
# Context switches of all the process's threads, voluntary or not: each is a
# wake-up of some thread.
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
cpu_share() {  # cpu_share <pid> <label>: the share of one core over the next 60 s; sets $share
  local before after switched
  switched=$(switches "$1")
  before=$(cpu_ns "$1"); sleep 60; after=$(cpu_ns "$1")
  switched=$(( $(switches "$1") - switched ))
  share=$(awk -v ns=$((after - before)) 'BEGIN {printf "%.4f", 100 * ns / 1e9 / 60}')
  printf '%s: %.3f %% of one core over 60 s, %.1f context switches a second\n' "$2" "$share" \
    "$(awk -v n="$switched" 'BEGIN {print n / 60}')"
}
clock_shot "$window" "$out/bench-clock-start.png"
cpu_share "$pid" "CPU while tracking"
program_share=$share
clock_shot "$window" "$out/bench-clock-end.png"
if cmp -s "$out/bench-clock-start.png" "$out/bench-clock-end.png"; then
  echo "the clock did not move on screen: no CPU figure counts"; exit 1
fi
echo "clock on screen: moved (see $out/bench-clock-start.png and bench-clock-end.png)"
kill "$pid"
wait "$pid" 2>/dev/null || true

# The same figures for a bare gtkmm window whose label changes once a second,
# on the same X server: what the toolkit alone costs on this machine today.
"${VIMO_BUILD_DIR:-build}"/bench/bare_window & pid=$!
sleep 30
bare_rss=$(rss_kb "$pid")
awk '/^Rss:/ {printf "bare gtkmm window, resident after 30 s: %.1f MB\n", $2/1024}' "/proc/$pid/smaps_rollup"
cpu_share "$pid" "bare gtkmm window, CPU"
kill "$pid"
wait "$pid" 2>/dev/null || true
# The budgets (docs/measuring.md): 1.25 times the bare window's CPU with the
# sample board shown, the median of three runs; bare + 7 MB resident.
awk -v p="$program_share" -v b="$share" 'BEGIN {printf "program / bare window CPU: %.2f (budget 1.25 with the board)\n", p / b}'
awk -v p="$program_rss" -v b="$bare_rss" 'BEGIN {printf "program - bare window resident: %.1f MB (budget 7 MB)\n", (p - b) / 1024}'
