# Sourced by the test and benchmark scripts: starts a private X server on a
# free display and stops it when the calling shell exits.
#   start_private_xvfb [WIDTHxHEIGHT]     (default 1280x800)
start_private_xvfb() {
  local size=${1:-1280x800} display
  for display in $(seq 91 140); do
    [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]] && continue
    Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp -noreset >/tmp/velune-xvfb-$display.log 2>&1 &
    VELUNE_XVFB_PID=$!
    for _ in $(seq 50); do
      [[ -e /tmp/.X11-unix/X$display ]] && break
      sleep 0.1
    done
    if kill -0 "$VELUNE_XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$display"
      trap 'kill $VELUNE_XVFB_PID 2>/dev/null || true' EXIT
      return 0
    fi
  done
  echo "could not start Xvfb" >&2
  return 1
}
