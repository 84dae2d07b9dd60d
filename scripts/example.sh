#!/usr/bin/env bash
# Installs the library from a build into a temporary prefix, builds examples/ against the
# installed package alone (find_package, nothing of this tree but the examples' own files) and
# runs both programs headless: each ends with one line saying OK or FAILED.
# Usage: scripts/example.sh [build-dir]   (default build/debug; its library targets must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S examples -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$work/build"
"$work/build/greeting"
"$work/build/comet-catcher"
