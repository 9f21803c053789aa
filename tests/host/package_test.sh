#!/usr/bin/env bash
# Builds the Debian package from this build tree, unpacks it into a temporary
# root and checks what it installs, then starts the unpacked program in the
# test's X server until its window shows: the package works without the
# build tree.
set -euo pipefail
build=$1
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/package/vimo-vimo_*_*.deb)
dpkg-deb -f "$deb" Depends | grep -q 'libgtk-3-0' || fail "dependencies were not computed"
dpkg-deb -f "$deb" Recommends | grep -q 'fonts-noto-color-emoji' || fail "no emoji font recommended"

# The libraries are the program's own, below the multiarch folder where
# ldconfig does not look: no maintainer script is needed to call it.
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
  [ ! -e "$work/control/$script" ] || fail "the package has a $script: $(cat "$work/control/$script")"
done

dpkg-deb -x "$deb" "$work/root"
expected="usr/bin/vimo-vimo
usr/lib/x86_64-linux-gnu/vimo-vimo/libvimo_app.so
usr/lib/x86_64-linux-gnu/vimo-vimo/libvimo_dates.so
usr/lib/x86_64-linux-gnu/vimo-vimo/libvimo_engine.so
usr/lib/x86_64-linux-gnu/vimo-vimo/libvimo_sound.so
usr/share/applications/app.vimovimo.VimoVimo.desktop
usr/share/dbus-1/interfaces/app.vimovimo.VimoVimo.Tracking.xml
usr/share/doc/vimo-vimo/changelog.gz
usr/share/doc/vimo-vimo/copyright
usr/share/icons/hicolor/128x128/apps/app.vimovimo.VimoVimo.png
usr/share/icons/hicolor/16x16/apps/app.vimovimo.VimoVimo.png
usr/share/icons/hicolor/22x22/apps/app.vimovimo.VimoVimo.png
usr/share/icons/hicolor/24x24/apps/app.vimovimo.VimoVimo.png
usr/share/icons/hicolor/256x256/apps/app.vimovimo.VimoVimo.png
usr/share/icons/hicolor/32x32/apps/app.vimovimo.VimoVimo.png
usr/share/icons/hicolor/48x48/apps/app.vimovimo.VimoVimo.png
usr/share/icons/hicolor/64x64/apps/app.vimovimo.VimoVimo.png
usr/share/icons/hicolor/scalable/apps/app.vimovimo.VimoVimo.svg
usr/share/man/man1/vimo-vimo.1.gz
usr/share/metainfo/app.vimovimo.VimoVimo.metainfo.xml
usr/share/vimo-vimo/assets/logo/logo.png
usr/share/vimo-vimo/assets/logo/tray-paused.png
usr/share/vimo-vimo/assets/logo/tray-running.png
usr/share/vimo-vimo/assets/logo/tray-stopped.png
usr/share/vimo-vimo/assets/sound/notification-sound.mp3
usr/share/vimo-vimo/locale/fr/LC_MESSAGES/vimo-vimo.mo"
actual=$(cd "$work/root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$(LC_ALL=C sort <<<"$expected")" ] || {
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual") || true
  fail "the package installs other files"
}
if grep -rl "$build" "$work/root" >/dev/null 2>&1; then fail "a build path is compiled in"; fi

program=$work/root/usr/bin/vimo-vimo
[ "$("$program" --version)" = "vimo-vimo $(dpkg-deb -f "$deb" Version)" ] || fail "--version"

export HOME=$work/home XDG_DATA_HOME=$work/home/data NO_AT_BRIDGE=1
"$program" 2>"$work/stderr" &
pid=$!
for _ in $(seq 1 400); do
  # This program's own window: the X server may still hold another test's.
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Vimo-vimo$' 2>/dev/null | head -1 || true)
  if [ -n "$window" ] && [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = "440x720" ]; then
    # Read whole first: grep -q stops reading at the first match, and under
    # pipefail xprop's broken pipe on the rest of the icon failed the check.
    icon=$(xprop -id "$window" _NET_WM_ICON)
    if ! grep -q 'Icon (' <<<"$icon"; then
      xprop -id "$window" | grep -v '^\s' | head -20
      cat "$work/stderr"
      fail "the window has no icon"
    fi
    echo "package: ok ($(basename "$deb"))"
    exit 0
  fi
  sleep 0.1
done
cat "$work/stderr"
fail "the unpacked program showed no window"
