#!/usr/bin/env bash
# The browser build and its tests in Debian's headless chromium: builds the web preset, then
# plays the page on a phone's screen through playwright-core (installed here from the lock file;
# it downloads no browser).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web browser-tests
scripts/web.sh --no-serve
scripts/npm-ci.sh tests/web scripts/serve
node tests/web/run.js --build build/web "$@"
