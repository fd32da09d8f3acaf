#!/usr/bin/env bash
# Configures and builds every target into build/ (or $QUORBEL_BUILD_DIR). A warning in our own
# code fails this build (-DQUORBEL_WERROR=OFF as an argument lets it through).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORBEL_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORBEL_WERROR=ON "$@"
cmake --build "$build" -j "$(nproc)"
