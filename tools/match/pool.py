#!/usr/bin/python3
"""Pools the referee's JSON summaries of runs of one match (the same two engines, disjoint
openings) into one result, with the referee's trinomial formula: Elo of the mean score, the
95 % interval from the per-game variance.

usage: pool.py SUMMARY.json [SUMMARY.json ...]
"""
import json
import math
import sys


def elo(score):
    score = min(max(score, 1e-9), 1 - 1e-9)
    return -400 * math.log10(1 / score - 1)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    w = d = l = 0
    faults = {}
    for path in sys.argv[1:]:
        run = json.load(open(path))
        w, d, l = w + run["w"], d + run["d"], l + run["l"]
        for engine in run["engines"]:
            counts = faults.setdefault(engine["name"], {})
            for kind, n in engine["faults"].items():
                counts[kind] = counts.get(kind, 0) + n
    n = w + d + l
    score = (w + d / 2) / n
    variance = (w * (1 - score) ** 2 + d * (0.5 - score) ** 2 + l * score ** 2) / n
    error = 1.959964 * math.sqrt(variance / n)
    low, high = elo(score - error), elo(score + error)
    print("%d games: +%d =%d -%d  score %.1f%%  Elo %+.1f +/- %.1f [%+.1f, %+.1f]" %
          (n, w, d, l, 100 * score, elo(score), (high - low) / 2, low, high))
    for name, counts in faults.items():
        print("  faults of %s: %s" % (name, ", ".join("%s %d" % kv for kv in counts.items())))


if __name__ == "__main__":
    main()
