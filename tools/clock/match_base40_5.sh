#!/bin/sh
# Self-play of main 29f2ecb at 40 moves in 5 s, the referee's margin 0.
# Usage: match_base40_5.sh REFEREE BASE OUT_DIR
#   REFEREE: the referee's match.js; BASE: a quorel binary.
set -eu
referee=$1 base=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
exec node "$referee" --engine1 "name=baseA,cmd=$base uci,proto=uci" \
  --engine2 "name=baseB,cmd=$base uci,proto=uci" --tc 40/5 --margin 0 --games 20 \
  --openings "$here/openings200.pgn" --concurrency 2 \
  --pgn "$out"/games.pgn --json "$out"/summary.json \
  --log "$out"/traffic.log
