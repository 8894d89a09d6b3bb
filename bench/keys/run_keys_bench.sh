#!/bin/sh
# Keys per second into the stand-in host: the X11 back end (with wait-until-processed) against
# one xdotool process per key. Installs xdotool for the comparison when it is missing (only here;
# the project itself never needs it).
#   bench/keys/run_keys_bench.sh [N]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${KOROBO_BENCH_BUILD:-$root/build-bench}

if ! command -v xdotool >/dev/null 2>&1; then
  apt-get update -qq && apt-get install -y -qq --no-install-recommends --no-remove xdotool >/dev/null
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOROBO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target keys_bench -j2 >/dev/null
"$build/bench/keys_bench" "${1:-500}"
