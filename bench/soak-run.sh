#!/usr/bin/env bash
# A long run of the show mode at 1920x1080, the default saver and a canvas
# animation side by side (bench/soak-bench.js): memory of the process tree
# and of each web process, and CPU, sampled every minute; the growth per
# minute after the first ten minutes against the goal, and a table of the
# samples. Writes them to build/soak-samples.csv too.
# Not a test: it takes as long as it is asked to (two hours by default).
#   bench/soak-run.sh [minutes] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-120}
build=${2:-build}

cmake -S . -B "$build" -G Ninja -DVELUNE_WERROR=ON >/dev/null
cmake --build "$build" --target velune >/dev/null

export NO_AT_BRIDGE=1
node bench/soak-bench.js --velune "$build/src/velune" --minutes "$minutes" \
  --interval "${VELUNE_SOAK_INTERVAL:-60}" --csv "$build/soak-samples.csv"
