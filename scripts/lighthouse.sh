#!/usr/bin/env bash
# Lighthouse (npm's, pinned in scripts/lighthouse/) against the browser build served by our own
# server, in Debian's chromium: a phone on Lighthouse's default slow network and slow CPU. Prints
# the four scores and the load's figures and fails under the page's goals: Performance 90,
# Accessibility, Best Practices and SEO 100, Total Blocking Time 200 ms at most.
# Usage: scripts/lighthouse.sh [--no-build] [--runs N] [--performance N] [--tbt MS]
#   --runs N         the best of N runs counts (default 1)
#   --performance N, --tbt MS   other floors for those two (CI's while the page is short of them)
set -euo pipefail
cd "$(dirname "$0")/.."
build=1 runs=1 perf=90 tbt=200
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build=0; shift ;;
    --runs) runs="$2"; shift 2 ;;
    --performance) perf="$2"; shift 2 ;;
    --tbt) tbt="$2"; shift 2 ;;
    *) echo "scripts/lighthouse.sh: unknown option '$1' (--no-build, --runs N, --performance N, --tbt MS)" >&2; exit 2 ;;
  esac
done
for n in "$runs" "$perf" "$tbt"; do
  case "$n" in ''|*[!0-9]*) echo "scripts/lighthouse.sh: '$n' is not a number" >&2; exit 2 ;; esac
done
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
for i in $(seq "$runs"); do
  node scripts/lighthouse/node_modules/lighthouse/cli/index.js "$url" --quiet \
    --only-categories=performance,accessibility,best-practices,seo \
    --chrome-flags="--headless=new --no-sandbox --disable-gpu" \
    --output=json --output-path="$out/run-$i.json" >/dev/null 2>"$out/run-$i.log" ||
    { cat "$out/run-$i.log" >&2; exit 1; }
done
node - "$out" "$runs" "$perf" "$tbt" <<'JS'
const fs = require('fs');
const [dir, runs, perfGoal, tbtGoal] = process.argv.slice(2);
const reports = [];
for (let i = 1; i <= Number(runs); i++) reports.push(JSON.parse(fs.readFileSync(`${dir}/run-${i}.json`, 'utf8')));
// The best run by Performance: the others' figures are printed too, for the spread.
const score = (r, c) => Math.round(r.categories[c].score * 100);
reports.sort((a, b) => score(b, 'performance') - score(a, 'performance'));
const goals = {performance: Number(perfGoal), accessibility: 100, 'best-practices': 100, seo: 100};
const metric = (r, id) => r.audits[id].numericValue;
let failed = false;
for (const r of reports) {
  console.log(`Lighthouse ${r.lighthouseVersion}, ${r.configSettings.formFactor}, ` +
              `${r.configSettings.throttlingMethod} throttling, ${r.finalDisplayedUrl}`);
  console.log('  ' + Object.keys(goals).map((c) => `${r.categories[c].title} ${score(r, c)}`).join(', '));
  console.log(`  First Contentful Paint ${(metric(r, 'first-contentful-paint') / 1000).toFixed(1)} s, ` +
              `Largest Contentful Paint ${(metric(r, 'largest-contentful-paint') / 1000).toFixed(1)} s, ` +
              `Speed Index ${(metric(r, 'speed-index') / 1000).toFixed(1)} s, ` +
              `Total Blocking Time ${Math.round(metric(r, 'total-blocking-time'))} ms, ` +
              `Cumulative Layout Shift ${metric(r, 'cumulative-layout-shift').toFixed(3)}, ` +
              `transferred ${Math.round(metric(r, 'total-byte-weight') / 1024)} KB`);
}
const best = reports[0];
for (const [c, goal] of Object.entries(goals)) {
  if (score(best, c) >= goal) continue;
  failed = true;
  console.log(`${best.categories[c].title} ${score(best, c)} is under its goal of ${goal}:`);
  for (const ref of best.categories[c].auditRefs) {
    const a = best.audits[ref.id];
    if (ref.weight > 0 && a.score !== null && a.score < 1) console.log(`  - ${a.title} (${a.displayValue || a.score})`);
  }
}
if (metric(best, 'total-blocking-time') > Number(tbtGoal)) {
  failed = true;
  console.log(`Total Blocking Time ${Math.round(metric(best, 'total-blocking-time'))} ms is over its goal of ${tbtGoal} ms`);
}
console.log(failed ? 'Lighthouse: the page is under its goals' : 'Lighthouse: every goal met');
process.exit(failed ? 1 : 0);
JS
