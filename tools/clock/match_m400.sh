#!/bin/sh
# new (i30clock 734c367) against main 29f2ecb, both in UCI (strong search), 10 s + 0.1 s.
# Usage: match_m400.sh REFEREE NEW BASE OUT_DIR
#   REFEREE: the referee's match.js; NEW, BASE: quorel binaries.
set -eu
referee=$1 new=$2 base=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
exec node "$referee" --engine1 "name=new,cmd=$new uci,proto=uci" \
  --engine2 "name=base,cmd=$base uci,proto=uci" --tc 10+0.1 --games 400 \
  --openings "$here/openings200.pgn" --concurrency 4 \
  --pgn "$out"/games.pgn --json "$out"/summary.json \
  --log "$out"/traffic.log
