#!/bin/sh
# new (i30clock 734c367) against main 29f2ecb, both in UCI (strong search), 10 s + 0.1 s.
exec node /work/match/match.js --engine1 "name=new,cmd=/work/bin/q_new uci,proto=uci" \
  --engine2 "name=base,cmd=/work/bin/q_base uci,proto=uci" --tc 10+0.1 --games 400 \
  --openings /work/matches/clock/openings200.pgn --concurrency 4 \
  --pgn /work/matches/clock/m400/games.pgn --json /work/matches/clock/m400/summary.json \
  --log /work/matches/clock/m400/traffic.log
