#!/usr/bin/env bash
# The 32-bit machine's image build (scripts/check-32bit/build-image.sh) mounts /proc, /sys and
# /dev for the root's package scripts only in a mount namespace of its own: none is seen from
# here while it runs, none is left after it is killed, and a later build still makes the image.
# debootstrap and chroot are stand-ins (no mirror, no packages); the mounts are real, so this
# needs root (skipped otherwise).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then echo "skipped: needs root (mounts)"; exit 77; fi
for tool in unshare nsenter findmnt mke2fs setsid; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
[ -d "$work" ] || fail "no temporary folder"
mounts_here() { findmnt -rn -o TARGET | grep -F "$work/" || true; }
# Whatever a failing build left mounted here goes before the folder does.
cleanup() {
  [ -z "${pid:-}" ] || kill -KILL -- "-$pid" 2>/dev/null || true
  mounts_here | LC_ALL=C sort -r | while IFS= read -r m; do umount -l "$m" || true; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin"
cat >"$work/bin/debootstrap" <<'END'
#!/bin/sh
# debootstrap [options] suite root mirror: an empty system's folders and a kernel.
target=$(eval echo "\${$(($# - 1))}")
mkdir -p "$target/proc" "$target/sys" "$target/dev/pts" "$target/usr/sbin" "$target/etc/apt" \
  "$target/sbin" "$target/boot"
echo kernel >"$target/boot/vmlinuz-6.1.0"
echo initrd >"$target/boot/initrd.img-6.1.0"
END
# The package install waits, marked, until the test lets it go on (or kills it); killed, it
# leaves dpkg half done, and apt refuses until dpkg --configure -a has finished that.
cat >"$work/bin/chroot" <<'END'
#!/bin/sh
case " $* " in
  *" dpkg --configure -a "*) rm -f "$KOROBO_TEST_DIR/interrupted" ;;
  *" install "*)
    [ ! -e "$KOROBO_TEST_DIR/interrupted" ] || { echo "E: dpkg was interrupted" >&2; exit 100; }
    touch "$KOROBO_TEST_DIR/interrupted"
    echo $$ >"$KOROBO_TEST_DIR/installing"
    while [ ! -e "$KOROBO_TEST_DIR/go" ]; do sleep 0.1; done
    rm -f "$KOROBO_TEST_DIR/interrupted" ;;
esac
exit 0
END
chmod +x "$work/bin/"*
export KOROBO_TEST_DIR=$work
vm="$work/vm"

# Waits (at most a minute) for a condition, polling.
wait_for() {
  local i
  for ((i = 0; i < 600; i++)); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for: $1"
}

# 1. Killed while the root's packages install: the mounts are the build's alone, and go with it.
PATH="$work/bin:$PATH" setsid bash "$root/scripts/check-32bit/build-image.sh" "$vm" \
  >"$work/build1.log" 2>&1 &
pid=$!
wait_for '[ -s "$work/installing" ] || ! kill -0 $pid 2>/dev/null'
[ -s "$work/installing" ] || fail "the build ended before installing: $(cat "$work/build1.log")"
inside=$(cat "$work/installing")
seen=$(nsenter -t "$inside" -m findmnt -rn -o TARGET | grep -F "$vm/root/" || true)
grep -qx "$vm/root/dev" <<<"$seen" || fail "the build mounted no /dev for the packages: $seen"
[ -z "$(mounts_here)" ] || fail "the build's mounts are seen from here: $(mounts_here)"
kill -KILL -- "-$pid"
wait "$pid" 2>/dev/null || true
wait_for '! kill -0 '"$inside"' 2>/dev/null'
pid=
[ -z "$(mounts_here)" ] || fail "mounts outlived the killed build: $(mounts_here)"
[ -e /dev/null ] || fail "/dev/null is gone"

# 2. Built again after the kill, to the end (dpkg's half-done work finished first): the image,
# and still nothing mounted here.
rm -f "$work/installing"
touch "$work/go"
PATH="$work/bin:$PATH" bash "$root/scripts/check-32bit/build-image.sh" "$vm" \
  >"$work/build2.log" 2>&1 || fail "the build after a kill failed: $(cat "$work/build2.log")"
[ -s "$work/installing" ] || fail "the build after a kill did not install the packages"
[ -f "$vm/root.img" ] && [ -s "$vm/image.stamp" ] || fail "no image: $(cat "$work/build2.log")"
[ "$(cat "$vm/vmlinuz")" = kernel ] || fail "the kernel was not taken out"
[ -z "$(mounts_here)" ] || fail "mounts left after the build: $(mounts_here)"
echo "2 passed, 0 failed"
