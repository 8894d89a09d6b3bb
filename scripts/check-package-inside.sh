#!/usr/bin/env bash
# Runs inside the fresh root of make check-package, as root: installs the package with apt,
# then as an ordinary user sets it beside the stand-in host folder in /tmp/host-model, starts it
# by its menu entry under Xvfb, waits for its window and the host's, and removes it again.
#   check-package-inside.sh <package file>
set -euo pipefail
deb=$1
say() { echo "check-package: $*"; }
fail() { echo "check-package: FAIL: $*" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
# No service of the root's is started.
printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d && chmod 755 /usr/sbin/policy-rc.d

t0=$(date +%s)
apt-get update -qq >/tmp/apt.log 2>&1 || { cat /tmp/apt.log >&2; fail "apt-get update"; }
apt-get install -y -qq --no-install-recommends --no-remove "$deb" >>/tmp/apt.log 2>&1 ||
  { tail -30 /tmp/apt.log >&2; fail "apt-get install $deb"; }
dpkg-query -W -f='${Status} ${Version}\n' korobo | grep -q '^install ok installed' ||
  fail "korobo is not installed"
say "apt-get install of $(basename "$deb") with its dependencies took $(($(date +%s) - t0)) s"
for tool in wine fcitx5 ibus-daemon openbox; do
  ! command -v "$tool" >/dev/null || fail "the package brought $tool"
done
# The stand-in host is a Qt program that also uses Qt's network module; Korobo does not. gio
# starts the menu entry as GLib-based desktops do.
apt-get install -y -qq --no-install-recommends --no-remove libqt6network6 libglib2.0-bin >>/tmp/apt.log 2>&1 ||
  fail "the stand-in host's library, or gio"

useradd -m -s /bin/bash user
home=/home/user host=/home/user/Mimitto2001
cp -r /tmp/host-model "$host" && chown -R user:user "$host"
as_user() {
  setpriv --reuid=user --regid=user --init-groups env -i PATH=/usr/bin:/bin HOME=$home \
    LANG=C.UTF-8 XDG_RUNTIME_DIR=/tmp/runtime-user ${DISPLAY:+DISPLAY=$DISPLAY} "$@"
}
install -d -m 700 -o user -g user /tmp/runtime-user

as_user korobo-setup "$host"
[ "$(readlink "$host/korobo")" = /usr/lib/korobo/korobo ] || fail "no link to the package's korobo"
entry=$(ls $home/.local/share/applications/korobo-*.desktop) || fail "no menu entry"
# This folder's name needs no escaping.
grep -qxF "Exec=env -C \"$host\" ./korobo" "$entry" && grep -qxF "Path=$host" "$entry" &&
  grep -qxF "TryExec=$host/korobo" "$entry" || fail "menu entry: $(cat "$entry")"

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # The host Korobo started runs detached: every process of the user goes.
  local uid p
  uid=$(id -u user)
  for p in /proc/[0-9]*; do
    [ "$(stat -c %u "$p" 2>/dev/null)" != "$uid" ] || kill -KILL "${p#/proc/}" 2>/dev/null || true
  done
}
trap cleanup EXIT
exec 3>/tmp/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s /tmp/display ] && break; sleep 0.1; done
[ -s /tmp/display ] || fail "Xvfb did not start: $(cat /tmp/xvfb.log)"
export DISPLAY=":$(head -n1 /tmp/display)"

t0=$(date +%s%N)
as_user gio launch "$entry" >/tmp/korobo.log 2>&1 || { cat /tmp/korobo.log >&2; fail "gio launch"; }
shown() { xwininfo -root -tree 2>/dev/null | grep -q "\"$1\""; }
for _ in $(seq 600); do shown "Korobo Ver1.1" && shown Mimitto2001 && break; sleep 0.1; done
shown "Korobo Ver1.1" || { cat /tmp/korobo.log >&2; fail "Korobo's window did not show"; }
shown Mimitto2001 || fail "the host Korobo starts from its folder did not show"
say "Korobo's window and the host's showed $((($(date +%s%N) - t0) / 1000000)) ms after the start"
[ -f "$host/TOMOMEMO.INI" ] || fail "Korobo did not take $host as its program folder"
[ -f "$host/おともだち帳.original" ] || fail "Korobo made no backup in $host"

cleanup
as_user korobo-setup --remove "$host" >/dev/null
[ ! -e "$host/korobo" ] && [ ! -e "$entry" ] || fail "korobo-setup --remove left something"
say "set up, started from its menu entry with gio launch, removed: passed"

# The package removed without korobo-setup --remove-all first: the link dangles and the menu
# entry hides itself; installed again, --remove-all takes both away and leaves the home as the
# set-up found it.
before=$(cd "$home" && find . | LC_ALL=C sort)
as_user korobo-setup "$host" >/dev/null
apt-get remove -y -qq korobo >>/tmp/apt.log 2>&1 || fail "apt-get remove korobo"
[ -L "$host/korobo" ] && [ ! -e "$host/korobo" ] && [ -f "$entry" ] ||
  fail "after apt-get remove: $(ls -l "$host/korobo" "$entry" 2>&1)"
! as_user gio launch "$entry" >/dev/null 2>&1 || fail "the menu entry still starts after apt-get remove"
apt-get install -y -qq --no-install-recommends --no-remove "$deb" >>/tmp/apt.log 2>&1 || fail "apt-get install again"
as_user korobo-setup --remove-all >/dev/null || fail "korobo-setup --remove-all"
[ ! -e "$host/korobo" ] && [ "$(cd "$home" && find . | LC_ALL=C sort)" = "$before" ] ||
  fail "korobo-setup --remove-all left something"
say "apt-get remove hid the menu entry; installed again, --remove-all took everything away: passed"
