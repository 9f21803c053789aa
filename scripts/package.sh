#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no benchmarks)
# and makes its Debian package; prints the package's path on the last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMO_TESTS=OFF \
  -DVIMO_BENCHMARKS=OFF >/dev/null
(cd build-package && cpack -G DEB >/dev/null)
ls "$root"/build-package/vimo-vimo_*.deb
