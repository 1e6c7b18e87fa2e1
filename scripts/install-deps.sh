#!/usr/bin/env bash
# The one list of the Debian 12 packages the project needs, and their installation.
#   install-deps.sh --play      what building and playing the game need
#   install-deps.sh --package   that and what making the Debian package needs
#   install-deps.sh --web       what building the game as a web page needs
#   install-deps.sh --windows   what building the game for Windows and testing it under wine need
#   install-deps.sh             all of it: also the tests, sanitizers, fuzzer and benchmark
# Installs only what is missing, so it needs root only then; without root it names the missing
# packages, prints the command that installs them and fails.
set -euo pipefail

# Building and playing. A library the game links goes here, its -dev package.
play_packages=(
  g++ cmake make pkg-config        # the build
  libsdl2-dev                      # the window
  libx11-dev                       # the end of the game when the X display is lost
  libncurses-dev                   # the terminal
  nlohmann-json3-dev               # the recording files (JSON Lines)
  libpng-dev                       # screenshots, and the launcher's icons drawn at build time
)

# Making the Debian package with CPack, on top of the above.
package_packages=(
  dpkg-dev file                    # dpkg-shlibdeps, and CPack's look at the binaries
)

# Building the game as a web page (scripts/build-web.sh): the compiler to WebAssembly, whose
# library cache comes prebuilt, so nothing is downloaded while building.
web_packages=(
  emscripten                       # emcc, with binaryen for Asyncify
  g++ cmake make libpng-dev        # the page's icons, drawn at build time by the icon tool
)

# Building for Windows and running its tests under wine (scripts/build-windows.sh,
# scripts/test-windows.sh): the cross-compiler with the standard library's threads, GoogleTest's
# sources to build for Windows, wine without its 32-bit half, the zip, and the window tests' X server.
windows_packages=(
  cmake make                       # the build
  g++-mingw-w64-x86-64-posix       # the cross-compiler and its static runtime
  googletest                       # GoogleTest's sources, in /usr/src/googletest
  wine64                           # the tests, run as Windows programs
  zip                              # the zip a Windows player downloads
  xvfb xdotool python3             # the window's tests: an X server, its keys, the driver
)

# Everything else that scripts/test.sh and bench/run.sh use.
test_packages=(
  libgtest-dev libgmock-dev        # unit and game tests
  xvfb xdotool libxtst-dev x11-xkb-utils  # real-window tests on a virtual X server
  openbox x11-xserver-utils        # fullscreen under a window manager; xrdb for the desktop's dpi
  faketime                         # the real-window time-out, run on fast clocks
  libvterm-dev                     # terminal tests read the screen through a terminal emulator
  clang libclang-rt-14-dev         # the fuzz target (libFuzzer) and sanitizer runtimes
  procps                           # ps, for the benchmark's CPU figures
  desktop-file-utils appstream lintian  # the package test: desktop entry, metainfo, lintian
  chromium python3-websocket       # the web page's test in a headless browser, over DevTools
)

packages=("${play_packages[@]}")
case "${1:-}" in
  --play) ;;
  --package) packages+=("${package_packages[@]}") ;;
  --web) packages=("${web_packages[@]}") ;;
  --windows) packages=("${windows_packages[@]}") ;;
  "")
    packages+=("${package_packages[@]}" "${web_packages[@]}" "${windows_packages[@]}"
      "${test_packages[@]}")
    ;;
  *)
    echo "usage: $0 [--play | --package | --web | --windows]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
((${#missing[@]})) || exit 0

if ((EUID != 0)); then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them as root, then run this again:" >&2
  echo "    apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
