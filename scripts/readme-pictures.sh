#!/usr/bin/env bash
# Remakes the README's two pictures of the page on a phone (docs/pictures/web-installed.png and
# web-loading.png) from a fresh browser build, in Debian's headless chromium. Not run by CI: run it
# after a change to the menu's look or to the page's loading screen, and commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web browser-tests
scripts/web.sh --no-serve
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.installed-lock 2>/dev/null; then
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error &&
   cp package-lock.json node_modules/.installed-lock)
fi
if ! cmp -s scripts/serve/package-lock.json scripts/serve/node_modules/.installed-lock 2>/dev/null; then
  (cd scripts/serve && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock)
fi
node tests/web/readme-pictures.js --build build/web "$@"
