#!/bin/sh
# Self-play of the new build at 40 moves in 5 s, the referee's margin 0.
# Usage: match_tc40_5.sh REFEREE NEW OUT_DIR
#   REFEREE: the referee's match.js; NEW: a quorel binary.
set -eu
referee=$1 new=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
exec node "$referee" --engine1 "name=newA,cmd=$new uci,proto=uci" \
  --engine2 "name=newB,cmd=$new uci,proto=uci" --tc 40/5 --margin 0 --games 40 \
  --openings "$here/openings200.pgn" --concurrency 2 \
  --pgn "$out"/games.pgn --json "$out"/summary.json \
  --log "$out"/traffic.log
