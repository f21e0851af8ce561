#!/usr/bin/env bash
# Builds Velune into build/ (warnings are errors).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DVELUNE_WERROR=ON >/dev/null
cmake --build build
