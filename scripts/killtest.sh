#!/usr/bin/env bash
# The kill test: random play through the automation protocol on a save file, SIGKILLed at random
# moments; after each kill the file must pass SQLite's integrity check, the game must start on it,
# and it must hold a committed state (never half a frame, never older than the last answered save).
# Usage: scripts/killtest.sh [rounds, default 200] [seed]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-200}"
seed="${2:-17}"
# The driver is Python with its SQLite module (python3 on Debian carries it).
scripts/deps.sh python3
cmake --preset debug >/dev/null
cmake --build --preset debug --target streamer-career
exec python3 scripts/killtest.py build/debug/app/streamer-career "$rounds" "$seed"
