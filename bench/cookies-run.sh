#!/usr/bin/env bash
# What a large cookie store costs the screen saver ("/s"): the cookie
# store's own work, start to the page and the end after a SIGTERM with a
# shared file of 100 000 cookies against none, and the next start after a
# page has set cookies in a loop (bench/cookies-bench.js). Builds Velune
# and the helpers and starts a private Xvfb.
# Not a test: the machine's load moves the numbers, so read the ratios.
#   bench/cookies-run.sh [runs] [loop-seconds] [build-dir]
# VELUNE_BEFORE=path/to/an/older/velune adds that build as a row.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
loop_seconds=${2:-30}
build=${3:-build}

cmake -S . -B "$build" -G Ninja -DVELUNE_WERROR=ON -DVELUNE_BENCH=ON >/dev/null
cmake --build "$build" --target velune window_colour_watch cookie_store_tool >/dev/null

source scripts/xvfb.sh
start_private_xvfb 1280x800
export NO_AT_BRIDGE=1

before=()
[[ -n ${VELUNE_BEFORE:-} ]] && before=(--before "$VELUNE_BEFORE")
node bench/cookies-bench.js --velune "$build/src/velune" --watch "$build/bench/window_colour_watch" \
  --tool "$build/bench/cookie_store_tool" --runs "$runs" --loop-seconds "$loop_seconds" "${before[@]}"
