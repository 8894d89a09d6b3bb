#!/usr/bin/env bash
# make check-package: the Debian package as a user gets it. In a fresh Debian 12 root of its own
# (debootstrap, cached), apt installs the package alone (no recommended package, so that its own
# dependencies are shown to be enough); an ordinary user runs korobo-setup on a stand-in host
# folder (the demo's, with the stand-in host) and starts Korobo by its menu entry with gio launch
# under Xvfb; the check waits for Korobo's window and the host window Korobo started from that
# folder, then runs korobo-setup --remove; set up again, the package is removed (the entry must
# hide), installed again, and korobo-setup --remove-all must take everything away. Everything runs in a mount and process namespace of its own,
# so that no mount and no process outlives the check.
#   check-package.sh <deb build dir> <cache dir>
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <deb build dir> <cache dir>" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check-package: needs root (debootstrap, chroot)" >&2; exit 2; }
debbuild=$(realpath -- "$1")
cache=$(realpath -m -- "$2")
here=$(cd "$(dirname "$0")" && pwd)
mirror=${KOROBO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
started=$(date +%s)
say() { echo "check-package: $*"; }

mapfile -t debs < <(ls "$debbuild"/korobo_*_amd64.deb 2>/dev/null)
[ ${#debs[@]} -eq 1 ] || { say "want one package in $debbuild, found ${#debs[@]}" >&2; exit 2; }
deb=${debs[0]}
model="$debbuild/demo/host"
[ -x "$model/Mimitto20.EXE" ] || { say "$model has no stand-in host; build demo_folder" >&2; exit 2; }

# The cached root: Debian's minimal system and the display the check needs, nothing of Korobo's.
base_packages=xvfb,x11-utils
base="$cache/base"
mkdir -p "$cache"
if [ "$(cat "$base/.korobo-base" 2>/dev/null)" != "$base_packages" ]; then
  rm -rf "$base" "$base.tmp"
  say "debootstrap bookworm into $base (once)"
  debootstrap --variant=minbase --include="$base_packages" bookworm "$base.tmp" "$mirror" \
    >"$cache/debootstrap.log" 2>&1 || { tail -20 "$cache/debootstrap.log" >&2; exit 1; }
  echo "$base_packages" >"$base.tmp/.korobo-base"
  mv "$base.tmp" "$base"
  say "debootstrap took $(($(date +%s) - started)) s"
fi

# A fresh copy of it for this run; downloaded packages are kept between runs.
run="$cache/run"
rm -rf "$run"
cp -a "$base" "$run"
mkdir -p "$cache/archives/partial" "$run/tmp/host-model"
cp "$deb" "$run/tmp/"
find "$model" -mindepth 1 -maxdepth 1 ! -name korobo -exec cp -r {} "$run/tmp/host-model/" \;
cp "$here/check-package-inside.sh" "$run/tmp/"
cp /etc/resolv.conf "$run/etc/resolv.conf"
echo "deb $mirror bookworm main" >"$run/etc/apt/sources.list"

set +e
unshare --mount --pid --fork --propagation private bash -euo pipefail -c '
  run=$1 cache=$2
  mount -t proc proc "$run/proc"
  mount --bind /dev "$run/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$run/dev/shm"
  mount --bind /dev/pts "$run/dev/pts"
  mount --bind "$cache/archives" "$run/var/cache/apt/archives"
  chroot "$run" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    bash /tmp/check-package-inside.sh "/tmp/$(basename "$3")"
' check "$run" "$cache" "$deb"
result=$?
set -e
rm -rf "$run"
say "$( [ $result -eq 0 ] && echo passed || echo FAILED) in $(($(date +%s) - started)) s"
exit $result
