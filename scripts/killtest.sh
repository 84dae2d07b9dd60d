#!/usr/bin/env bash
# The kill test: random play through the automation protocol on a save file, SIGKILLed at random
# moments; after each kill the file must pass SQLite's integrity check, the game must start on it,
# and it must hold a committed state (never half a frame, never older than the last answered save).
# Usage: scripts/killtest.sh [rounds, default 200] [seed] [program]
# A long run can be given a copy of the program (say in /tmp), so that rebuilding the tree
# meanwhile does not change the game under it; without one it builds and plays the debug program.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-200}"
seed="${2:-17}"
# The driver is Python with its SQLite module (python3 on Debian carries it).
scripts/deps.sh python3
program="${3:-}"
if [ -z "$program" ]; then
  cmake --preset debug >/dev/null
  cmake --build --preset debug --target streamer-career
  program=build/debug/app/streamer-career
fi
exec python3 scripts/killtest.py "$program" "$rounds" "$seed"
