#!/usr/bin/env bash
# Runs every test of Velune: installs what is missing, checks the C and C++
# formatting, builds, then runs the unit tests (also under AddressSanitizer
# and UndefinedBehaviorSanitizer), a bounded fuzzing run, the page tests, the
# browser tests in Chromium and the end-to-end tests of the real program on a
# private X server and under a private headless Wayland compositor.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
scripts/check-format.sh
scripts/build.sh

# The display-free core again, built by clang with the sanitizers, with the
# fuzz targets.
CC=clang CXX=clang++ cmake -S . -B build-check -G Ninja -DVELUNE_CORE_ONLY=ON \
  -DVELUNE_SANITIZE=ON -DVELUNE_FUZZ=ON -DVELUNE_WERROR=ON >/dev/null
cmake --build build-check

source scripts/xvfb.sh
start_private_xvfb
# The Wayland suite's compositor: a headless sway, which only its tests
# reach (WAYLAND_DISPLAY stays unset, so the X11 suites keep to X).
source scripts/sway.sh
sway_status=0
start_private_sway || sway_status=$?
if ((sway_status == 2)); then
  echo "The Wayland tests are skipped: sway cannot run on this system as nobody." >&2
elif ((sway_status != 0)); then
  exit "$sway_status"
fi
# No session bus or accessibility bus in the test session.
export NO_AT_BRIDGE=1

ctest --test-dir build-check --output-on-failure
ctest --test-dir build --output-on-failure
