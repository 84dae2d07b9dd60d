#!/usr/bin/env bash
# Installs each named folder's npm packages from its lock file, again only when the lock file
# changed since the last install. No package downloads a browser: Debian's chromium is used.
#   scripts/npm-ci.sh DIR...
set -euo pipefail
cd "$(dirname "$0")/.."
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1
for dir in "$@"; do
  if ! cmp -s "$dir/package-lock.json" "$dir/node_modules/.installed-lock" 2>/dev/null; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock)
  fi
done
