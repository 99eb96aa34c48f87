#!/bin/sh
# The new build under xboard against itself under UCI at 40 moves in 2 s, margin 0, from the
# start position (the referee counts a control's moves from the engine's first move, as the
# program does only when the game starts there).
exec node /work/match/match.js --engine1 "name=newX,cmd=/work/bin/q_new xboard,proto=xboard" \
  --engine2 "name=newU,cmd=/work/bin/q_new uci,proto=uci" --tc 40/2 --margin 0 --games 10 \
  --concurrency 2 --pgn /work/matches/clock/xb40_2/games.pgn --json /work/matches/clock/xb40_2/summary.json \
  --log /work/matches/clock/xb40_2/traffic.log
