#!/usr/bin/env bash
# Start-up and memory of a window through Velune's layers against a minimal
# WebKitGTK program: builds both, starts a private Xvfb, prints the figures.
# Not a test: the machine's load moves the numbers, so read the ratios.
#   bench/webview/run.sh [runs] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-15}
build=${2:-build}

cmake -S . -B "$build" -G Ninja -DVELUNE_WERROR=ON -DVELUNE_BENCH=ON >/dev/null
cmake --build "$build" --target webview_probe bare_webkit >/dev/null

source scripts/xvfb.sh
start_private_xvfb
export NO_AT_BRIDGE=1
node bench/webview/startup.js --probe "$build/tests/e2e/layers/webview_probe" \
  --bare "$build/bench/bare_webkit" --runs "$runs"
