#!/usr/bin/env bash
# Runs every benchmark of a bench build (make bench); numbers go into issue notes, not tests.
# Ends with the table of korobo's four measures against their floors (bench/floor).
set -euo pipefail
build=${1:-build-bench}
for b in friends_save_bench album_bench drawers_bench; do
  echo "== $b"
  "$build/bench/$b" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
done
echo "== startup_bench"
"$build/bench/startup_bench" 15
if [ -x "$build/bench/wine_host_bench" ]; then
  echo "== wine_host_bench"
  "$build/bench/wine_host_bench" 5
fi

# xdotool is the yardstick of the key row only; the project itself never needs it.
if ! command -v xdotool >/dev/null 2>&1; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "== installing xdotool for the comparison"
  $sudo apt-get install -y -qq --no-install-recommends xdotool >/dev/null 2>&1 ||
    { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends xdotool >/dev/null; } ||
    echo "xdotool could not be installed: the table leaves that row open" >&2
fi
echo "== floor_bench"
"$build/bench/floor_bench"
