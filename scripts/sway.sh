# Sourced by the test and benchmark scripts: starts a private headless sway
# (no GPU, no input devices of its own, no Xwayland) and stops it when the
# calling shell exits, as xvfb.sh does for X.
#   start_private_sway [WIDTHxHEIGHT]     (default 1280x800); status 2 where
#                                         no unprivileged user may run sway
#   stop_private_sway
#   run_on_sway COMMAND...
# Exports VELUNE_SWAY_RUNTIME_DIR and VELUNE_SWAY_DISPLAY (the socket's name
# there): a client of it runs with XDG_RUNTIME_DIR and WAYLAND_DISPLAY set to
# them (run_on_sway does that). WAYLAND_DISPLAY itself stays unset, so that
# the X11 tests in the same shell keep to X. swaymsg finds sway through
# SWAYSOCK; VELUNE_SWAY_PID is its pid.
#
# sway refuses to run as root: as root it runs as nobody, in a runtime
# folder of its own (mode 0700, owned by nobody), which root reaches anyway.
start_private_sway() {
  local size=${1:-1280x800} runtime config user=()
  runtime=$(mktemp -d /tmp/velune-sway.XXXXXX)
  chmod 0700 "$runtime"
  config="$runtime/config"
  cat >"$config" <<CONFIG
xwayland disable
output HEADLESS-1 resolution $size position 0 0
default_border none
focus_follows_mouse no
CONFIG
  if ((EUID == 0)); then
    chown nobody:nogroup "$runtime" "$config"
    user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    # Where no unprivileged user may run anything (a chroot whose / is
    # root's alone), sway cannot run at all: not a fault of the tests.
    if ! "${user[@]}" /bin/true 2>/dev/null; then
      echo "sway.sh: no unprivileged user may run programs here; no private sway" >&2
      rm -rf "$runtime"
      return 2
    fi
  fi
  env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    "${user[@]}" sway --config "$config" >"$runtime/sway.log" 2>&1 &
  VELUNE_SWAY_PID=$!
  VELUNE_SWAY_RUNTIME_DIR=$runtime
  local socket="" ipc=""
  for _ in $(seq 100); do
    socket=$(find "$runtime" -maxdepth 1 -name 'wayland-*' -type s | head -n1)
    ipc=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -type s | head -n1)
    [[ -n $socket && -n $ipc ]] && break
    kill -0 "$VELUNE_SWAY_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $socket || -z $ipc ]] || ! kill -0 "$VELUNE_SWAY_PID" 2>/dev/null; then
    echo "could not start sway:" >&2
    cat "$runtime/sway.log" >&2
    stop_private_sway
    return 1
  fi
  VELUNE_SWAY_DISPLAY=$(basename "$socket")
  export SWAYSOCK=$ipc VELUNE_SWAY_PID VELUNE_SWAY_RUNTIME_DIR VELUNE_SWAY_DISPLAY
  # After whatever the shell does on exit already (xvfb.sh stops its X).
  local previous
  previous=$(trap -p EXIT | sed -E "s/^trap -- '(.*)' EXIT$/\1/")
  trap "${previous:+$previous; }stop_private_sway" EXIT
}

stop_private_sway() {
  if [[ -n ${VELUNE_SWAY_PID:-} ]]; then
    kill "$VELUNE_SWAY_PID" 2>/dev/null || true
    wait "$VELUNE_SWAY_PID" 2>/dev/null || true
  fi
  [[ -n ${VELUNE_SWAY_RUNTIME_DIR:-} ]] && rm -rf "$VELUNE_SWAY_RUNTIME_DIR"
  unset VELUNE_SWAY_PID VELUNE_SWAY_RUNTIME_DIR VELUNE_SWAY_DISPLAY SWAYSOCK
}

# Runs a command as a client of the private sway.
run_on_sway() {
  XDG_RUNTIME_DIR=$VELUNE_SWAY_RUNTIME_DIR WAYLAND_DISPLAY=$VELUNE_SWAY_DISPLAY "$@"
}
