#!/usr/bin/env bash
# make check-32bit: the end-to-end tests under Wine against the 32-bit stand-in host, in an
# emulated x86-64 machine (these machines' kernel refuses 32-bit programs; the emulated one
# runs Debian's own kernel, which does not). Builds the machine's image once (cached outside
# any build tree, in KOROBO_VM_CACHE, so that a fresh clone finds it), boots it with qemu,
# prints each case's result and time, and exits non-zero when any case fails or did not run.
#   check-32bit.sh <build folder> [--as-test]
# --as-test (make test): where the machine cannot be had here (no qemu, no 32-bit stand-in, no
# root to build the image, no Debian mirror), it says why and exits 77, which CTest counts as a
# skip; make check-32bit fails instead.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
as_test=
if [ "${2:-}" = --as-test ]; then as_test=1; fi
vm=${KOROBO_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korobo/vm-32bit}
cpus=${KOROBO_VM_CPUS:-2}
memory=${KOROBO_VM_MEMORY:-4096}
# Minutes the machine may take from its start to its end.
limit=${KOROBO_VM_MINUTES:-50}

# The cases: Korobo starts the host, a remote command, mail to a friend on a us and on a jp106
# keyboard, mail and the remote buttons with the desktop in German (the host still in Japanese),
# the call-back with the host's own clock, the snack editor's restart, a picture of
# the host's window.
cases=(
  'Host/KoroboOnEachHost.TheFirstCommandRightAfterTheStartWaitsForTheHostsWindow/*'
  'Host/KoroboOnEachHost.RemoteButtonsTypeTheHostsShortcuts/*'
  'Host/KoroboOnTheUsersKeyboard.ExactOnAUsKeyboardWithCapsLockOn/*'
  'Host/KoroboOnTheUsersKeyboard.ExactOnAJapaneseKeyboard/*'
  'Host/KoroboInTheDesktopsLocale.MailAndRemoteButtonsAreExactAndTheHostIsInJapanese/de_DE_UTF_8'
  'Host/CallBackOnEachHost.KeysReachTheHostWhileOnlyItsClockReadsTwoDaysAhead/*'
  'Host/KoroboOnEachHost.LeavingTheSnackEditorRestartsAHostThatTakesItsTimeToClose/*'
  'Host/KoroboOnEachHost.PictureOfTheHostIsAsLargeAsItsFrame/*'
)
if [ -n "${KOROBO_CHECK_CASES:-}" ]; then IFS=: read -r -a cases <<<"$KOROBO_CHECK_CASES"; fi

korobo="$build/src/shell/korobo"
tests="$build/tests/e2e/windows/korobo_wine_e2e_test"
host32="$build/hostsim/win32/i686/Mimitto20.EXE"
# Cannot be run here: a skip under make test, a failure of make check-32bit.
cannot() {
  echo "check-32bit: $*" >&2
  if [ -n "$as_test" ]; then echo "check-32bit: skipped: $*"; exit 77; fi
  exit 2
}
for f in "$korobo" "$tests"; do
  [ -f "$f" ] || { echo "check-32bit: $f is not built" >&2; exit 2; }
done
[ -f "$host32" ] || cannot "the 32-bit stand-in host is not built (i686-w64-mingw32-g++ missing)"
command -v qemu-system-x86_64 >/dev/null ||
  cannot "qemu-system-x86_64 is missing (Debian package qemu-system-x86)"

t0=$(date +%s)
mkdir -p "$vm"
# One image build at a time, and no boot of a half-built one.
status=0
flock "$vm/.lock" bash "$here/build-image.sh" "$vm" || status=$?
if [ "$status" = 3 ]; then cannot "the machine's image cannot be built here (see above)"; fi
[ "$status" = 0 ] || exit "$status"
t1=$(date +%s)

# The second disk: the programs under test and the checks, made afresh for every run, in the
# build tree (the image is shared, the run is not).
run="$build/check-32bit-run"
rm -rf "$run"
mkdir -p "$run/check/bin" "$run/check/host32"
cp "$korobo" "$tests" "$run/check/bin/"
cp "$host32" "$run/check/host32/"
cp "$here/guest-checks.sh" "$run/check/"
printf '%s\n' "${cases[@]}" >"$run/check/cases"
# A script of one's own run in the machine instead of the cases, for a look at what they find
# (KOROBO_CHECK_PROBE=scripts/check-32bit/probe-clock.sh, say).
# Files it needs go along in probe-files/ (KOROBO_CHECK_PROBE_FILES, separated by colons).
if [ -n "${KOROBO_CHECK_PROBE:-}" ]; then
  cp "$KOROBO_CHECK_PROBE" "$run/check/probe.sh"
  mkdir -p "$run/check/probe-files"
  IFS=: read -r -a probe_files <<<"${KOROBO_CHECK_PROBE_FILES:-}"
  for f in "${probe_files[@]}"; do cp "$f" "$run/check/probe-files/"; done
fi
size_mb=$(($(du -sm "$run/check" | cut -f1) + 64))
mke2fs -q -t ext4 -d "$run/check" "$run/check.img" "${size_mb}M" >/dev/null

serial="$run/serial.log"
qemu_pid=
end_machine() {
  if [ -n "$qemu_pid" ] && kill -0 "$qemu_pid" 2>/dev/null; then
    kill "$qemu_pid" 2>/dev/null || true
    wait "$qemu_pid" 2>/dev/null || true
  fi
}
trap end_machine EXIT INT TERM

accel=tcg,thread=multi
if [ -w /dev/kvm ]; then accel=kvm; fi
echo "check-32bit: booting the machine ($cpus processors, $memory MiB, $accel); its console: $serial"
# snapshot=on: the cached image is never written; -no-reboot: a panic ends the machine. No SMAP:
# qemu 7.2's emulation checks an iret to user mode as a kernel access to the user's stack, and
# the kernel then kills the Wine programs, which return to user mode so (Oops 0001).
qemu-system-x86_64 -accel "$accel" -cpu max,-smap -smp "$cpus" -m "$memory" \
  -kernel "$vm/vmlinuz" -initrd "$vm/initrd.img" \
  -append "root=/dev/vda rw console=ttyS0 panic=1 quiet init=/sbin/korobo-check-init" \
  -drive "file=$vm/root.img,format=raw,if=virtio,snapshot=on" \
  -drive "file=$run/check.img,format=raw,if=virtio,readonly=on" \
  -nic none -display none -monitor none -serial "file:$serial" -no-reboot &
qemu_pid=$!

# The console as it comes; the machine ends by itself.
tail -n +1 -F --pid="$qemu_pid" "$serial" 2>/dev/null &
tail_pid=$!
deadline=$(($(date +%s) + limit * 60))
while kill -0 "$qemu_pid" 2>/dev/null; do
  if [ "$(date +%s)" -gt "$deadline" ]; then
    echo "check-32bit: the machine did not end within $limit minutes" >&2
    end_machine
    break
  fi
  sleep 2
done
wait "$qemu_pid" 2>/dev/null || true
qemu_pid=
wait "$tail_pid" 2>/dev/null || true
t2=$(date +%s)

# Each case's result and time, from GoogleTest's own lines.
echo
echo "check-32bit: results (32-bit stand-in host under 32-bit Wine)"
seconds() { awk -v ms="$1" 'BEGIN { printf "%.1f", ms / 1000 }'; }
failed=0
for c in "${cases[@]}"; do
  pattern=${c//./\\.}
  pattern=${pattern//\*/.*}
  line=$(tr -d '\r' <"$serial" | grep -E "^\[ *(OK|FAILED|SKIPPED) *\] $pattern([ ,]|$)" | head -1 || true)
  if [[ $line =~ ^\[\ *OK\ *\]\ ([^ ,]+).*\(([0-9]+)\ ms\)$ ]]; then
    printf '  PASS  %-100s %7.1f s\n' "${BASH_REMATCH[1]}" "$(seconds "${BASH_REMATCH[2]}")"
  elif [[ $line =~ ^\[\ *(FAILED|SKIPPED)\ *\]\ ([^ ,]+)(.*\(([0-9]+)\ ms\))?$ ]]; then
    printf '  %-5s %-100s %7.1f s\n' "${BASH_REMATCH[1]:0:4}" "${BASH_REMATCH[2]}" \
      "$(seconds "${BASH_REMATCH[4]:-0}")"
    failed=1
  else
    printf '  NOT RUN %s\n' "$c"
    failed=1
  fi
done
exit_line=$(tr -d '\r' <"$serial" | grep -E '^korobo-check: exit [0-9]+' | tail -1 || true)
guest_status=${exit_line##* }
if [ -z "$exit_line" ] || [ "$guest_status" != 0 ]; then
  echo "check-32bit: the machine's checks ended with ${guest_status:-no status} (see $serial)"
  failed=1
fi
echo "check-32bit: image $((t1 - t0)) s, machine (boot, Wine prefix, cases) $((t2 - t1)) s"
exit "$failed"
