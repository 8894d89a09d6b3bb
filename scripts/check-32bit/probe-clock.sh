#!/bin/bash
# Run in the emulated machine instead of the cases (KOROBO_CHECK_PROBE): does a 32-bit Wine
# program read a clock that libfaketime moved, and through which preload? The stand-in host's
# /clock probe logs its own clock and the one Wine's server publishes.
check=/opt/check
export WINEPREFIX=/tmp/probe-prefix WINEDEBUG=-all
Xvfb :7 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:7
t0=$(date +%s)
# The prefix, made in full before the probes (an emulated machine takes minutes for it).
timeout 1200 wine wineboot.exe -i >/dev/null 2>&1
timeout 600 wineserver -w
echo "probe: prefix made in $(($(date +%s) - t0)) s"
folder=$WINEPREFIX/drive_c/host
mkdir -p "$folder"
cp "$check/host32/Mimitto20.EXE" "$folder/"
i386=/usr/lib/i386-linux-gnu/faketime/libfaketime.so.1
links=/tmp/preload-i386
mkdir -p "$links/lib/i386-linux-gnu" "$links/lib/x86_64-linux-gnu" "$links/lib"
ln -sf "$i386" "$links/lib/i386-linux-gnu/libfaketime.so.1"
ln -sf "$i386" "$links/lib/libfaketime.so.1"
ln -sf /lib/x86_64-linux-gnu/libc.so.6 "$links/lib/x86_64-linux-gnu/libfaketime.so.1"
echo "+2d" >/tmp/clock-file
probe() {
  local what=$1
  shift
  rm -f "$folder/hostsim.log"
  env "$@" timeout 120 wine "$folder/Mimitto20.EXE" /clock >/dev/null 2>/tmp/probe-err
  echo "probe: $what: $(tail -1 "$folder/hostsim.log" 2>/dev/null | tr '\t' ' ')"
  grep -v "^$" /tmp/probe-err | head -3 | sed 's/^/probe:   stderr: /'
}
echo "probe: today $(date -u +%F)"
probe "no preload"
probe "FAKETIME=+2d, i386 library by path" LD_PRELOAD="$i386" FAKETIME=+2d
probe "FAKETIME=+2d, \$LIB links" LD_PRELOAD="$links/\$LIB/libfaketime.so.1" FAKETIME=+2d
probe "timestamp file, \$LIB links" LD_PRELOAD="$links/\$LIB/libfaketime.so.1" \
  FAKETIME_TIMESTAMP_FILE=/tmp/clock-file FAKETIME_CACHE_DURATION=0 FAKETIME_DONT_FAKE_MONOTONIC=1
probe "as Korobo starts it (only the loaders)" LD_PRELOAD="$links/\$LIB/libfaketime.so.1" \
  FAKETIME_TIMESTAMP_FILE=/tmp/clock-file FAKETIME_CACHE_DURATION=0 FAKETIME_DONT_FAKE_MONOTONIC=1 \
  FAKETIME_ONLY_CMDS=wine,wine64,wine-preloader,wine64-preloader
# With the bridge of Korobo's own for glibc's 64-bit-time calls, where it came along.
bridge=$check/probe-files/libkorobo_time64.so
if [ -f "$bridge" ]; then
  mkdir -p "$links/lib/i386-linux-gnu" "$links/lib/x86_64-linux-gnu"
  ln -sf "$bridge" "$links/lib/i386-linux-gnu/libkorobo_time64.so"
  ln -sf /lib/x86_64-linux-gnu/libc.so.6 "$links/lib/x86_64-linux-gnu/libkorobo_time64.so"
  probe "as Korobo starts it, with the bridge" \
    LD_PRELOAD="$links/\$LIB/libfaketime.so.1 $links/\$LIB/libkorobo_time64.so" \
    FAKETIME_TIMESTAMP_FILE=/tmp/clock-file FAKETIME_CACHE_DURATION=0 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    FAKETIME_ONLY_CMDS=wine,wine64,wine-preloader,wine64-preloader
fi
# Which of the start chain loaded the library, and under which name.
LD_PRELOAD="$links/\$LIB/libfaketime.so.1" FAKETIME=+2d wine "$folder/Mimitto20.EXE" >/dev/null 2>&1 &
sleep 20
for pid in $(pgrep -u "$(id -u)"); do
  if grep -q faketime "/proc/$pid/maps" 2>/dev/null; then
    echo "probe: pid $pid comm $(cat /proc/$pid/comm) exe $(readlink /proc/$pid/exe) maps $(grep -o '[^ ]*faketime[^ ]*' /proc/$pid/maps | sort -u | tr '\n' ' ')"
  fi
done
wineserver -k
kill "$xvfb"
