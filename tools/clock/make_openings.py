#!/usr/bin/env python3
# make_openings.py: short openings for the clock matches, from the book's lines: every distinct
# 4-ply start, then distinct 6-ply starts, up to the count asked (default 200), as a PGN.
#   tools/clock/make_openings.py [count] > openings.pgn
import re
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 200
text = open(__file__.rsplit('/', 3)[0] + '/books/book.txt').read()
body = text[text.index('\n['):]
parts = re.split(r'\n\[([^\]]*)\]', body)
lines = []
for k in range(1, len(parts), 2):
    moves = []
    for token in parts[k + 1].split():
        token = re.sub(r'^\d+\.+', '', token)
        token = re.sub(r'[!?/\\]+$', '', token)
        if token:
            moves.append(token)
    lines.append((parts[k], moves))
chosen, seen = [], set()
for plies in (4, 6):
    for title, moves in lines:
        start = tuple(moves[:plies])
        if len(start) == plies and start not in seen:
            seen.add(start)
            chosen.append((title, start))
chosen = chosen[:count]
if len(chosen) < count:
    sys.exit(f'only {len(chosen)} distinct openings')
for n, (title, start) in enumerate(chosen, 1):
    san = ' '.join((f'{i // 2 + 1}. ' if i % 2 == 0 else '') + m for i, m in enumerate(start))
    print(f'[Event "opening {n}"]\n[Opening "{title}"]\n[Result "*"]\n\n{san} *\n')
