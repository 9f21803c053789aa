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

bus() {  # bus <kind>: starts a private bus of that kind, prints its address
  dbus-daemon --"$1" --nofork --print-address=4 4>"$tmp/$1.addr" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do [ -s "$tmp/$1.addr" ] && break; sleep 0.05; done
  head -1 "$tmp/$1.addr"
}
cat >"$tmp/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir=$tmp</listen>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_type="method_call"/>
    <allow send_type="signal"/><allow receive_type="signal"/>
  </policy>
</busconfig>
CONF
session_address=$(bus session)
dbus-daemon --config-file="$tmp/system.conf" --nofork --print-address=4 4>"$tmp/system.addr" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$tmp/system.addr" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS=$session_address
export DBUS_SYSTEM_BUS_ADDRESS=$(head -1 "$tmp/system.addr")
export NO_AT_BRIDGE=1
export GSETTINGS_BACKEND=memory

"$@"
