#!/bin/sh
# depth_in_time.sh: the depth each search completes in a fixed time on six positions (start,
# Kiwipete, two middle games, two end games), the time it used (the strong search starts no
# iteration past its soft limit, so it may stop early) and its speed. A benchmark, not a test.
# Usage: tools/depth_in_time.sh [program [seconds [hash]]]
#   program  default build/quorel; seconds default 10; hash (log2 of the table entries) 20
program=${1:-build/quorel}
seconds=${2:-10}
hash=${3:-20}
case $program in /*) ;; *) program=$(pwd)/$program ;; esac
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
printf '%-10s %-8s %6s %8s %10s\n' position search depth time nps
while IFS='|' read -r name fen; do
  for kind in classic strong; do
    out=$(cd "$work" && printf 'search %s\nhash %s\nst %s\nsetboard %s\nmove\nend\n' \
            "$kind" "$hash" "$seconds" "$fen" | "$program" 2>&1 | tr '\r' '\n')
    depth=$(printf '%s\n' "$out" | grep -o '[0-9][0-9]*->' | tail -n 1 | tr -d '>-')
    nps=$(printf '%s\n' "$out" | sed -n 's/.*nps:\([0-9][0-9]*\).*/\1/p' | tail -n 1)
    used=$(printf '%s\n' "$out" | sed -n 's/.*time: *\([0-9.:]*s\).*cpu.*/\1/p' | tail -n 1)
    printf '%-10s %-8s %6s %8s %10s\n' "$name" "$kind" "${depth:-?}" "${used:-?}" "${nps:-?}"
  done
done <<'POSITIONS'
start|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -
kiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -
middle1|r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -
middle2|r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPPQ2PP/R4R1K w - -
end1|8/5pk1/6p1/7p/7P/6P1/r4PK1/3R4 w - -
end2|8/3k4/2p1p3/1pPpPp2/1P1P1P2/3K4/4B3/8 w - -
POSITIONS
