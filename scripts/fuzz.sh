#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset: clang, address and undefined-behaviour
# sanitizers) and runs each for a while on seeds made from assets/ plus the corpus kept in
# fuzz/corpus/TARGET (what earlier runs learned; the tests replay it on every build). Any crash,
# hang, leak or sanitizer report fails the run; the input that caused it is left in
# build/fuzz/findings. With --keep, the inputs of this run that reach code the kept corpus does
# not are merged into fuzz/corpus (minimised by libFuzzer's merge), to be committed.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [--keep] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
keep=0
targets=()
for arg in "$@"; do
  case "$arg" in
    --keep) keep=1 ;;
    [0-9]*) seconds="$arg" ;;
    *) targets+=("$arg") ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(scene locale automation vast ads consent snapshot)
# The fuzz targets need clang and its libFuzzer runtime besides the usual.
scripts/deps.sh clang-14 libclang-rt-14-dev

# clang warns about a few things g++ does not; warnings stop the g++ builds, not this one.
SC_WERROR=OFF cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=build/fuzz/run
findings=build/fuzz/findings
rm -rf "$work"
# Per target: seeds-T (made from assets/ each run), T (the kept corpus, then what this run adds).
for target in "${targets[@]}"; do
  mkdir -p "$work/$target" "$work/seeds-$target"
  if [ -d "fuzz/corpus/$target" ]; then cp fuzz/corpus/"$target"/* "$work/$target/" 2>/dev/null || true; fi
done
mkdir -p "$findings"

# Seeds: the game's own data. Part files are single objects, so each is wrapped as a scene.
seed() { [ -d "$work/seeds-$1" ]; }
if seed scene; then
  for f in assets/scenes/*.json assets/templates/*.json; do cp "$f" "$work/seeds-scene/"; done
  for f in assets/scenes/parts/*.json; do
    { echo '{"objects":['; cat "$f"; echo ']}'; } > "$work/seeds-scene/part-$(basename "$f")"
  done
fi
if seed locale; then cp assets/templates/*.csv "$work/seeds-locale/"; fi
if seed automation; then
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    printf '%s' "$line" > "$work/seeds-automation/seed-$n"
  done < fuzz/seeds/automation.txt
fi
if seed vast; then cp tests/data/vast/*.xml "$work/seeds-vast/"; fi
if seed ads; then cp assets/ads/network.json assets/ads/house_ads.json "$work/seeds-ads/"; fi
if seed consent; then printf '{"choice": "Accepted"}\n' > "$work/seeds-consent/accepted"; fi

status=0
for target in "${targets[@]}"; do
  log="$work/$target.log"
  echo "== fuzz_$target: ${seconds}s"
  # One input may take a while under the sanitizers; none may take 10 s.
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -dict="fuzz/$target.dict" -print_final_stats=1 \
      -artifact_prefix="$findings/$target-" "$work/$target" "$work/seeds-$target" >"$log" 2>&1; then
    status=1
    echo "fuzz_$target found a problem:"
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$log" | head -20 || tail -30 "$log"
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "   inputs run: ${runs:-?}; corpus now $(ls "$work/$target" | wc -l) files"
  if [ "$keep" = 1 ]; then
    # The smallest set that reaches all this run reached beyond the seeds: the seeds go into the
    # merge first and are taken out again, so only what they do not cover is kept.
    merged="$work/merged-$target"
    mkdir -p "$merged"
    cp "$work/seeds-$target"/* "$merged/"
    # Edges, not how often each ran: that keeps the kept set small (a few hundred tiny files).
    "build/fuzz/fuzz/fuzz_$target" -set_cover_merge=1 -use_counters=0 -max_len=65536 -timeout=10 \
      -rss_limit_mb=2048 "$merged" "$work/$target" >"$work/$target-merge.log" 2>&1
    for f in "$work/seeds-$target"/*; do rm -f "$merged/$(basename "$f")"; done
    # Larger finds are mostly the game's own files with a change: those seed every run anyway.
    find "$merged" -type f -size +4k -delete
    rm -rf "fuzz/corpus/$target"
    mkdir -p "fuzz/corpus/$target"
    cp "$merged"/* "fuzz/corpus/$target/" 2>/dev/null || true
    echo "   kept in fuzz/corpus/$target: $(ls "fuzz/corpus/$target" | wc -l) files," \
      "$(du -sk "fuzz/corpus/$target" | cut -f1) kB"
  fi
done
exit $status
