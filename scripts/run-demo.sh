#!/usr/bin/env bash
# Runs Korobo on the demo host folder. With a display it opens there; without one it runs under a
# private Xvfb (with openbox when the tests installed it; make demo installs no window manager),
# saves a screenshot of the window as PNG, says where, and ends.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
host="$root/$build/demo/host"
[ -x "$host/korobo" ] || { echo "run-demo: $host/korobo is missing; build first" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Korobo: デモ用ホストフォルダ $host"
  exec "$host/korobo"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  # The host Korobo started runs detached: it is ended by its process id, found by its program.
  local exe
  exe=$(readlink -f "$host/Mimitto20.EXE")
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$exe" ] && kill "${p#/proc/}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
if command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
fi

"$host/korobo" >"$work/korobo.log" 2>&1 &
pids+=($!)
found=""
for _ in $(seq 200); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Korobo Ver1.1"'; then found=1; break; fi
  sleep 0.1
done
[ -n "$found" ] || { echo "run-demo: the Korobo window did not appear" >&2; cat "$work/korobo.log" >&2; exit 1; }
# Let the window manager finish placing and painting before the picture is taken.
for _ in $(seq 20); do xwininfo -root -tree 2>/dev/null | grep -q '"Mimitto2001"' && break; sleep 0.1; done
sleep 1
shot="$root/$build/demo/korobo-demo.png"
"$root/$build/demo/demo_screenshot" "$shot"
echo "Korobo ran on the demo host folder $host"
echo "Screenshot of its window: $shot"
