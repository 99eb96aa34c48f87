#!/usr/bin/python3
"""Writes match openings as PGN from the book's lines: distinct prefixes of each line.

usage: openings.py BOOK_TXT COUNT PLIES [PLIES ...] > openings.pgn

Each book line gives one opening per ply count asked for (when it is that long); repeated
prefixes are dropped, and COUNT of those left are taken at even spacing so that every
family of the book is represented. Each is played with both colours by the referee.
"""
import re
import sys


def book_lines(path):
    lines, current = [], None
    for text in open(path, encoding="utf-8"):
        text = text.rstrip("\n")
        if text.startswith("["):
            close = text.find("]")
            if close < 0:
                current = None
                continue
            current = [text[1:close], []]
            lines.append(current)
            text = text[close + 1:]
        elif not text.strip():
            current = None
            continue
        if current is None:
            continue
        for word in text.split():
            word = re.sub(r"^[0-9.]+", "", word)
            word = word.rstrip("!?/\\")
            if word and word[0] not in "!?/\\":
                current[1].append(word)
    return [line for line in lines if line[1]]


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    lines = book_lines(sys.argv[1])
    count = int(sys.argv[2])
    plies = [int(p) for p in sys.argv[3:]]
    seen, openings = set(), []
    for ply in plies:
        for title, moves in lines:
            if len(moves) < ply:
                continue
            key = tuple(moves[:ply])
            if key not in seen:
                seen.add(key)
                openings.append((title, key))
    if len(openings) < count:
        sys.exit("only %d distinct openings" % len(openings))
    step = len(openings) / count
    for n in range(count):
        title, moves = openings[int(n * step)]
        print('[Event "%s"]' % title.replace('"', "'"))
        print('[Result "*"]\n')
        text = []
        for i, move in enumerate(moves):
            if i % 2 == 0:
                text.append("%d." % (i // 2 + 1))
            text.append(move)
        print(" ".join(text) + " *\n")


if __name__ == "__main__":
    main()
