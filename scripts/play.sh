#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it: in a window where there is a display,
# else in a browser (the browser build served on http://127.0.0.1:8080).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "No display here: building the browser version instead. Open the address below in a browser."
  exec scripts/web.sh "$@"
fi
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target streamer-career
exec build/release/app/streamer-career --assets assets "$@"
