#!/usr/bin/env bash
# "/s" under a headless sway (pixman) against the same page on Xvfb, both
# 1920 x 1080 and drawn in software (no GPU here), for three pages: the
# default saver, a heavier one (a full-screen gradient moving every frame)
# and a page that draws nothing. For each: start to visible (the middle
# pixel turning from the desktop's colour to the page's, polled with grim
# and ImageMagick's import, each poll a few tens of milliseconds), and the
# CPU from 5 s to 15 s after it showed, of the program's session (it and
# WebKit's processes) and of the display server's process (Xvfb, sway)
# apart. Then the default saver on X11 against a bare WebKitGTK window
# without compositing (bench/webview/bare_webkit.c) bouncing a 20 px box,
# the engine's floor for a page that moves something every frame, and the
# same bare window with the default saver and with the still page, which
# tell the page's own cost from the program's. The runs take turns;
# medians, and the ratios against their goals, of the program and its
# display server together.
# Not a test: the machine's load moves the numbers, so read the ratios.
#   bench/wayland-run.sh [runs] [build-dir]
#   VELUNE_BEFORE=/path/to/an/older/velune bench/wayland-run.sh   adds that
#                                  build on sway, for each page, as rows
before=${VELUNE_BEFORE:-}
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${2:-build}
size=1920x1080

cmake -S . -B "$build" -G Ninja -DVELUNE_WERROR=ON -DVELUNE_BENCH=ON >/dev/null
cmake --build "$build" --target velune bare_webkit >/dev/null
source scripts/xvfb.sh
start_private_xvfb "$size"
source scripts/sway.sh
start_private_sway "$size"
export NO_AT_BRIDGE=1
xsetroot -solid '#808000'
work=$(mktemp -d /tmp/velune-wayland-bench.XXXXXX)
trap "$(trap -p EXIT | sed -E "s/^trap -- '(.*)' EXIT$/\1/"); rm -rf $work" EXIT

# The pages, each on black so that "visible" is one test for all.
cat >"$work/gradient.html" <<'PAGE'
<!doctype html><html><head><meta charset="utf-8"><style>
html,body{margin:0;height:100%;overflow:hidden;background:#000}
body{background:linear-gradient(90deg,#000 0%,#c03030 25%,#3040c0 50%,#c03030 75%,#000 100%);
background-size:200% 100%;animation:slide 6s linear infinite}
@keyframes slide{from{background-position:0 0}to{background-position:-200% 0}}
</style></head><body></body></html>
PAGE
cat >"$work/still.html" <<'PAGE'
<!doctype html><html><head><meta charset="utf-8"><style>
html,body{margin:0;height:100%;overflow:hidden;background:#000;color:#888;font:48px sans-serif}
p{margin:0;padding:1em}
</style></head><body><p>A page that draws nothing after it has loaded.</p></body></html>
PAGE
cp assets/screensavers/default/index.html "$work/default.html"
cat >"$work/box.html" <<'PAGE'
<!doctype html><html><head><meta charset="utf-8"><style>
html,body{margin:0;height:100%;overflow:hidden;background:#000}
div{position:absolute;width:20px;height:20px;background:#fff}
</style></head><body><div></div><script>
const box = document.querySelector("div");
let x = 0, y = 0, vx = 196, vy = 196, last = 0;
function frame(now) {
  const dt = last ? (now - last) / 1000 : 0;
  last = now;
  x += vx * dt; y += vy * dt;
  if (x < 0 || x > innerWidth - 20) { vx = -vx; x = Math.max(0, Math.min(x, innerWidth - 20)); }
  if (y < 0 || y > innerHeight - 20) { vy = -vy; y = Math.max(0, Math.min(y, innerHeight - 20)); }
  box.style.left = x + "px"; box.style.top = y + "px";
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>
PAGE
# A settings folder per page: "" is the default saver.
for page in default gradient still; do
  mkdir -p "$work/$page/velune"
  uri=""
  [[ $page != default ]] && uri="file://$work/$page.html"
  printf '{ "custom_sources": [], "selected_uri": "%s" }\n' "$uri" >"$work/$page/velune/config.json"
done

now_ms() { date +%s%3N; }

# The middle pixel as "rrggbb".
middle_x11() { import -window root -crop 1x1+960+540 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | tr -d '#' | tr 'A-F' 'a-f'; }
middle_wayland() { run_on_sway grim -g "960,540 1x1" -t ppm - | tail -c 3 | od -An -tx1 | tr -d ' \n'; }

# CPU ticks of every process in the session, and of one process.
session_ticks() {
  local total=0 pid
  for pid in $(ps -s "$1" -o pid= 2>/dev/null); do
    [[ -r /proc/$pid/stat ]] || continue
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
process_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
percent() { echo $((($2 - $1) * 1000 / $(getconf CLK_TCK) / 10)); } # tenths of a percent over 10 s

# One run: prints "start_ms program_tenths server_tenths".
measure() {
  local system=$1 page=$2 probe desktop server pid start visible p0 s0 p1 s1
  local program=$build/src/velune
  [[ $system == before ]] && program=$before
  case $system in
    x11)
      probe=middle_x11 desktop=808000 server=$VELUNE_XVFB_PID
      setsid env XDG_CONFIG_HOME="$work/$page" "$program" /s >/dev/null 2>&1 &
      ;;
    wayland | before)
      probe=middle_wayland desktop=3f3f3f server=$VELUNE_SWAY_PID
      setsid env DISPLAY= XDG_CONFIG_HOME="$work/$page" XDG_RUNTIME_DIR="$VELUNE_SWAY_RUNTIME_DIR" \
        WAYLAND_DISPLAY="$VELUNE_SWAY_DISPLAY" "$program" /s >/dev/null 2>&1 &
      ;;
    bare)
      probe=middle_x11 desktop=808000 server=$VELUNE_XVFB_PID
      setsid "$build/bench/bare_webkit" --no-compositing --size=$size "$work/$page.html" \
        >/dev/null 2>&1 &
      ;;
  esac
  pid=$!
  start=$(now_ms)
  while [[ $($probe) == "$desktop" ]]; do
    (($(now_ms) - start < 30000)) || { echo "nothing shown: $system, $page" >&2; break; }
  done
  visible=$(($(now_ms) - start))
  sleep 5
  p0=$(session_ticks "$pid") s0=$(process_ticks "$server")
  sleep 10
  p1=$(session_ticks "$pid") s1=$(process_ticks "$server")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$visible $(percent "$p0" "$p1") $(percent "$s0" "$s1")"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
tenths() { awk "BEGIN {printf \"%.1f\", $1 / 10}"; }

rows=()
for page in default gradient still; do
  rows+=("x11 $page" "wayland $page")
  [[ -n $before ]] && rows+=("before $page")
done
rows+=("bare box" "bare default" "bare still")
declare -A starts programs servers totals
for ((run = 1; run <= runs; run++)); do
  for row in "${rows[@]}"; do
    read -r visible program server < <(measure $row)
    starts[$row]+="$visible " programs[$row]+="$program " servers[$row]+="$server "
    totals[$row]+="$((program + server)) "
  done
done
of() { tr ' ' '\n' <<<"$1" | grep . | median; }

printf '%-30s %10s %9s %9s %9s\n' "wayland-run.sh $runs" "visible" "program" "server" "total"
declare -A total
for row in "${rows[@]}"; do
  read -r system page <<<"$row"
  case $system in
    x11) label="$page, Velune on Xvfb" ;;
    wayland) label="$page, Velune on sway" ;;
    before) label="$page, before, on sway" ;;
    bare) label="$page, bare window on Xvfb" ;;
  esac
  total[$row]=$(of "${totals[$row]}")
  printf '  %-28s %7s ms %7s %% %7s %% %7s %%\n' "$label" "$(of "${starts[$row]}")" \
    "$(tenths "$(of "${programs[$row]}")")" "$(tenths "$(of "${servers[$row]}")")" \
    "$(tenths "${total[$row]}")"
done

ratio() { awk "BEGIN {printf \"%.2f\", $1 / ($2 > 0 ? $2 : 1)}"; }
verdict() { awk "BEGIN {print ($1 <= $2) ? \"ok\" : \"missed\"}"; }
echo
for page in default gradient; do
  r=$(ratio "${total[wayland $page]}" "${total[x11 $page]}")
  echo "  $page: Wayland ${r}x X11, program and display server (goal <= 1.3x: $(verdict "$r" 1.3))"
done
for system in x11 wayland; do
  t=$(tenths "${total[$system still]}")
  echo "  still page on $system: $t % of a core (goal <= 1 %: $(verdict "$t" 1))"
done
r=$(ratio "${total[x11 default]}" "${total[bare box]}")
echo "  default saver on X11: ${r}x the bare window's box (goal <= 1.15x: $(verdict "$r" 1.15))"
echo "    the page: the bare window with the default saver $(ratio "${total[bare default]}" \
  "${total[bare box]}")x its box; the program: Velune $(ratio "${total[x11 default]}" \
  "${total[bare default]}")x the bare window with the same page"
