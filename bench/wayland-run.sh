#!/usr/bin/env bash
# "/s" (the default saver) under a headless sway against the same page on
# Xvfb, both 1920 x 1080 and drawn in software: start to visible (the
# middle pixel turning from the desktop's colour to the saver's black,
# polled with grim and ImageMagick's import, each poll a few tens of
# milliseconds) and CPU of the whole process tree from 5 s to 15 s after
# it showed. The two take turns; medians and the ratio Wayland / X11.
# Not a test: the machine's load moves the numbers, so read the ratio.
#   bench/wayland-run.sh [runs] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${2:-build}
size=1920x1080

cmake --build "$build" --target velune >/dev/null
source scripts/xvfb.sh
start_private_xvfb "$size"
source scripts/sway.sh
start_private_sway "$size"
export NO_AT_BRIDGE=1
xsetroot -solid '#808000'
settings=$(mktemp -d /tmp/velune-wayland-bench.XXXXXX)
trap "$(trap -p EXIT | sed -E "s/^trap -- '(.*)' EXIT$/\1/"); rm -rf $settings" EXIT

now_ms() { date +%s%3N; }

# The middle pixel as "r,g,b".
middle_x11() { import -window root -crop 1x1+960+540 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }
middle_wayland() { run_on_sway grim -g "960,540 1x1" -t ppm - | tail -c 3 | od -An -tx1 | tr -d ' \n'; }

# CPU ticks of every process in the session.
session_ticks() {
  local total=0 pid
  for pid in $(ps -s "$1" -o pid= 2>/dev/null); do
    [[ -r /proc/$pid/stat ]] || continue
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

# One run: prints "start_ms cpu_percent".
measure() {
  local system=$1 probe black pid start visible ticks_before ticks_after
  if [[ $system == x11 ]]; then
    probe=middle_x11 black='#000000'
    setsid env XDG_CONFIG_HOME="$settings" "$build/src/velune" /s >/dev/null 2>&1 &
  else
    probe=middle_wayland black='000000'
    setsid env DISPLAY= XDG_CONFIG_HOME="$settings" XDG_RUNTIME_DIR="$VELUNE_SWAY_RUNTIME_DIR" \
      WAYLAND_DISPLAY="$VELUNE_SWAY_DISPLAY" "$build/src/velune" /s >/dev/null 2>&1 &
  fi
  pid=$!
  start=$(now_ms)
  until [[ $($probe) == "$black" ]]; do
    (($(now_ms) - start < 30000)) || { echo "no saver on $system" >&2; break; }
  done
  visible=$(($(now_ms) - start))
  sleep 5
  ticks_before=$(session_ticks "$pid")
  sleep 10
  ticks_after=$(session_ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$visible $(((ticks_after - ticks_before) * 1000 / $(getconf CLK_TCK) / 10))"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

declare -A starts cpus
for ((run = 1; run <= runs; run++)); do
  for system in x11 wayland; do
    read -r visible cpu < <(measure "$system")
    starts[$system]+="$visible "
    cpus[$system]+="$cpu "
  done
done

printf '%-22s %16s %16s\n' "wayland-run.sh $runs" "start to visible" "CPU 5-15 s"
for system in x11 wayland; do
  s=$(tr ' ' '\n' <<<"${starts[$system]}" | grep . | median)
  c=$(tr ' ' '\n' <<<"${cpus[$system]}" | grep . | median)
  printf '  %-20s %13s ms %14s %%\n' "Velune /s on $system" "$s" "$(awk "BEGIN {printf \"%.1f\", $c / 10}")"
  eval "median_start_$system=$s median_cpu_$system=$c"
done
awk "BEGIN {printf \"\\n  Wayland against X11: start to visible %.2fx, CPU %.2fx\\n\", \
  $median_start_wayland / $median_start_x11, $median_cpu_wayland / ($median_cpu_x11 > 0 ? $median_cpu_x11 : 1)}"
