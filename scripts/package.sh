#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no benchmarks)
# and makes its Debian package; prints the package's path on the last line.
# The build is the one scripts/start.sh makes: what it built is reused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build-quietly.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMO_TESTS=OFF \
  -DVIMO_BENCHMARKS=OFF
echo "Making the package…"
(cd build && cpack -G DEB -B "$root/build-package" >/dev/null)
ls "$root"/build-package/vimo-vimo_*.deb
