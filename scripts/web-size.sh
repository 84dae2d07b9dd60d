#!/usr/bin/env bash
# The browser build's weight as a phone downloads it: every file of the page, raw, gzip and
# brotli. Fails when the page is over its budget of 1.5 MB gzip.
set -euo pipefail
dir="${1:-build/web}"
budget=$((1536 * 1024))
files=("$dir/index.html" "$dir/streamer-career.js" "$dir/streamer-career.wasm" "$dir/streamer-career.data" "$dir/tcf.js" "$dir/page_worker.js")
total_raw=0 total_gz=0 total_br=0
printf '%-24s %10s %10s %10s\n' "file" "raw" "gzip" "brotli"
for f in "${files[@]}"; do
  [ -f "$f" ] || { echo "missing: $f" >&2; exit 1; }
  raw=$(stat -c %s "$f")
  gz=$(gzip -9 -c "$f" | wc -c)
  if command -v brotli >/dev/null; then br=$(brotli -q 11 -c "$f" | wc -c); else br=0; fi
  total_raw=$((total_raw + raw)) total_gz=$((total_gz + gz)) total_br=$((total_br + br))
  printf '%-24s %10d %10d %10d\n' "$(basename "$f")" "$raw" "$gz" "$br"
done
printf '%-24s %10d %10d %10d  (budget %d gzip)\n' "the whole page" "$total_raw" "$total_gz" "$total_br" "$budget"
if [ "$total_gz" -gt "$budget" ]; then
  echo "The page is over its budget: $total_gz bytes gzip, at most $budget" >&2
  exit 1
fi
