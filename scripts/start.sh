#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vimo-vimo on the user's display;
# without one it starts a virtual X server so the program still runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
# Only what the program needs: no tests, no benchmarks.
bash scripts/build-quietly.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMO_TESTS=OFF \
  -DVIMO_BENCHMARKS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Vimo-vimo in a virtual X server (Xvfb)."
  exec bash scripts/with-test-desktop.sh build/bundle/vimo-vimo "$@"
fi
exec build/bundle/vimo-vimo "$@"
