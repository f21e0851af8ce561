#!/usr/bin/env bash
# What the host check costs: `velune --saver-host` (the process table, the
# hosts' files, MATE's settings where installed, the X server's
# screen-saver time) against the same program ending at once on a usage
# mistake (`velune --saver-host x`: the same start, no check), taking
# turns, with a running xscreensaver of the user's to find on a private
# Xvfb. Prints the medians, the check's own time and its goal.
# Not a test: the machine's load moves the numbers, so read the figures.
#   bench/saver-host-run.sh [runs] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
build=${2:-build}

cmake -S . -B "$build" -G Ninja -DVELUNE_WERROR=ON >/dev/null
cmake --build "$build" --target velune >/dev/null
velune=$build/src/velune

source scripts/xvfb.sh
start_private_xvfb 1280x800
export NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=disabled:
home=$(mktemp -d)
trap 'kill $host 2>/dev/null || true; rm -rf "$home"; kill $VELUNE_XVFB_PID 2>/dev/null || true' EXIT
printf 'mode:\t\tone\nselected:\t0\nprograms:\t\\\n\t"Velune" velune --root \\n\\\n' >"$home/.xscreensaver"
# A host to find; xscreensaver refuses to run as root, so a stand-in of
# its name under root (the check reads its command line and environment).
if ((EUID == 0)); then
  cp /bin/sleep "$home/xscreensaver"
  "$home/xscreensaver" 600 &
else
  HOME=$home xscreensaver --no-splash &
fi
host=$!
sleep 1

# Milliseconds of one run of the command, to a precision of tens of µs.
elapsed_ms() {
  local start end
  start=$(date +%s%N)
  HOME=$home "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 10000))
}

checks=()
baselines=()
for ((i = 0; i < runs; i++)); do
  baselines+=("$(elapsed_ms "$velune" --saver-host x)")
  checks+=("$(elapsed_ms "$velune" --saver-host)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
check=$(median "${checks[@]}")
base=$(median "${baselines[@]}")
said=$(HOME=$home "$velune" --saver-host || true)
processes=$(ls -d /proc/[0-9]* | wc -l)
awk -v c="$check" -v b="$base" -v runs="$runs" -v p="$processes" -v said="$said" 'BEGIN {
  printf "saver-host-run.sh %d     median, %d processes on the machine\n", runs, p
  printf "  velune --saver-host x (no check)   %7.2f ms\n", b / 100
  printf "  velune --saver-host                %7.2f ms   (%.2fx)\n", c / 100, c / b
  printf "  the check itself                   %7.2f ms   (goal: well under 100 ms)\n", (c - b) / 100
  printf "  it said: %s\n", said
}'
