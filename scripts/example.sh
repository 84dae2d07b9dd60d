#!/usr/bin/env bash
# Installs the library from a build into a temporary prefix, checks that its headers stand on
# the installed ones alone, builds examples/ against the installed package alone (find_package,
# nothing of this tree but the examples' own files) and runs both programs headless: each ends
# with one line saying OK or FAILED.
# Usage: scripts/example.sh [build-dir]   (default build/debug; its library targets must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
# Every installed header finds what it includes among the installed ones: a public header that
# reaches into an internal/ folder or an uninstalled module fails here, by name.
(cd "$work/prefix/include/KestovaLib" && find . -name '*.h' | sort | while read -r h; do
   { grep -oE '^#include "[^"]+"' "$h" || true; } | sed 's/^#include "//; s/"$//' | while read -r inc; do
     [ -f "$inc" ] || [ -f "$(dirname "$h")/$inc" ] || { echo "installed ${h#./} includes $inc, which is not installed"; exit 1; }
   done
 done)
cmake -S examples -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$work/build"
"$work/build/greeting"
"$work/build/comet-catcher"
