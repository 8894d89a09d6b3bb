#!/usr/bin/env bash
# The Debian package made from this build tree (as make deb makes it): what it holds, the
# dependencies dpkg-shlibdeps found, lintian (an error fails; warnings are shown), and its menu
# entry and AppStream metainfo valid and naming each other and the icon.
#   package_test.sh <build dir>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <build dir>" >&2; exit 2; }
build=$(realpath -- "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh test"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$work/out/korobo_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/out")"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
# Found by dpkg-shlibdeps from the program, and the two it cannot see.
for dep in libqt6widgets6 libx11-6 libxtst6 libc6 qt6-qpa-plugins fonts-noto-cjk; do
  grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
[ "$(field Recommends)" = "wine, libfaketime" ] || fail "Recommends: $(field Recommends)"
description=$(field Description)
for named in wine32:i386 libfaketime:i386 korobo-setup "korobo-setup --remove-all"; do
  grep -q "$named" <<<"$description" || fail "the description does not name $named"
done

dpkg-deb -x "$deb" "$work/root"
for file in usr/lib/korobo/korobo usr/bin/korobo-setup usr/share/applications/org.korobo.Korobo.desktop \
  usr/share/metainfo/org.korobo.Korobo.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/org.korobo.Korobo.svg; do
  [ -f "$work/root/$file" ] || fail "the package lacks /$file"
done
[ -x "$work/root/usr/lib/korobo/korobo" ] || fail "korobo is not executable"

metainfo="$work/root/usr/share/metainfo/org.korobo.Korobo.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
desktop="$work/root/usr/share/applications/org.korobo.Korobo.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ "$launchable" = "$(basename "$desktop")" ] || fail "the metainfo launches $launchable"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$work/root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon"
grep -q "^Exec=korobo-setup$" "$desktop" || fail "the menu entry does not run korobo-setup"

# Removing the package leaves users' homes and host folders alone (Debian policy): no maintainer
# script reaches into a home; the way out is the packaged korobo-setup's --remove-all, which
# its manual page names.
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
  [ ! -f "$work/control/$script" ] || ! grep -Eq 'HOME|/home|\.local|korobo-setup' "$work/control/$script" ||
    fail "the package's $script reaches into users' homes"
done
cmp -s "$work/root/usr/bin/korobo-setup" "$(dirname "$0")/../../packaging/korobo-setup" ||
  fail "the package's korobo-setup is not packaging/korobo-setup"
zcat "$work/root/usr/share/man/man1/korobo-setup.1.gz" | grep -q 'remove\\-all' ||
  fail "the manual page does not name --remove-all"

# Lintian: errors fail, warnings are shown (a few are expected of a CPack package).
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian found errors"; }
echo "lintian: $(grep -c '^W:' "$work/lintian.log" || true) warnings"
cat "$work/lintian.log"
echo "1 passed, 0 failed"
