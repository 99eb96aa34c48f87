#!/bin/sh
# The new build under xboard against itself under UCI at 10 s + 0.1 s, margin 0.
exec node /work/match/match.js --engine1 "name=newX,cmd=/work/bin/q_new xboard,proto=xboard" \
  --engine2 "name=newU,cmd=/work/bin/q_new uci,proto=uci" --tc 10+0.1 --margin 0 --games 10 \
  --openings /work/matches/clock/openings200.pgn --concurrency 2 \
  --pgn /work/matches/clock/xb10/games.pgn --json /work/matches/clock/xb10/summary.json \
  --log /work/matches/clock/xb10/traffic.log
