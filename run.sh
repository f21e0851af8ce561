#!/usr/bin/env bash
# Installs what is missing, builds Velune and starts the screen saver.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
exec build/src/velune /s
