#!/usr/bin/env bash
# Start-up, memory and CPU of the screen saver ("/s", default saver) against
# a bare WebKitGTK window showing the same page: builds Velune and the
# benchmark helpers, starts a private Xvfb whose screen is the bare window's
# 800 x 600, and prints the figures (bench/saver-bench.js).
# Not a test: the machine's load moves the numbers, so read the ratios.
#   bench/saver-run.sh [runs] [long-runs] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
long_runs=${2:-5}
build=${3:-build}

cmake -S . -B "$build" -G Ninja -DVELUNE_WERROR=ON -DVELUNE_BENCH=ON >/dev/null
cmake --build "$build" --target velune bare_webkit saver_focus_watch >/dev/null

source scripts/xvfb.sh
start_private_xvfb 800x600
export NO_AT_BRIDGE=1

node bench/saver-bench.js --velune "$build/src/velune" --bare "$build/bench/bare_webkit" \
  --watch "$build/bench/saver_focus_watch" --runs "$runs" --long-runs "$long_runs"
