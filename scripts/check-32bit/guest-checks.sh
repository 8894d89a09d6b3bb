#!/bin/bash
# Runs as the emulated machine's first program (from the checks' disk, /opt/check): the
# end-to-end tests under Wine against the 32-bit stand-in host, as the ordinary user "korobo"
# without any capability; every line goes to the serial console, which make check-32bit reads.
# Then the machine is powered off, whatever happened.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
check=/opt/check

say() { echo "korobo-check: $*"; }
power_off() {
  sync
  echo o >/proc/sysrq-trigger
  sleep 30
}
trap power_off EXIT

say "booted in $(cut -d' ' -f1 /proc/uptime) s"
mountpoint -q /dev/pts || { mkdir -p /dev/pts && mount -t devpts devpts /dev/pts; }
mountpoint -q /dev/shm || { mkdir -p /dev/shm && mount -t tmpfs -o mode=1777 shm /dev/shm; }
mount -t tmpfs -o mode=1777 tmp /tmp
mount -t tmpfs -o mode=755 run /run
mount -o remount,rw / 2>/dev/null
hostname korobo32
say "kernel $(uname -r), $(nproc) processors, $(awk '/MemTotal/ {print int($2/1024)}' /proc/meminfo) MiB"

# Nothing 32-bit has run yet: make sure this machine can, before blaming Wine.
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  say "FATAL: the 32-bit Wine loader does not run here"
  exit 1
fi
say "$(wine --version) with 32-bit loader; $(ls /usr/lib/i386-linux-gnu/faketime/libfaketime.so.1)"

cases=$(paste -sd: "$check/cases")
export HOME=/home/korobo USER=korobo LOGNAME=korobo LANG=C.UTF-8 TMPDIR=/tmp
export KOROBO_EXE=$check/bin/korobo KOROBO_WIN32_HOST_EXE=$check/host32/Mimitto20.EXE
export KOROBO_HOSTSIM_EXE=
# Emulated, everything takes several times longer: so may what the tests wait for (wineboot -i
# alone takes about five minutes here).
export KOROBO_E2E_TIME_SCALE=${KOROBO_E2E_TIME_SCALE:-4}
started=$(date +%s)
as_user=(setpriv --reuid=korobo --regid=korobo --init-groups --bounding-set=-all --inh-caps=-all --)
if [ -f "$check/probe.sh" ]; then
  say "probe: $check/probe.sh instead of the cases"
  timeout --kill-after=30 "${KOROBO_CHECK_TIMEOUT:-3000}" "${as_user[@]}" bash "$check/probe.sh" 2>&1
  say "exit $?"
  exit 0
fi
say "running: $cases"
# What runs, now and then: where a case waits in vain, this tells for what.
(while sleep 60; do
  say "at $(cut -d' ' -f1 /proc/uptime) s:"
  ps -u korobo -o pid=,etime=,time=,args= | cut -c1-150
done) &
watcher=$!
# The ordinary user without a capability, and none to be had (the bounding set is empty).
timeout --kill-after=30 "${KOROBO_CHECK_TIMEOUT:-3000}" \
  "${as_user[@]}" "$check/bin/korobo_wine_e2e_test" --gtest_filter="$cases" --gtest_color=no 2>&1
status=$?
kill "$watcher"
say "tests ended with $status after $(($(date +%s) - started)) s"

# Every process the tests started has ended with them.
sleep 1
left=$(ps -u korobo -o pid=,args= 2>/dev/null)
if [ -n "$left" ]; then
  say "LEFT BEHIND:"
  echo "$left"
  [ "$status" -eq 0 ] && status=3
fi
say "exit $status"
exit "$status"
