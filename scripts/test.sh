#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORBEL_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" --with-ardour   # the real-host test renders in Ardour
"$root/scripts/build.sh"
cd "$build"
# Editor and standalone tests open real windows: give them a virtual display when there
# is none. A bare X server has no window-manager atoms until a client makes them, and
# JUCE's windows only look them up, so they are made first (-noreset keeps them).
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" bash -c '
        for atom in WM_PROTOCOLS WM_DELETE_WINDOW WM_TAKE_FOCUS _NET_WM_PING; do
            xprop -root -f _QUORBEL_ATOMS 32a -set _QUORBEL_ATOMS "$atom"
        done
        exec ctest --output-on-failure -j "$(nproc)"'
else
    exec ctest --output-on-failure -j "$(nproc)"
fi
