#!/usr/bin/env bash
# Makes sure the Debian packages the game builds with are present.
# As root it installs what is missing; as anyone else it prints the one line to run and stops.
# Usage: scripts/deps.sh [web] [browser-tests] [extra-package...]
#   web            adds what the browser build needs (emscripten and node, brotli for its size)
#   browser-tests  adds what its tests need (chromium, npm for playwright-core)
#   any other name is one more package the calling script needs
set -euo pipefail
packages=(ninja-build pkg-config g++ cmake libsqlite3-dev nlohmann-json3-dev libfmt-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev fonts-dejavu-core fonts-noto-color-emoji
          libpugixml-dev libcurl4-openssl-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev ffmpeg)
# node and npm count when their commands are there, whichever package brought them.
for arg in "$@"; do
  case "$arg" in
    web) packages+=(emscripten brotli gzip); command -v node >/dev/null || packages+=(nodejs); command -v npm >/dev/null || packages+=(npm) ;;
    browser-tests) packages+=(chromium fonts-noto-color-emoji); command -v npm >/dev/null || packages+=(npm) ;;
    *) packages+=("$arg") ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Some packages are missing. Install them with:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
