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

# xdotool is the yardstick of the key row, valgrind (callgrind) counts the start-up's
# instructions; the project itself never needs them.
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
for tool in xdotool valgrind; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "== installing $tool for the comparison"
    $sudo apt-get install -y -qq --no-install-recommends --no-remove "$tool" >/dev/null 2>&1 ||
      { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends --no-remove "$tool" >/dev/null; } ||
      echo "$tool could not be installed: the table leaves its rows open" >&2
  fi
done
echo "== floor_bench"
"$build/bench/floor_bench"
