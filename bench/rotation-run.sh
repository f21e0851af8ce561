#!/usr/bin/env bash
# The rotation on screen against one page that never changes
# (bench/rotation-bench.js): builds Velune and the window watch, starts a
# private Xvfb at 1920x1080 and prints the figures.
# Not a test: the machine's load moves the numbers, so read the ratios.
#   bench/rotation-run.sh [runs] [changes] [build-dir]   (runs 0: memory only)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
changes=${2:-100}
build=${3:-build}

cmake -S . -B "$build" -G Ninja -DVELUNE_WERROR=ON -DVELUNE_BENCH=ON >/dev/null
cmake --build "$build" --target velune window_colour_watch >/dev/null

source scripts/xvfb.sh
start_private_xvfb 1920x1080
export NO_AT_BRIDGE=1

node bench/rotation-bench.js --velune "$build/src/velune" --watch "$build/bench/window_colour_watch" \
  --runs "$runs" --changes "$changes"
