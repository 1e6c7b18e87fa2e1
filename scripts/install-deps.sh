#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing need, when any is missing.
set -euo pipefail

packages=(
  g++ cmake make pkg-config        # the build
  libgtest-dev libgmock-dev        # unit and game tests
  libsdl2-dev                      # the window
  xvfb xdotool libx11-dev libxtst-dev x11-xkb-utils  # real-window tests on a virtual X server
  openbox x11-xserver-utils        # fullscreen under a window manager; xrdb for the desktop's dpi
  faketime                         # the real-window time-out, run on fast clocks
  clang libclang-rt-14-dev         # the fuzz target (libFuzzer) and sanitizer runtimes
  procps                           # ps, for the benchmark's CPU figures
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
