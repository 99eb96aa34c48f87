#!/usr/bin/env python3
# clock_report.py: the clocks of a referee match, from its --log (node match.js
# --log FILE): for each engine, the clock left after each of its moves (the clock sent with
# "go" less the time to "bestmove", as the referee charges it, the increment not added), the
# least of them before each control, and the clock at the end of its games. An xboard engine's
# clock is the "time" sent before its move, its think from the last line sent to "move"; give
# the moves of its control (the referee counts them from the engine's first move).
#   tools/clock/clock_report.py LOG BASE_SECONDS [XBOARD_CONTROL_MOVES]
import re
import statistics
import sys
from collections import defaultdict

log, base = sys.argv[1], float(sys.argv[2]) * 1000
control_moves = int(sys.argv[3]) if len(sys.argv) > 3 else 0
line_re = re.compile(r'^(\d+\.\d+) (\S+)#(\d+)([<>]) (.*)$')
games = defaultdict(list)  # (engine, process, game number) -> [(moves to go, clock after)]
state = {}  # (engine, process) -> [game number, side, go time, own clock, moves to go,
           #                      last line sent, xboard moves made in the game]
for raw in open(log, errors='replace'):
    m = line_re.match(raw)
    if not m:
        continue
    t, engine, proc, way, text = float(m[1]) * 1000, m[2], m[3], m[4], m[5]
    key = (engine, proc)
    s = state.setdefault(key, [0, 'w', None, 0, 0, 0, 0])
    if way == '<':
        s[5] = t
    if way == '<' and (text.startswith('ucinewgame') or text == 'new'):
        s[0] += 1
        s[6] = 0
    elif way == '<' and text.startswith('time '):
        s[3] = int(text.split()[1]) * 10
    elif way == '>' and text.startswith('move '):
        mtg = control_moves - s[6] % control_moves if control_moves else 0
        games[(engine, proc, s[0])].append((mtg, s[3] - (t - s[5])))
        s[6] += 1
    elif way == '<' and text.startswith('position'):
        words = text.split()
        moves = len(words) - words.index('moves') - 1 if 'moves' in words else 0
        white_first = 'fen' not in words or words[words.index('fen') + 2] == 'w'
        s[1] = 'w' if (moves % 2 == 0) == white_first else 'b'
    elif way == '<' and text.startswith('go '):
        words = text.split()
        field = lambda name: int(words[words.index(name) + 1]) if name in words else 0
        s[2], s[3], s[4] = t, field('wtime' if s[1] == 'w' else 'btime'), field('movestogo')
    elif way == '>' and text.startswith('bestmove') and s[2] is not None:
        games[(engine, proc, s[0])].append((s[4], s[3] - (t - s[2])))
        s[2] = None

engines = sorted({k[0] for k in games})
for engine in engines:
    mine = [v for k, v in games.items() if k[0] == engine]
    end = sorted(g[-1][1] for g in mine)
    print(f'{engine}: {len(mine)} games, {sum(len(g) for g in mine)} moves')
    least_all = min(c for g in mine for _, c in g)
    print(f'  least clock after a move: {least_all:.0f} ms')
    if any(mtg for g in mine for mtg, _ in g):
        before = [c for g in mine for mtg, c in g if mtg == 1]
        under = sum(1 for g in mine for _, c in g if c < max(100, base / 50))
        print(f'  least clock after the last move before a control: {min(before):.0f} ms '
              f'over {len(before)} controls (median {statistics.median(before):.0f} ms)')
        print(f'  moves leaving under max(100 ms, 2 % of the base): {under}')
    print(f'  clock at the end of a game: median {statistics.median(end) / 1000:.2f} s, '
          f'quartiles {end[len(end) // 4] / 1000:.2f} / {end[3 * len(end) // 4] / 1000:.2f} s, '
          f'least {end[0] / 1000:.2f} s; under 15 % of the base in '
          f'{sum(1 for c in end if c < 0.15 * base)} of {len(end)} games '
          f'({100.0 * sum(1 for c in end if c < 0.15 * base) / len(end):.0f} %)')
