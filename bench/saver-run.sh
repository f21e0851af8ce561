#!/usr/bin/env bash
# The screen saver ("/s", default saver) at 1920 x 1080 against a bare
# WebKitGTK window showing the same page and against Chromium in kiosk mode:
# start to ready, memory, CPU, and CPU while covered, with the ratios and
# their goals (bench/saver-bench.js). Builds Velune and the benchmark
# helpers and starts a private Xvfb of that size.
# Not a test: the machine's load moves the numbers, so read the ratios.
#   bench/saver-run.sh [runs] [long-runs] [build-dir]
# VELUNE_BEFORE=path/to/an/older/velune adds that build as a row.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
long_runs=${2:-5}
build=${3:-build}
size=1920x1080

cmake -S . -B "$build" -G Ninja -DVELUNE_WERROR=ON -DVELUNE_BENCH=ON >/dev/null
cmake --build "$build" --target velune bare_webkit saver_focus_watch cover_window rendering_check \
  >/dev/null

source scripts/xvfb.sh
start_private_xvfb "$size"
export NO_AT_BRIDGE=1

"$build/bench/rendering_check"
before=()
[[ -n ${VELUNE_BEFORE:-} ]] && before=(--before "$VELUNE_BEFORE")
node bench/saver-bench.js --velune "$build/src/velune" --bare "$build/bench/bare_webkit" \
  --watch "$build/bench/saver_focus_watch" --cover "$build/bench/cover_window" --size "$size" \
  --runs "$runs" --long-runs "$long_runs" "${before[@]}"
