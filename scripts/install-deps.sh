#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need;
# touches apt only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build ccache clang clang-format libclang-rt-14-dev pkg-config
  libgtkmm-3.0-dev libsqlite3-dev libsqlitecpp-dev nlohmann-json3-dev libicu-dev
  libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libkeybinder-3.0-dev libdbusmenu-glib-dev libxcb1-dev libxcb-screensaver0-dev libxcb-sync-dev libx11-dev
  libwayland-dev wayland-protocols plasma-wayland-protocols
  libgtest-dev libgmock-dev libbenchmark-dev
  gettext dpkg-dev desktop-file-utils appstream lintian
  xvfb x11-utils xdotool openbox wmctrl dbus dbus-x11 python3-dbusmock at-spi2-core python3-pyatspi gir1.2-gtk-3.0
  sway wtype wayland-utils
)
# Extra packages a caller needs besides these (the test command's).
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
