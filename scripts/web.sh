#!/usr/bin/env bash
# Installs what is missing, builds the game for a browser into build/web/ and serves it on
# http://127.0.0.1:8080 for any browser on this machine (a phone-sized window plays it as a phone).
# Usage: scripts/web.sh [--port N] [--no-serve]
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || { echo "--port needs a number" >&2; exit 2; }; port="$2"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --no-serve) serve=0; shift ;;
    -h|--help) sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "scripts/web.sh: unknown option '$1' (--port N, --no-serve)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "--port takes a number, not '$port'" >&2; exit 2 ;; esac
scripts/deps.sh web
# Debian's emscripten runs offline with the system's node modules; nothing is downloaded.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The consent signal's libraries, from their lock file.
scripts/npm-ci.sh backends/web/tcf
emcmake cmake --preset web >/dev/null
cmake --build --preset web -j "${SC_JOBS:-4}"
scripts/web-size.sh build/web
[ "$serve" -eq 1 ] || exit 0
# The static server, from its lock file.
scripts/npm-ci.sh scripts/serve
exec node scripts/web-server.js --root build/web --port "$port"
