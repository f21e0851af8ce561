#!/usr/bin/env bash
# Memory of the show mode on two monitors against one (bench/monitors-bench.js):
# builds Velune, starts a private Xvfb to hold the nested two-head server,
# and prints the figures.
# Not a test: the machine's load moves the numbers, so read the ratio.
#   bench/monitors-run.sh [runs] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${2:-build}

cmake -S . -B "$build" -G Ninja -DVELUNE_WERROR=ON >/dev/null
cmake --build "$build" --target velune >/dev/null

source scripts/xvfb.sh
start_private_xvfb
export NO_AT_BRIDGE=1

node bench/monitors-bench.js --velune "$build/src/velune" --runs "$runs"
