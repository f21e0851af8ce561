#!/usr/bin/env bash
# Start-up, memory and CPU of the screen saver ("/s", default saver) against
# a bare WebKitGTK window showing the same page: builds Velune, the bare
# program and the focus watch, starts a private Xvfb whose screen is the
# bare window's 800 x 600, and prints the figures (bench/saver-bench.js).
# Not a test: the machine's load moves the numbers, so read the ratios.
#   bench/saver-run.sh [runs] [long-runs] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
long_runs=${2:-5}
build=${3:-build}

cmake -S . -B "$build" -G Ninja -DVELUNE_WERROR=ON >/dev/null
cmake --build "$build" --target velune >/dev/null
mkdir -p "$build/bench"
cc -O2 -Wall -Wextra bench/webview/bare_webkit.c -o "$build/bench/bare_webkit" \
  $(pkg-config --cflags --libs webkit2gtk-4.1)
cc -O2 -Wall -Wextra bench/saver_focus_watch.c -o "$build/bench/saver_focus_watch" \
  $(pkg-config --cflags --libs x11)

# Xvfb picks a free display itself and says which.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
  [[ -s $display_file ]] && break
  sleep 0.05
done
export DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
export NO_AT_BRIDGE=1

node bench/saver-bench.js --velune "$build/src/velune" --bare "$build/bench/bare_webkit" \
  --watch "$build/bench/saver_focus_watch" --runs "$runs" --long-runs "$long_runs"
