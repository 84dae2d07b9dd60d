#!/usr/bin/env bash
# Remakes the README's two pictures of the page on a phone (docs/pictures/web-installed.png and
# web-loading.png) from a fresh browser build, in Debian's headless chromium. Not run by CI: run it
# after a change to the menu's look or to the page's loading screen, and commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web browser-tests
scripts/web.sh --no-serve
scripts/npm-ci.sh tests/web scripts/serve
node tests/web/readme-pictures.js --build build/web "$@"
