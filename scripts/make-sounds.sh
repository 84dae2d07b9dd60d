#!/usr/bin/env bash
# Makes the game's short sound effects with Debian's sox into assets/audio/: a tap, money in, a
# purchase, going live, a refusal and a goal reached. Small mono 16-bit clips at 22 kHz, each well
# under a second; run again after changing a recipe here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh sox
out=assets/audio
mkdir -p "$out"
fx() {  # name, then sox's synth and effect arguments
  local name="$1"; shift
  sox -n -r 22050 -c 1 -b 16 "$out/$name.wav" "$@"
}
fx tap      synth 0.05 sine 880 fade 0 0.05 0.04 gain -8
fx money    synth 0.09 sine 1318.5 : synth 0.14 sine 1760 fade 0 0.14 0.1 gain -6
fx purchase synth 0.08 square 660 : synth 0.12 square 990 fade 0 0.12 0.08 gain -14
fx live     synth 0.12 sine 523.3 : synth 0.12 sine 659.3 : synth 0.22 sine 784 fade 0 0.22 0.15 gain -6
fx refusal  synth 0.18 sawtooth 220 : synth 0.22 sawtooth 165 fade 0 0.22 0.15 gain -16
fx goal     synth 0.1 sine 784 : synth 0.1 sine 988 : synth 0.1 sine 1175 : synth 0.35 sine 1568 fade 0 0.35 0.3 gain -6
ls -l "$out"/{tap,money,purchase,live,refusal,goal}.wav
