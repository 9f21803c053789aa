#!/usr/bin/env bash
# The files that present the program to the desktop pass the ecosystem's own
# validators: the launcher entry, the AppStream metainfo, the manual page, and
# the icon theme's sizes.
set -euo pipefail
root=$1
app_id=app.vimovimo.VimoVimo
fail() { echo "FAIL: $*"; exit 1; }

desktop-file-validate "$root/data/$app_id.desktop"
grep -qx "Icon=$app_id" "$root/data/$app_id.desktop" || fail "the launcher names no themed icon"
grep -qx "StartupWMClass=$app_id" "$root/data/$app_id.desktop" || fail "StartupWMClass is not the id"

appstreamcli validate --no-net "$root/data/$app_id.metainfo.xml"
# Each screenshot the metainfo shows is one of the README's.
for image in $(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$root/data/$app_id.metainfo.xml"); do
  [ -f "$root/docs/screenshots/$image" ] || fail "metainfo screenshot $image is not in docs/screenshots"
  grep -q "docs/screenshots/$image" "$root/README.md" || fail "$image is not in the README"
done

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/data/vimo-vimo.1" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "the manual page: $warnings"

# Icons at every size of the theme, each PNG as large as its folder says.
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/assets/icons/hicolor/${size}x${size}/apps/$app_id.png
  [ -f "$icon" ] || fail "no ${size} px icon"
  width=$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$width" -eq "$size" ] || fail "the ${size} px icon is $width px wide"
done
grep -q '<svg' "$root/assets/icons/hicolor/scalable/apps/$app_id.svg" || fail "no scalable icon"
echo "desktop files: ok"
