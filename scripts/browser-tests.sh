#!/usr/bin/env bash
# The browser build and its tests in Debian's headless chromium: builds the web preset, then
# plays the page on a phone's screen through playwright-core (installed here from the lock file;
# it downloads no browser).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web browser-tests
scripts/web.sh --no-serve
# Installed again only when the lock file changed since the last install.
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.installed-lock 2>/dev/null; then
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error &&
   cp package-lock.json node_modules/.installed-lock)
fi
if ! cmp -s scripts/serve/package-lock.json scripts/serve/node_modules/.installed-lock 2>/dev/null; then
  (cd scripts/serve && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock)
fi
node tests/web/run.js --build build/web "$@"
