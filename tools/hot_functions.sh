#!/usr/bin/env bash
# Writes cmake/hot-functions.txt: the app library's functions that a first
# start, a later start with 30 s of tracking, and a start over the sample
# board run. The linker places them first (cmake/hot_code.cmake), so the
# pages the program keeps mapped all day hold the code it runs and little
# else. Run it again when start-up or the tick changes much: a function that
# is missing from the list still works, it only costs a page of its own.
#
# The profiles come from the build's own program under callgrind, in a private
# X server; valgrind cannot read clang 14's DWARF 5, so it runs a copy of the
# bundle without debug information, whose code is the same byte for byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ -z "${VIMO_IN_TEST_DESKTOP:-}" ]; then
  bash scripts/install-deps.sh valgrind
  bash scripts/build-quietly.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  VIMO_IN_TEST_DESKTOP=1 exec bash scripts/with-test-desktop.sh bash "$0"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a build/bundle "$work/bundle"
for binary in "$work/bundle/vimo-vimo" "$work/bundle"/lib/*.so; do
  objcopy --strip-debug "$binary"
done
library=$work/bundle/lib/libvimo_app.so

# profile <name> <home> <seconds tracking>: one start under callgrind.
profile() {
  env HOME="$2" XDG_DATA_HOME="$2/data" NO_AT_BRIDGE=1 \
    valgrind --tool=callgrind --dump-instr=yes --compress-pos=no \
    --callgrind-out-file="$work/$1.%p" "$work/bundle/vimo-vimo" 2>"$work/$1.log" &
  local pid=$! window=""
  for _ in $(seq 1 200); do
    window=$(xdotool search --onlyvisible --name '^Vimo-vimo$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.3
  done
  [ -n "$window" ] || { cat "$work/$1.log"; echo "$1: no window"; exit 1; }
  sleep 8
  if [ "$3" -gt 0 ]; then
    xdotool mousemove --window "$window" 220 427 click 1  # Start
    sleep "$3"
  fi
  callgrind_control --dump "$pid" >/dev/null 2>&1
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

mkdir -p "$work/fresh" "$work/sample/data/app.vimovimo.VimoVimo"
profile first "$work/fresh" 0
profile later "$work/fresh" 30
printf '{"vimo.first_run_done":true,"vimo.autostart_unconsented_revoked":true}' \
  >"$work/sample/data/app.vimovimo.VimoVimo/settings.json"
python3 tools/sample_data.py "$work/sample/data/app.vimovimo.VimoVimo/vimovimo.sqlite"
profile sample "$work/sample" 15

{
  echo "# The app library's functions that start-up and tracking run, placed first"
  echo "# by the linker. Written by tools/hot_functions.sh; do not edit."
  python3 tools/hot_functions.py "$library" "$work"/first.* "$work"/later.* "$work"/sample.*
} >cmake/hot-functions.txt
