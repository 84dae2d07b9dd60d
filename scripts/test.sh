#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the C++ suites of the preset,
# then (but for tsan) the browser build played in headless chromium beside that preset's program.
# The default is asan: every suite under the address and undefined-behaviour sanitizers, so one
# build both tests the game and checks its memory.
# Usage: scripts/test.sh [asan|debug|tsan|release]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-asan}"
scripts/deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
# The browser build is one and the same for all; the thread checker's run is the C++ suites only.
case "$preset" in
  debug|release|asan)
    scripts/tcf-compare.sh "build/$preset/app/streamer-career"
    scripts/browser-tests.sh --desktop "build/$preset/app/streamer-career" ;;
esac
