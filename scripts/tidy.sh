#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: bugprone-*, the coroutine checks, performance-*)
# over the program's and the tests' sources, using the compile commands of the
# test build (bash scripts/test.sh makes it). Not part of the test command: on
# two cores it takes longer than the whole suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v run-clang-tidy >/dev/null || { echo "needs clang-tidy: apt-get install clang-tidy"; exit 1; }
build=${VIMO_BUILD_DIR:-build}
[ -f "$build/compile_commands.json" ] || bash scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run-clang-tidy -p "$build" -quiet -j "$(nproc)" '(app|host|engine|modules|tests)/.*\.cc$' 2>/dev/null |
  grep -E 'warning:|error:' | sort -u | tee "$build/tidy.log" || true
bugs=$(grep -c '\[bugprone-' "$build/tidy.log" || true)
echo "clang-tidy: $bugs bugprone findings"
[ "$bugs" -eq 0 ]
