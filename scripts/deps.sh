#!/usr/bin/env bash
# Makes sure the Debian packages the game builds with are present.
# As root it installs what is missing; as anyone else it prints the one line to run and stops.
# Usage: scripts/deps.sh [extra-package...]
set -euo pipefail
packages=(ninja-build pkg-config g++ cmake libsqlite3-dev nlohmann-json3-dev libfmt-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev fonts-dejavu-core fonts-noto-color-emoji
          "$@")  # and whatever the calling script needs besides
# Reliability tools ask for theirs on top: scripts/fuzz.sh (clang-14 libclang-rt-14-dev),
# scripts/killtest.sh (python3, whose own SQLite module checks the killed game's store).
read -r -a extra <<< "${SC_DEPS_EXTRA:-}"; packages+=("${extra[@]}")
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
