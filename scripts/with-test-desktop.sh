#!/usr/bin/env bash
# Runs a command inside a private desktop: its own Xvfb and its own session and
# system D-Bus daemons, all stopped afterwards. Nothing of the real desktop leaks in.
set -euo pipefail

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# -noreset: otherwise the server resets when its last client goes, and the idle
# counter with it.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -noreset -screen 0 1600x1000x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$tmp/display")"

# The buses activate only the tests' own services, never what the machine has
# installed (a notification daemon would answer a test that expects none).
bus_config=$(cd "$(dirname "$0")/.." && pwd)/tests/support/dbus/test-bus.conf
start_bus() {  # start_bus <name>: a private bus daemon; its address lands in $tmp/<name>.addr
  dbus-daemon --config-file="$bus_config" --nofork --print-address=4 4>"$tmp/$1.addr" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do [ -s "$tmp/$1.addr" ] && break; sleep 0.05; done
}
# The "system" bus is a second daemon of the permissive session kind: clients
# only see an address, and the test services need to own system names on it.
start_bus session
start_bus system
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$tmp/session.addr")
DBUS_SYSTEM_BUS_ADDRESS=$(head -1 "$tmp/system.addr")
export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
export NO_AT_BRIDGE=1
export GSETTINGS_BACKEND=memory

"$@"
