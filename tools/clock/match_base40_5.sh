#!/bin/sh
# Self-play of main 29f2ecb at 40 moves in 5 s, the referee's margin 0.
exec node /work/match/match.js --engine1 "name=baseA,cmd=/work/bin/q_base uci,proto=uci" \
  --engine2 "name=baseB,cmd=/work/bin/q_base uci,proto=uci" --tc 40/5 --margin 0 --games 20 \
  --openings /work/matches/clock/openings200.pgn --concurrency 2 \
  --pgn /work/matches/clock/base40_5/games.pgn --json /work/matches/clock/base40_5/summary.json \
  --log /work/matches/clock/base40_5/traffic.log
