#!/usr/bin/env bash
# Draws the home-screen icons of the installable page (backends/web/icons/) from the game's own
# look: its stream icon 🎮 on the accent colour over the night backdrop (docs/theme.md), in
# Debian's headless chromium with the colour emoji font the game draws with. The icons are kept in
# the repository; run this again when the look changes.
#   scripts/icons.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh browser-tests
out=backends/web/icons
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
# $1 size, $2 maskable (1: the picture fills the square, everything that matters within the
# middle 80% circle a launcher's mask keeps), $3 file
draw() {
  local size=$1 maskable=$2 file=$3 tile emoji radius edge dot
  if [ "$maskable" = 1 ]; then tile=100; radius=0; emoji=42; edge=0; dot=28
  else tile=84; radius=22; emoji=50; edge=$(( size / 64 )); dot=18; fi
  cat >"$tmp/icon.html" <<HTML
<!doctype html><html><head><style>
  html, body { margin: 0; width: ${size}px; height: ${size}px; overflow: hidden;
               background: $([ "$maskable" = 1 ] && echo '#9146ff' || echo 'transparent'); }
  .tile { position: absolute; left: $(( (100 - tile) / 2 ))%; top: $(( (100 - tile) / 2 ))%; width: ${tile}%; height: ${tile}%;
          border-radius: ${radius}%; background: radial-gradient(circle at 30% 25%, #a366ff, #9146ff 55%, #6a2fd0);
          display: flex; align-items: center; justify-content: center; box-sizing: border-box;
          border: ${edge}px solid #120e1c; }
  .emoji { font: $(( size * emoji / 100 ))px "Noto Color Emoji"; line-height: 1; }
  .dot { position: absolute; right: ${dot}%; top: ${dot}%; width: 12%; height: 12%; border-radius: 50%;
         background: #ff3b6b; border: $(( size / 80 ))px solid #120e1c; }
</style></head><body><div class="tile"><span class="emoji">🎮</span><div class="dot"></div></div></body></html>
HTML
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --force-device-scale-factor=1 \
    --default-background-color=00000000 --window-size="$size,$size" --screenshot="$tmp/shot.png" \
    "file://$tmp/icon.html" >/dev/null 2>&1
  mv "$tmp/shot.png" "$out/$file"
}
draw 192 0 icon-192.png
draw 512 0 icon-512.png
draw 512 1 icon-maskable-512.png
ls -l "$out"
