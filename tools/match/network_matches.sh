#!/bin/sh
# network_matches.sh: the network's matches at 10 s + 0.1 s through the referee: the strong
# search with the network against the same search with the hand-written evaluation (400
# games), and against Phalanx, Glaurung, Toga II and Ethereal (100 games each); every opening
# with both colours. Each match runs as two halves over disjoint openings, side by side;
# tools/match/pool.py joins the halves. A benchmark, run by hand; not a test.
# Usage: tools/match/network_matches.sh PROGRAM REFEREE OUT_DIR
#   PROGRAM  the program (e.g. build/quorel); REFEREE  the referee's match.js
set -eu
program=$1 referee=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
/usr/bin/python3 "$here/openings.py" "$here/../../books/book.txt" 200 8 10 12 > "$out/open200.pgn"
run() { # name, first opening, games, concurrency, engine 2
  node "$referee" --engine1 "name=$5,cmd=$program uci,proto=uci" --engine2 "$6" --tc 10+0.1 \
    --openings "$out/open200.pgn" --opening-start "$2" --games "$3" --concurrency "$4" \
    --pgn "$out/$1.pgn" --json "$out/$1.json" > "$out/$1.txt" 2>&1
}
hce="name=handwritten,cmd=env QUOREL_STRONG_OFF=network $program uci,proto=uci"
run net_vs_hce_A 1 200 3 network "$hce" &
run net_vs_hce_B 101 200 3 network "$hce" &
for engine in "phalanx,proto=xboard" "glaurung,proto=uci,option.Hash=64,option.Threads=1,option.Ponder=false" \
              "toga2,proto=uci,option.Hash=64" "ethereal-chess,proto=uci,option.Hash=64"; do
  name=${engine%%,*}
  run "vs_${name}_A" 1 50 1 Quorel "name=$name,cmd=/usr/games/$engine" &
  run "vs_${name}_B" 26 50 1 Quorel "name=$name,cmd=/usr/games/$engine" &
done
wait
for match in net_vs_hce vs_phalanx vs_glaurung vs_toga2 vs_ethereal-chess; do
  echo "$match: $(/usr/bin/python3 "$here/pool.py" "$out/${match}_A.json" "$out/${match}_B.json" | head -n 1)"
done
