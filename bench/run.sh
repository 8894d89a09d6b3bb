#!/usr/bin/env bash
# Runs every benchmark of a bench build (make bench); numbers go into issue notes, not tests.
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
