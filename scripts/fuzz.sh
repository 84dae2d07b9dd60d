#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset: clang, address and undefined-behaviour
# sanitizers) and runs each for a while on a seed corpus made from assets/. Any crash, hang,
# leak or sanitizer report fails the run; the input that caused it is left in build/fuzz/findings.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
# The fuzz targets need clang and its libFuzzer runtime besides the usual.
scripts/deps.sh clang-14 libclang-rt-14-dev

# clang warns about a few things g++ does not; warnings stop the g++ builds, not this one.
SC_WERROR=OFF cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=build/fuzz/run
findings=build/fuzz/findings
rm -rf "$work"
mkdir -p "$work/scene" "$work/locale" "$work/automation" "$work/vast" "$work/snapshot" "$findings"

# Seeds: the game's own data. Part files are single objects, so each is wrapped as a scene.
for f in assets/scenes/*.json assets/templates/*.json; do cp "$f" "$work/scene/"; done
for f in assets/scenes/parts/*.json; do
  { echo '{"objects":['; cat "$f"; echo ']}'; } > "$work/scene/part-$(basename "$f")"
done
cp assets/templates/*.csv "$work/locale/"
cp tests/data/vast/*.xml "$work/vast/"
n=0
while IFS= read -r line; do
  n=$((n + 1))
  printf '%s' "$line" > "$work/automation/seed-$n"
done < fuzz/seeds/automation.txt
cp fuzz/seeds/snapshot/* "$work/snapshot/"

status=0
for target in scene locale automation vast snapshot; do
  log="$work/$target.log"
  echo "== fuzz_$target: ${seconds}s"
  # One input may take a while under the sanitizers; none may take 10 s.
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -dict="fuzz/$target.dict" -print_final_stats=1 \
      -artifact_prefix="$findings/$target-" "$work/$target" >"$log" 2>&1; then
    status=1
    echo "fuzz_$target found a problem:"
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$log" | head -20 || tail -30 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "   inputs run: ${runs:-?}; corpus now $(ls "$work/$target" | wc -l) files"
done
exit $status
