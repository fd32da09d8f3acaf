#!/usr/bin/env bash
# Installs what is missing, builds, creates the database folder when it is missing, starts the standalone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORBEL_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# The installer step: creates whatever is missing of the database folder tree
# (~/.local/share/Quorbel unless one is already recorded) and records where it is.
"$build/quorbel_install"
exec "$build/Quorbel_artefacts/Release/Standalone/QUORBEL"
