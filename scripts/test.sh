#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the C++ suites of the preset,
# then (for debug and release) the browser build played in headless chromium.
# Usage: scripts/test.sh [debug|asan|tsan|release]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
scripts/deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
# The sanitizer runs repeat the C++ suites only: the browser build is one and the same for all.
case "$preset" in
  debug|release)
    scripts/tcf-compare.sh "build/$preset/app/streamer-career"
    scripts/browser-tests.sh --desktop "build/$preset/app/streamer-career" ;;
esac
