#!/usr/bin/env bash
# The consent answer's TC string from the desktop program against the page's encoder (the
# framework's own library, installed here from its lock file): both decoded and compared field by
# field. About two seconds.
# Usage: scripts/tcf-compare.sh [PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web browser-tests
scripts/npm-ci.sh backends/web/tcf
node tests/web/tcf-compare.js --desktop "${1:-build/debug/app/streamer-career}"
