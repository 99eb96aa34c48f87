#!/bin/sh
# The new build under xboard against itself under UCI at 40 moves in 2 s, margin 0, from the
# start position (the referee counts a control's moves from the engine's first move, as the
# program does only when the game starts there).
# Usage: match_xb40_2.sh REFEREE NEW OUT_DIR
#   REFEREE: the referee's match.js; NEW: a quorel binary.
set -eu
referee=$1 new=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
exec node "$referee" --engine1 "name=newX,cmd=$new xboard,proto=xboard" \
  --engine2 "name=newU,cmd=$new uci,proto=uci" --tc 40/2 --margin 0 --games 10 \
  --concurrency 2 --pgn "$out"/games.pgn --json "$out"/summary.json \
  --log "$out"/traffic.log
