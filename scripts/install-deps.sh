#!/usr/bin/env bash
# Installs what the build and the tests need on Debian, without recommended packages;
# does nothing (not even a package-list update) when all of it is there.
#   --with-ardour  also Debian's Ardour, for the test that renders the VST3 in a real host
#                  (about 53 MB to download, 205 MB installed; scripts/test.sh asks for it)
set -euo pipefail
packages=(build-essential cmake pkg-config ccache juce-modules-source
          libasound2-dev libfreetype-dev libcurl4-gnutls-dev libx11-dev libxext-dev
          libxinerama-dev libxrandr-dev libxcursor-dev libgl-dev
          libgtest-dev libbenchmark-dev libfftw3-dev xvfb xauth x11-utils zlib1g-dev
          fonts-liberation2)   # the skin's "Arial" is drawn with Liberation Sans (metric-compatible)
for arg in "$@"; do
    case "$arg" in
        --with-ardour) packages+=(ardour) ;;
        *) echo "install-deps.sh: unknown argument $arg" >&2; exit 2 ;;
    esac
done
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
