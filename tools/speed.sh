#!/usr/bin/env bash
# speed.sh: perft and search speed of the program beside Sjeng's perft, in one interleaved run.
# A benchmark, run by hand on a quiet machine, not a test.
#   tools/speed.sh [repeats]        3 repeats by default; each repeat runs every command once
# Environment:
#   QUOREL_BUILD  build folder of the program measured (default build/)
#   QUOREL_BASE   a second build folder (an older build, say) measured beside it, for ratios
#   SJENG         Sjeng's binary (default /usr/games/sjeng); its perft is left out when missing
# Perft figures are leaf nodes per processor second of the whole process (user and system time,
# start-up included); the search figures are build/bench's own "Nodes/second" (and the strong
# search's, where the build has one), which are wall-clock figures: the processor share bench
# had is printed beside them. Each printed figure is the median over the repeats. Every perft
# count is checked against the published one.
set -euo pipefail
repeats=${1:-3}
case $repeats in '' | *[!0-9]* | 0) echo "usage: $0 [repeats >= 1]" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")/.." && pwd)
build=${QUOREL_BUILD:-$here/build}
base=${QUOREL_BASE:-}
sjeng=${SJENG:-/usr/games/sjeng}
for tool in "$build/perft" "$build/bench"; do
  [ -x "$tool" ] || { echo "speed.sh: $tool is missing (run make first)" >&2; exit 1; }
done
if [ -n "$base" ]; then
  for tool in "$base/perft" "$base/bench"; do
    [ -x "$tool" ] || { echo "speed.sh: $tool is missing" >&2; exit 1; }
  done
fi
[ -x "$sjeng" ] || { echo "speed.sh: $sjeng not found, Sjeng left out" >&2; sjeng=; }

names=(start kiwipete pos3 pos4)
fens=("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1")
depths=(6 5 6 5)
counts=(119060324 193690690 11030083 15833292)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command, its output into $work/out, and prints the processor time it used (user and
# system, in seconds), which a busy machine stretches far less than the wall clock; the
# wall-clock seconds are kept in $work/wall.
timed() {
  local TIMEFORMAT='%3U %3S %3R' line
  line=$( { time "$@" > "$work/out" 2>&1; } 2>&1 )
  set -- $line
  echo "$3" > "$work/wall"
  awk -v u="$1" -v s="$2" 'BEGIN { printf "%.3f\n", u + s }'
}

# Records one figure: key and value appended to the results file.
record() { echo "$1 $2" >> "$work/results"; }

# Checks a perft count and records its nodes per second.
perft_figure() {
  local key=$1 seconds=$2 nodes=$3 expected=$4
  if [ "$nodes" != "$expected" ]; then
    echo "speed.sh: $key counted ${nodes:-nothing}, expected $expected" >&2
    exit 1
  fi
  record "$key" "$(awk -v n="$nodes" -v s="$seconds" 'BEGIN { printf "%.0f\n", n / s }')"
}

quorel_perft() { # build-folder key index
  local s
  s=$(timed "$1/perft" "${fens[$3]}" "${depths[$3]}")
  perft_figure "$2:${names[$3]}" "$s" "$(awk '/^total/ { print $2 }' "$work/out")" "${counts[$3]}"
}

sjeng_perft() { # index
  printf 'xboard\nnew\nforce\nsetboard %s\nperft %d\nquit\n' "${fens[$1]}" "${depths[$1]}" \
    > "$work/sjeng.in"
  local s
  s=$(timed sh -c 'exec "$0" < "$1"' "$sjeng" "$work/sjeng.in")
  perft_figure "sjeng:${names[$1]}" "$s" \
    "$(awk '/^Raw nodes for depth/ { print $NF }' "$work/out")" "${counts[$1]}"
}

# Records one figure of the output: key, the line's pattern, the field number.
output_figure() {
  local value
  value=$(awk -v pattern="$2" -v field="$3" '$0 ~ pattern { print $field }' "$work/out")
  if [ -n "$value" ]; then record "$1" "$value"; fi
}

quorel_bench() { # build-folder key
  local cpu
  cpu=$(timed "$1/bench")
  # The share of a processor bench had: its speeds are wall-clock figures, so a share well
  # below 1 means the machine was too busy for them.
  record "$2:share" "$(awk -v c="$cpu" -v w="$(cat "$work/wall")" 'BEGIN { printf "%.0f\n", (w > 0 ? 100 * c / w : 0) }')"
  output_figure "$2:bench" '^Nodes/second:' 2
  output_figure "$2:signature" '^Nodes searched:' 3
  output_figure "$2:strong" '^Strong nodes/second:' 3
  output_figure "$2:strong-signature" '^Strong nodes searched:' 4
}

for ((r = 1; r <= repeats; r++)); do
  echo "repeat $r of $repeats ..." >&2
  for i in "${!names[@]}"; do
    quorel_perft "$build" quorel "$i"
    [ -n "$sjeng" ] && sjeng_perft "$i"
    [ -n "$base" ] && quorel_perft "$base" base "$i"
  done
  quorel_bench "$build" quorel
  [ -n "$base" ] && quorel_bench "$base" base
done

# Prints the median of the figures recorded under key (empty when there are none).
median() {
  awk -v k="$1" '$1 == k { print $2 }' "$work/results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR) printf "%.0f\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { [ -n "$1" ] && [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "median of $repeats repeats: perft leaf nodes per processor second, bench nodes per second"
printf '%-10s %6s %12s %12s %12s %9s %9s\n' what depth quorel sjeng base q/sjeng q/base
for i in "${!names[@]}"; do
  q=$(median "quorel:${names[$i]}")
  s=$(median "sjeng:${names[$i]}")
  b=$(median "base:${names[$i]}")
  printf '%-10s %6s %12s %12s %12s %9s %9s\n' "${names[$i]}" "${depths[$i]}" "$q" "${s:--}" \
    "${b:--}" "$(ratio "$q" "$s" || echo -)" "$(ratio "$q" "$b" || echo -)"
done
for search in bench strong; do
  q=$(median "quorel:$search")
  b=$(median "base:$search")
  [ -z "$q$b" ] && continue
  printf '%-10s %6s %12s %12s %12s %9s %9s\n' "$search" search "${q:--}" - "${b:--}" - \
    "$(ratio "$q" "$b" || echo -)"
done
echo "processor share of bench, per cent: quorel $(median quorel:share)${base:+, base $(median base:share)}"
echo "bench nodes searched: quorel $(median quorel:signature) $(median quorel:strong-signature)" \
  "${base:+, base $(median base:signature) $(median base:strong-signature)}"
