#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...]: configures once, then builds.
# VIMO_SOURCE names another project than the whole tree (a folder in it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "${VIMO_SOURCE:-$root}" -B "$dir" -G Ninja "$@" >/dev/null
ninja -C "$dir"
