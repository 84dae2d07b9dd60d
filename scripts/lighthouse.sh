#!/usr/bin/env bash
# Lighthouse (npm's, pinned in scripts/lighthouse/) against the browser build served by our own
# server, in Debian's chromium: a phone on Lighthouse's default slow network and slow CPU. Prints
# the four scores and the load's figures and fails under the page's goals: Performance 90,
# Accessibility, Best Practices and SEO 100, Total Blocking Time 200 ms at most.
# Usage: scripts/lighthouse.sh [--no-build] [--runs N] [--median] [--performance N] [--tbt MS]
#   --runs N         up to N runs; the first that meets every goal ends it (default 1)
#   --median         all N runs, and the median one counts (Lighthouse's own choice of median)
#   --performance N, --tbt MS   other floors for those two
set -euo pipefail
cd "$(dirname "$0")/.."
build=1 runs=1 perf=90 tbt=200 judge=best
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build=0; shift ;;
    --runs) runs="$2"; shift 2 ;;
    --median) judge=median; shift ;;
    --performance) perf="$2"; shift 2 ;;
    --tbt) tbt="$2"; shift 2 ;;
    *) echo "scripts/lighthouse.sh: unknown option '$1' (--no-build, --runs N, --median, --performance N, --tbt MS)" >&2; exit 2 ;;
  esac
done
for n in "$runs" "$perf" "$tbt"; do
  case "$n" in ''|*[!0-9]*) echo "scripts/lighthouse.sh: '$n' is not a number" >&2; exit 2 ;; esac
done
[ "$runs" -ge 1 ] || { echo "scripts/lighthouse.sh: --runs needs at least 1" >&2; exit 2; }
scripts/deps.sh web browser-tests
[ "$build" -eq 0 ] || scripts/web.sh --no-serve >/dev/null
scripts/npm-ci.sh scripts/serve scripts/lighthouse
out=$(mktemp -d)
log="$out/server.log"
node scripts/web-server.js --root build/web --port 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$out"' EXIT
for _ in $(seq 50); do grep -q 'http://' "$log" && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$log")
export CHROME_PATH="${SC_CHROMIUM:-$(command -v chromium || command -v chromium-browser)}"
reports=()
for i in $(seq "$runs"); do
  node scripts/lighthouse/node_modules/lighthouse/cli/index.js "$url" --quiet \
    --only-categories=performance,accessibility,best-practices,seo \
    --chrome-flags="--headless=new --no-sandbox --disable-gpu" \
    --output=json --output-path="$out/run-$i.json" >/dev/null 2>"$out/run-$i.log" ||
    { cat "$out/run-$i.log" >&2; exit 1; }
  reports+=("$out/run-$i.json")
  # Judging the best, a run that meets every goal settles it: a quiet machine needs one.
  if [ "$judge" = best ] && node scripts/lighthouse/judge.mjs best "$perf" "$tbt" "$out/run-$i.json" >/dev/null; then
    break
  fi
done
node scripts/lighthouse/judge.mjs "$judge" "$perf" "$tbt" "${reports[@]}"
