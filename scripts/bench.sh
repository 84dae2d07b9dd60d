#!/usr/bin/env bash
# Figures side by side with a peer engine: the same 50-label polled HUD run by our runtime
# (build/release/bench/sc_hud_peer) and by Godot 3.2's server build, as whole program runs,
# interleaved in one run so that a busy machine weighs on both alike.
# Usage: scripts/bench.sh [rounds]   (default 10; the median of the rounds is printed)
# Then, for the runtime's own cases: build/release/bench/sc_bench
# Then what a player pays per screen, the window's CPU and the page's main thread, beside the build
# before the drawing of only what changed (SC_BENCH_BASE, a commit, default eaf0c05; built in a
# worktree of its own under build/); SC_BENCH_SECONDS per screen (default 10), SC_BENCH_SCREENS=0
# leaves them out.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-10}"
case "$rounds" in '' | *[!0-9]* | 0) echo "rounds must be a whole number above 0" >&2; exit 2 ;; esac
frames=3000

scripts/deps.sh godot3-server time
cmake --preset release >/dev/null
cmake --build --preset release --target sc_hud_peer sc_bench

ours=build/release/bench/sc_hud_peer
peer_dir="$(mktemp -d /tmp/sc-peer-XXXXXX)"
trap 'rm -rf "$peer_dir"' EXIT
# Godot writes its import folder into the project: run a copy of the peer's scene.
cp -r bench/peer/godot-hud/. "$peer_dir/"
mine=("$ours")
peer=(godot3-server --path "$peer_dir" --fixed-fps 60)

# One run: wall time in microseconds and maximum RSS in KiB, appended to the named file.
measure() {  # file frames command...
    local file="$1" n="$2" t0 t1
    shift 2
    t0=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$peer_dir/.rss" "$@" "--frames=$n" >/dev/null 2>&1 ||
        { echo "$* --frames=$n failed" >&2; exit 1; }
    t1=$EPOCHREALTIME
    echo "$((${t1/./} - ${t0/./})) $(tail -1 "$peer_dir/.rss")" >>"$file"
}
run() {  # who frames
    if [ "$1" = mine ]; then measure "$results/mine-$2" "$2" "${mine[@]}"; else measure "$results/peer-$2" "$2" "${peer[@]}"; fi
}
# The game's own HUD frame, headless (`BM_MainGameFrame`, microseconds), in the same rounds.
game_frame() {
    build/release/bench/sc_bench --benchmark_filter='^BM_MainGameFrame$' --benchmark_min_time=0.5 \
        --benchmark_format=csv 2>/dev/null | awk -F, '$1 == "\"BM_MainGameFrame\"" {print $3}' >>"$results/game"
}

results="$peer_dir/.results"
mkdir -p "$results"
"${peer[@]}" --frames=1 >/dev/null 2>&1  # the first run imports the project; it is not measured
for ((r = 1; r <= rounds; r++)); do
    # Who goes first alternates, so neither always meets a warmer or a colder machine.
    if ((r % 2)); then order=(mine peer); else order=(peer mine); fi
    for who in "${order[@]}"; do run "$who" "$frames"; done
    for who in "${order[@]}"; do run "$who" 1; done
    game_frame
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
col() { awk -v c="$2" '{print $c}' "$1"; }
fig() { col "$results/$1" "$2" | median; }

o_n=$(fig "mine-$frames" 1); p_n=$(fig "peer-$frames" 1)
o_1=$(fig mine-1 1); p_1=$(fig peer-1 1)
o_game=$(median <"$results/game")
o_rss=$(col "$results/mine-$frames" 2 | sort -n | tail -1); p_rss=$(col "$results/peer-$frames" 2 | sort -n | tail -1)

awk -v on="$o_n" -v pn="$p_n" -v o1="$o_1" -v p1="$p_1" -v orss="$o_rss" -v prss="$p_rss" -v game="$o_game" \
    -v n="$frames" -v rounds="$rounds" 'BEGIN {
    od = (on - o1) / (n - 1); pd = (pn - p1) / (n - 1)
    printf "Median of %d interleaved rounds (wall time of whole runs).\n\n", rounds
    printf "| figure | ours | peer (Godot 3.2 server) | ours / peer |\n|---|---:|---:|---:|\n"
    printf "| %d frames | %.1f ms | %.1f ms | %.3f |\n", n, on / 1000, pn / 1000, on / pn
    printf "| 1 frame (start-up) | %.1f ms | %.1f ms | %.3f |\n", o1 / 1000, p1 / 1000, o1 / p1
    printf "| per frame, (T(%d) - T(1)) / %d | %.2f us | %.2f us | %.4f |\n", n, n - 1, od, pd, od / pd
    printf "| maximum RSS, %d frames | %.1f MiB | %.1f MiB | %.3f |\n", n, orss / 1024, prss / 1024, orss / prss
    printf "\nThe game'"'"'s own HUD frame, headless (sc_bench BM_MainGameFrame, median of the rounds), beside the\n"
    printf "peer'"'"'s per frame: %.2f us against %.2f us, 1/%.0f of it.\n", game, pd, pd / game
}'
echo
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Peer: $(godot3-server --version 2>/dev/null | tail -1)"

[ "${SC_BENCH_SCREENS:-1}" = 0 ] && exit 0
echo
scripts/deps.sh web browser-tests >/dev/null
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
    { echo "the per-screen figures need Xvfb and xdotool (apt-get install xvfb xdotool)" >&2; exit 1; }
base_commit="${SC_BENCH_BASE:-eaf0c05}"
base="build/bench-base-$base_commit"
[ -d "$base" ] || git worktree add --detach "$base" "$base_commit" >/dev/null
( cd "$base" && cmake --preset release >/dev/null && cmake --build --preset release --target streamer-career >/dev/null &&
  scripts/web.sh --no-serve >/dev/null )
cmake --build --preset release --target streamer-career >/dev/null
scripts/web.sh --no-serve >/dev/null
if [ ! -d tests/web/node_modules ]; then
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
node bench/screens.js --seconds "${SC_BENCH_SECONDS:-10}" \
    --window "this build=build/release/app/streamer-career" --window "$base_commit=$base/build/release/app/streamer-career" \
    --page "this build=build/web" --page "$base_commit=$base/build/web"
