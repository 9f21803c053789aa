#!/usr/bin/env bash
# build-quietly.sh <build-dir> [cmake options...]: builds as build.sh does, but
# says what is happening and how far it is instead of printing every compiler
# line; the whole output goes to <build-dir>.log, whose end is shown on failure.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
log=$dir.log
if [ -f "$dir/build.ninja" ]; then
  echo "Building Vimo-vimo (only what changed: seconds)…"
else
  echo "Building Vimo-vimo for the first time: about 5 minutes on two cores, seconds after that."
fi
bash "$root/scripts/build.sh" "$@" 2>&1 | tee "$log" |
  awk -F'[][/]' '/^\[[0-9]+\/[0-9]+\]/ {
    done = $2; total = $3; percent = int(100 * done / total)
    if (percent >= shown + 10 || done == total) { printf "  %3d%%  (%d of %d steps)\n", percent, done, total; shown = percent }
    fflush()
  }'
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
  tail -40 "$log"
  echo "The build failed; its whole output is in $log."
  exit "$status"
fi
echo "Built."
