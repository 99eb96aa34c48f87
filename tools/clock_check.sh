#!/usr/bin/env bash
# clock_check.sh: plays the program against itself on the clock and reports the time it took,
# per move and in total, from its own "time used" lines. A benchmark of the clock, run by hand
# on an idle machine, not a test.
#   tools/clock_check.sh st [moves]    "st 2": every move should take 2 to 3 seconds
#   tools/clock_check.sh game [moves]  the default clock, 60 moves in 5 minutes: the program
#                                      plays both sides on its one clock, so 60 moves should
#                                      use no more than 300 seconds in all
set -euo pipefail
mode=${1:-st}
moves=${2:-}
if [ -z "$moves" ]; then if [ "$mode" = game ]; then moves=60; else moves=10; fi; fi
here=$(cd "$(dirname "$0")/.." && pwd)
binary=${QUOREL:-$here/build/quorel}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  for ((i = 0; i < moves; i++)); do echo go; done
  echo end
} > "$work/input"
case $mode in
  st) args="st=2" ;;
  game) args="" ;;
  *) echo "usage: $0 st|game [moves]" >&2; exit 2 ;;
esac
start=$(date +%s.%N)
(cd "$work" && "$binary" $args < input > output)
end=$(date +%s.%N)
grep -o 'time used: *[0-9.]*s' "$work/output" | awk -v mode="$mode" -v wall="$(echo "$end - $start" | bc)" '
  { sub(/time used: */, ""); sub(/s$/, ""); t = $0 + 0; n++; total += t; side[n % 2] += t
    if (t > max) max = t; if (n == 1 || t < min) min = t
    printf "move %3d  %6.1fs\n", n, t }
  END {
    printf "moves %d  shortest %.1fs  longest %.1fs  total %.1fs  wall %.1fs\n", n, min, max, total, wall
    printf "white used %.1fs, black used %.1fs\n", side[1], side[0]
    if (mode == "st" && (min < 2 || max > 3)) { print "outside 2 to 3 seconds"; exit 1 }
    if (mode == "game" && total > 300) { print "over 300 seconds"; exit 1 }
  }'
