#!/usr/bin/env bash
# Fails when a C or C++ file of the project differs from what clang-format
# (Debian's, with the project's .clang-format) makes of it, and shows how.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src tests tools bench -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | sort)
clang-format --dry-run --Werror "${files[@]}"
