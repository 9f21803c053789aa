#!/usr/bin/env bash
# Builds and runs every benchmark, the desktop ones inside a private X server
# and D-Bus, and prints their figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMO_TESTS=ON -DVIMO_BENCHMARKS=ON >/dev/null
for bench in build/bench/*_bench; do
  echo "== $(basename "$bench")"
  bash scripts/with-test-desktop.sh "$bench" 2>&1 | grep -vE '^(\*\*\*WARNING|Run on|CPU Caches|  L[123]|Load Average)'
done
