#!/usr/bin/env bash
# The configuration window ("/c") from start to its list on screen, against
# a bare WebKitGTK window drawing a small list (bench/config-bench.js), with
# the ratio and its goal. Builds Velune and the benchmark helpers and starts
# a private Xvfb.
# Not a test: the machine's load moves the numbers, so read the ratios.
#   bench/config-run.sh [runs] [build-dir]
# VELUNE_BEFORE=path/to/an/older/velune adds that build as a row.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
build=${2:-build}

cmake -S . -B "$build" -G Ninja -DVELUNE_WERROR=ON -DVELUNE_BENCH=ON >/dev/null
cmake --build "$build" --target velune bare_webkit window_colour_watch >/dev/null

source scripts/xvfb.sh
start_private_xvfb 1280x800
export NO_AT_BRIDGE=1

before=()
[[ -n ${VELUNE_BEFORE:-} ]] && before=(--before "$VELUNE_BEFORE")
node bench/config-bench.js --velune "$build/src/velune" --bare "$build/bench/bare_webkit" \
  --watch "$build/bench/window_colour_watch" --runs "$runs" "${before[@]}"
