#!/bin/sh
# Korobo's capture against xwd -frame + ImageMagick. Installs x11-apps and imagemagick for the
# comparison when missing (only here; the project itself never needs them).
#   bench/capture/run_capture_bench.sh [RUNS]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${KOROBO_BENCH_BUILD:-$root/build-bench}
if [ ! -x /usr/bin/xwd ] || [ ! -x /usr/bin/convert-im6.q16 ]; then
  apt-get update -qq && apt-get install -y -qq --no-install-recommends --no-remove x11-apps imagemagick >/dev/null
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOROBO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target capture_bench -j2 >/dev/null
"$build/bench/capture_bench" "${1:-20}"
