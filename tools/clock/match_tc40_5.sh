#!/bin/sh
# Self-play of the new build at 40 moves in 5 s, the referee's margin 0.
exec node /work/match/match.js --engine1 "name=newA,cmd=/work/bin/q_new uci,proto=uci" \
  --engine2 "name=newB,cmd=/work/bin/q_new uci,proto=uci" --tc 40/5 --margin 0 --games 40 \
  --openings /work/matches/clock/openings200.pgn --concurrency 2 \
  --pgn /work/matches/clock/tc40_5/games.pgn --json /work/matches/clock/tc40_5/summary.json \
  --log /work/matches/clock/tc40_5/traffic.log
