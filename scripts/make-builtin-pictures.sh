#!/usr/bin/env bash
# Makes the pictures the built-in screen savers ship for the configuration
# window's list (assets/screensavers/<name>/picture.png, 96 x 54), taken as
# every page's picture is (velune --take-pictures) on a private 1920 x 1080
# X server. Run after scripts/build.sh when a saver's look changes, look at
# the pictures, and commit them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/xvfb.sh
start_private_xvfb 1920x1080
work=$(mktemp -d)
trap 'rm -rf "$work"; kill $VELUNE_XVFB_PID 2>/dev/null || true' EXIT
mkdir -m 0700 "$work/run"
for folder in assets/screensavers/*/; do
  name=$(basename "$folder")
  address="screensavers/$name/index.html"
  line=$(printf '%s\n' "$address" |
    XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
      XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" NO_AT_BRIDGE=1 \
      DBUS_SESSION_BUS_ADDRESS=disabled: build/src/velune --take-pictures)
  file=$(sed -n 's/.*"picture":"taken","file":"\([^"]*\)".*/\1/p' <<<"$line")
  if [[ -z $file ]]; then
    echo "no picture of $address: $line" >&2
    exit 1
  fi
  cp "$file" "$folder/picture.png"
  echo "$folder/picture.png"
done
