#!/usr/bin/env bash
# Rewrites app/startup_order.txt: the app library's functions that run when the
# program starts on an existing database, starts tracking and tracks for 40 s.
# The linker places them first and together, so a day of tracking keeps about
# a third of the library's code resident instead of all of it (its other
# functions only load when a screen that needs them opens).
#
# Run inside the test desktop: bash scripts/with-test-desktop.sh bash tools/make_startup_order.sh
# Needs valgrind. Rerun after large changes to start-up or the tick; a stale
# list only costs memory, never correctness.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VIMO_PROFILE_BUILD:-/tmp/vimo-build-order}
cd "$root"

# DWARF 4, which valgrind 3.19 reads; the same optimisation as the release build.
bash scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-gdwarf-4 \
  -DVIMO_BENCHMARKS=OFF >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_DATA_HOME=$work/data NO_AT_BRIDGE=1

# A first run creates the database, so the profile sees an everyday start.
"$build/bundle/vimo-vimo" 2>/dev/null & pid=$!
sleep 5; kill "$pid"; wait "$pid" 2>/dev/null || true

valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/profile" \
  "$build/bundle/vimo-vimo" 2>"$work/valgrind.log" & pid=$!
window=""
for _ in $(seq 1 120); do
  window=$(xdotool search --onlyvisible --name '^Vimo-vimo$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "the window never appeared" >&2; kill "$pid"; exit 1; }
sleep 15
xdotool mousemove --window "$window" 220 396 click 1  # Start tracking
sleep 40
callgrind_control -d "$pid" >/dev/null
kill -TERM "$pid"; wait "$pid" 2>/dev/null || true

python3 - "$work"/profile* > app/startup_order.txt <<'PY'
import re, sys
# callgrind names each object file and function once, then refers to it by number.
hot = set()
for path in sys.argv[1:]:
    objects, functions, current = {}, {}, None
    for line in open(path, errors="replace"):
        match = re.match(r"(c?ob|c?fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if not match:
            continue
        kind, number, name = match.groups()
        table = objects if kind.endswith("ob") else functions
        if name:
            table[number] = name
        if kind == "ob":
            current = objects.get(number)
        elif kind == "fn" and current and current.endswith("/libvimo_app.so"):
            hot.add(functions.get(number))
hot.discard(None)
print("# Functions of libvimo_app.so that run at start-up and while tracking, placed")
print("# first by the linker. Written by tools/make_startup_order.sh.")
for name in sorted(hot):
    if not name.startswith("0x"):
        print(name)
PY
echo "$(grep -vc '^#' app/startup_order.txt) functions written to app/startup_order.txt"
