#!/bin/sh
# The new build under xboard against itself under UCI at 10 s + 0.1 s, margin 0.
# Usage: match_xb10.sh REFEREE NEW OUT_DIR
#   REFEREE: the referee's match.js; NEW: a quorel binary.
set -eu
referee=$1 new=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
exec node "$referee" --engine1 "name=newX,cmd=$new xboard,proto=xboard" \
  --engine2 "name=newU,cmd=$new uci,proto=uci" --tc 10+0.1 --margin 0 --games 10 \
  --openings "$here/openings200.pgn" --concurrency 2 \
  --pgn "$out"/games.pgn --json "$out"/summary.json \
  --log "$out"/traffic.log
