#!/bin/sh
# The idle host's CPU time with and without Korobo's control of its clock (libfaketime reading the
# control file at every reading of the clock, as before, and at most once a second, as now), on a
# display of its own. Figures go into issue notes; nothing here is a test.
#   bench/host_clock/run_host_clock_idle_bench.sh [SECONDS] [ROUNDS]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${KOROBO_BENCH_BUILD:-$root/build-bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOROBO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target host_clock_idle_bench -j2 >/dev/null
"$build/bench/host_clock_idle_bench" "${1:-30}" "${2:-3}"
