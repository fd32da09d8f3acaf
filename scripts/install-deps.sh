#!/usr/bin/env bash
# Installs what the build and the tests need on Debian; does nothing when all is there.
set -euo pipefail
packages=(build-essential cmake pkg-config ccache juce-modules-source juce-tools
          libasound2-dev libfreetype-dev libcurl4-gnutls-dev libx11-dev libxext-dev
          libxinerama-dev libxrandr-dev libxcursor-dev libgl-dev
          libgtest-dev libbenchmark-dev libfftw3-dev xvfb xauth x11-utils zlib1g-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
# The skin's "Arial" is drawn with Liberation Sans (metric-compatible), installed alone.
fonts=(fonts-liberation2)
if ! dpkg-query -W -f='${Status}' "${fonts[@]}" 2>/dev/null | grep -q "install ok installed"; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${fonts[@]}"
fi
