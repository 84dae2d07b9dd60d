#!/usr/bin/env bash
# The consent answer's TC string from the desktop program against the page's encoder (the
# framework's own library, installed here from its lock file): both decoded and compared field by
# field. About two seconds.
# Usage: scripts/tcf-compare.sh [PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web browser-tests
# Installed again only when the lock file changed since the last install.
lock=backends/web/tcf/package-lock.json
if ! cmp -s "$lock" backends/web/tcf/node_modules/.installed-lock 2>/dev/null; then
  (cd backends/web/tcf && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock)
fi
node tests/web/tcf-compare.js --desktop "${1:-build/debug/app/streamer-career}"
