#!/usr/bin/env bash
# Builds, once, the disk of the emulated machine that make check-32bit boots: a Debian 12 root
# from Debian's packages with Debian's kernel, 64- and 32-bit Wine, both libfaketime, Xvfb,
# openbox and the libraries Korobo and its end-to-end tests load. The kernel and its initramfs
# are taken out, so that qemu boots them directly (no boot loader).
#   build-image.sh <vm folder>
# Leaves <vm folder>/{root.img,vmlinuz,initrd.img}; does nothing when they were made by this
# very script. Needs root (debootstrap, chroot, and owners kept in the image). Exits 3 when the
# image cannot be built here (no root, a tool or the Debian mirror missing).
set -euo pipefail

vm=$(realpath -m "$1")
mirror=${KOROBO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
here=$(cd "$(dirname "$0")" && pwd)
stamp=$(cat "$here/build-image.sh" "$here/guest-init" | sha256sum | cut -c1-16)

if [ -f "$vm/root.img" ] && [ "$(cat "$vm/image.stamp" 2>/dev/null)" = "$stamp" ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "check-32bit: building the machine's image needs root (debootstrap, chroot)" >&2
  exit 3
fi
for tool in debootstrap mke2fs chroot unshare; do
  command -v "$tool" >/dev/null || { echo "check-32bit: $tool is missing" >&2; exit 3; }
done
# The mounts for the package scripts go into a mount namespace of this script's own: they end
# with it however it ends (a kill included), and none is ever seen from this machine's own, so
# that removing the root later can never reach into a live /dev. unshare and env exec, so the
# script goes on under its own process id, which marks it as already inside.
if [ "${KOROBO_IMAGE_OWN_MOUNTS:-}" != "$$" ]; then
  unshare --mount --propagation private true 2>/dev/null ||
    { echo "check-32bit: cannot make a mount namespace of its own (unshare --mount)" >&2; exit 3; }
  exec unshare --mount --propagation private env KOROBO_IMAGE_OWN_MOUNTS=$$ bash "$0" "$@"
fi

base_packages=linux-image-amd64,initramfs-tools,kmod,procps,util-linux,ca-certificates
# What runs in the machine: Wine of both kinds (the 32-bit host runs on wine32), the clock
# library of both kinds, the display, the Japanese locale the host runs in, and Korobo's and its
# tests' own libraries.
packages=(
  wine wine64 wine32:i386 locales
  libfaketime libfaketime:i386
  xvfb xauth openbox x11-xkb-utils x11-utils xkb-data
  fonts-noto-cjk
  libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libqt6test6 libqt6opengl6 qt6-qpa-plugins
  libx11-6 libxtst6 libxext6 libgl1 libegl1
  dbus-daemon dbus-bin
)

root="$vm/root"
mkdir -p "$vm"
started=$(date +%s)

# Mounts for the package scripts in the root, gone again before the image is made of it.
unmount_root() {
  for m in dev/pts dev proc sys; do
    if mountpoint -q "$root/$m"; then umount -l "$root/$m"; fi
  done
}
trap unmount_root EXIT

if [ ! -f "$root/.korobo-base" ] || [ "$(cat "$root/.korobo-base")" != "$base_packages" ]; then
  # Never across into another file system, whatever is mounted in there.
  rm -rf --one-file-system "$root"
  echo "check-32bit: debootstrap bookworm into $root"
  debootstrap --variant=minbase --include="$base_packages" bookworm "$root" "$mirror" \
    >"$vm/debootstrap.log" 2>&1 || {
    tail -20 "$vm/debootstrap.log" >&2
    # Most often the mirror cannot be reached: nothing of the project's to mend.
    if grep -q "Failed getting release file\|Couldn't download\|Temporary failure resolving" \
      "$vm/debootstrap.log"; then exit 3; fi
    exit 1
  }
  echo "$base_packages" >"$root/.korobo-base"
fi

wanted="${packages[*]}"
if [ "$(cat "$root/.korobo-packages" 2>/dev/null)" != "$wanted" ]; then
  echo "check-32bit: installing ${packages[*]} into the root"
  mount -t proc proc "$root/proc"
  mount -t sysfs sys "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  # No service of the root's is started here.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
  echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"
  chroot "$root" dpkg --add-architecture i386
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # A build killed while the packages were installing left dpkg half done: finish that first.
  chroot "$root" env DEBIAN_FRONTEND=noninteractive dpkg --configure -a >"$vm/packages.log" 2>&1 ||
    { tail -30 "$vm/packages.log" >&2; exit 1; }
  chroot "$root" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends --no-remove "${packages[@]}" >>"$vm/packages.log" 2>&1 ||
    { tail -30 "$vm/packages.log" >&2; exit 1; }
  chroot "$root" apt-get clean
  rm -f "$root/usr/sbin/policy-rc.d"
  unmount_root
  echo "$wanted" >"$root/.korobo-packages"
fi

# Korobo starts the host in ja_JP.UTF-8 and refuses to where it is not generated.
if ! chroot "$root" locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  echo 'ja_JP.UTF-8 UTF-8' >>"$root/etc/locale.gen"
  chroot "$root" locale-gen >"$vm/locale-gen.log" 2>&1 || { cat "$vm/locale-gen.log" >&2; exit 1; }
fi

# The ordinary user the checks run as, and the machine's own start.
chroot "$root" id korobo >/dev/null 2>&1 || chroot "$root" useradd -m -u 1000 -s /bin/bash korobo
install -m 755 "$here/guest-init" "$root/sbin/korobo-check-init"
echo korobo32 >"$root/etc/hostname"

kernel=$(ls "$root"/boot/vmlinuz-* | sort -V | tail -1)
initrd=$(ls "$root"/boot/initrd.img-* | sort -V | tail -1)
cp "$kernel" "$vm/vmlinuz"
cp "$initrd" "$vm/initrd.img"

unmount_root
size_mb=$(($(du -sm "$root" | cut -f1) * 12 / 10 + 1024))
rm -f "$vm/root.img"
mke2fs -q -t ext4 -L korobo32 -d "$root" "$vm/root.img" "${size_mb}M"
echo "$stamp" >"$vm/image.stamp"
echo "check-32bit: image built in $(($(date +%s) - started)) s ($size_mb MiB)"
