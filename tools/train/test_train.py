#!/usr/bin/env python3
"""Tests of the trainer's data reader, input features and network file (no torch needed)."""

import os
import random
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dataline  # noqa: E402
import quantised  # noqa: E402

try:
    import numpy  # noqa: F401
    HAVE_NUMPY = True
except ImportError:
    HAVE_NUMPY = False

START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'


def mirror_fen(fen):
    """The colour mirror: ranks reversed, colours swapped, the other side to move."""
    board, side, castling, ep, half, full = fen.split()
    board = '/'.join(reversed(board.split('/'))).swapcase()
    castling = ''.join(sorted(castling.swapcase(), key='KQkq-'.index))
    ep = '-' if ep == '-' else ep[0] + ('6' if ep[1] == '3' else '3')
    return ' '.join([board, 'b' if side == 'w' else 'w', castling, ep, half, full])


class DataLines(unittest.TestCase):
    GOOD = [
        # line, score and result for the side to move
        (START + ' | 35 | 1.0', 35, 1.0),
        ('rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 2 | 35 | 1.0', -35, 0.0),
        ('8/8/4k3/8/8/4K3/4P3/8 b - - 12 60|-250|0.5', 250, 0.5),
        ('4k3/8/8/8/8/8/8/4K2R w K - 0 1 | +7 | 0.0', 7, 0.0),
    ]
    BAD = [
        'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 | 0 | 0.5',   # five FEN fields
        'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 | 0',       # no result
        START + ' | 12.5 | 0.5',                                               # score not an integer
        START + ' | 12 | 0.7',                                                 # not a game result
        START + ' | 12 | 0.5 | 3',                                             # extra field
        'rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 | 0 | 0.5',  # a rank of nine
        'rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 | 0 | 0.5',    # seven ranks
        'rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 | 0 | 0.5',  # not a piece
        'rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1 | 0 | 0.5',    # no black king
        'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1 | 0 | 0.5',  # side to move
        'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KX - 0 1 | 0 | 0.5',    # castling field
        'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4 0 1 | 0 | 0.5', # en-passant square
        'garbage',
    ]

    def test_good_lines_give_side_to_move_targets_and_bad_lines_are_counted(self):
        lines = [g[0] + '\n' for g in self.GOOD] + [b + '\n' for b in self.BAD] + ['\n']
        random.Random(3).shuffle(lines)
        records, skipped = dataline.read_lines(lines)
        self.assertEqual(skipped, len(self.BAD))
        self.assertEqual(len(records), len(self.GOOD))
        for line, score, result in self.GOOD:
            parsed = dataline.parse_line(line)
            self.assertIsNotNone(parsed, line)
            self.assertEqual((parsed[2], parsed[3]), (score, result), line)
        for line in self.BAD:
            self.assertIsNone(dataline.parse_line(line), line)

    def test_castling_en_passant_and_counters_do_not_change_the_features(self):
        base = dataline.parse_line('r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 2 | 0 | 0.5')
        for fields in ('- - 40 90', 'Kq - 0 1', 'KQkq d6 3 2'):
            other = dataline.parse_line('r3k2r/8/8/3pP3/8/8/8/R3K2R w %s | 0 | 0.5' % fields)
            self.assertEqual(sorted(other[0]), sorted(base[0]), fields)

    def test_chunked_parse_reads_every_line_once_across_chunk_edges(self):
        rng = random.Random(5)
        good = [g[0] for g in self.GOOD]
        lines = [rng.choice(good if rng.random() < 0.8 else self.BAD) for _ in range(400)]
        records, skipped = dataline.read_lines(lines)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, 'data.txt')
            with open(path, 'w') as f:
                f.write('\n'.join(lines))  # no newline after the last line
            size = os.path.getsize(path)
            # Chunk edges everywhere (1 byte), inside lines and separators, and none.
            for step in (1, 61, 97, 1 << 20):
                got = [line.rstrip('\n') for s in range(0, size, step)
                       for line in dataline._chunk_lines(path, s, min(s + step, size))]
                self.assertEqual(got, lines, step)
            if not HAVE_NUMPY:
                return
            one = dataline.parse_file(path, processes=1, chunk_bytes=1 << 30)
            many = dataline.parse_file(path, processes=3, chunk_bytes=61)
        self.assertEqual((one[3], many[3]), (skipped, skipped))
        self.assertEqual(len(one[1]), len(records))
        for a, b in zip(one[:3], many[:3]):
            self.assertTrue((a == b).all())
        for i, (feats, _white, score, result) in enumerate(records):
            self.assertEqual(sorted(f for f in one[0][i] if f != dataline.PAD), sorted(feats))
            self.assertEqual((one[1][i], one[2][i]), (score, int(result * 2)))


class DataToolLines(unittest.TestCase):
    """The self-play data tool's own lines read back through the trainer's reader."""

    @unittest.skipUnless(os.environ.get('QUOREL_DATAGEN'), 'QUOREL_DATAGEN names no data tool')
    def test_every_line_of_the_data_tool_reads_back(self):
        import subprocess
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, 'games.txt')
            subprocess.run([os.environ['QUOREL_DATAGEN'], '--out', out, '--games', '3', '--jobs', '1',
                            '--nodes', '600', '--seed', '5', '--book', 'none'],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=300)
            with open(out) as f:
                lines = [line for line in f if line.strip()]
        records, skipped = dataline.read_lines(lines)
        self.assertGreater(len(lines), 20)
        self.assertEqual(skipped, 0)
        self.assertEqual(len(records), len(lines))
        for (features, white, score, result), line in zip(records, lines):
            fen = line.split('|')[0].split()
            self.assertEqual(white, fen[1] == 'w')
            self.assertEqual(len(features), len(fen[0]) - sum(c.isdigit() or c == '/' for c in fen[0]))
            white_score = int(line.split('|')[1])
            self.assertEqual(score, white_score if white else -white_score)


class Features(unittest.TestCase):
    def test_known_indices(self):
        cases = [  # FEN, indices from the side to move's view
            ('4k3/8/8/8/8/8/8/4K3 w - - 0 1', {5 * 64 + 4, (6 + 5) * 64 + 60}),
            ('4k3/8/8/8/8/8/8/4K3 b - - 0 1', {5 * 64 + (60 ^ 56), (6 + 5) * 64 + (4 ^ 56)}),
            ('4k3/8/8/8/8/8/P7/4K3 b - - 0 1', {5 * 64 + 4, (6 + 5) * 64 + 60, (6 + 0) * 64 + (8 ^ 56)}),
            ('4k3/8/8/8/8/8/8/N3K2q w - - 0 1', {5 * 64 + 4, 11 * 64 + 60, 1 * 64 + 0, (6 + 4) * 64 + 7}),
        ]
        for fen, expected in cases:
            self.assertEqual(set(dataline.parse_line(fen + ' | 0 | 0.5')[0]), expected, fen)

    def test_a_position_and_its_colour_mirror_have_the_same_inputs_and_targets(self):
        fens = [START,
                'r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R b KQ - 3 9',
                '8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 w - - 0 50',
                'rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 2']
        for fen in fens:
            a = dataline.parse_line(fen + ' | 123 | 1.0')
            b = dataline.parse_line(mirror_fen(fen) + ' | -123 | 0.0')
            self.assertEqual(sorted(a[0]), sorted(b[0]), fen)
            self.assertEqual(sorted(map(dataline.other_perspective, a[0])),
                             sorted(map(dataline.other_perspective, b[0])), fen)
            self.assertEqual(a[2:], b[2:], fen)
            self.assertNotEqual(a[1], b[1])
            white_view = dataline.features(dataline.parse_board(fen.split()[0]), True)
            black_view = dataline.features(dataline.parse_board(fen.split()[0]), False)
            self.assertEqual(sorted(map(dataline.other_perspective, white_view)), sorted(black_view))


def small_net(hidden, seed):
    rng = random.Random(seed)
    return quantised.Network(hidden,
                             [rng.randint(-32768, 32767) for _ in range(768 * hidden)],
                             [rng.randint(-32768, 32767) for _ in range(hidden)],
                             [rng.randint(-32768, 32767) for _ in range(2 * hidden)],
                             rng.randint(-(1 << 31), (1 << 31) - 1))


class NetworkFile(unittest.TestCase):
    def test_write_then_read_round_trips_header_and_weights(self):
        net = small_net(8, 1)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, 'net.nnue')
            net.write(path)
            with open(path, "rb") as f:
                data = f.read()
            back = quantised.Network.read(path)
        self.assertEqual(len(data), 40 + 768 * 8 * 2 + 8 * 2 + 16 * 2 + 4)
        self.assertEqual(struct.unpack_from('<8sIIIIiii', data),
                         (b'QORLNET1', 1, 768, 8, 1, 400, 255, 64))
        self.assertEqual(struct.unpack_from('<I', data, 36)[0], quantised.fnv1a(data[40:]))
        self.assertEqual(quantised.fnv1a(b'a'), 0xE40C292C)  # the published FNV-1a value
        self.assertEqual(back.feature_weights, net.feature_weights)
        self.assertEqual(back.feature_bias, net.feature_bias)
        self.assertEqual(back.output_weights, net.output_weights)
        self.assertEqual(back.output_bias, net.output_bias)
        # The layout: feature 1's first weight right after feature 0's H weights, the bias last.
        self.assertEqual(struct.unpack_from('<h', data, 40 + 8 * 2)[0], net.feature_weights[8])
        self.assertEqual(struct.unpack_from('<i', data, len(data) - 4)[0], net.output_bias)

    def test_damaged_files_are_refused(self):
        good = bytearray(small_net(4, 2).to_bytes())

        def changed(offset, value):
            d = bytearray(good)
            d[offset] = value
            return bytes(d)
        damaged = {
            'payload byte': changed(40 + 100, good[140] ^ 1),
            'checksum': changed(36, good[36] ^ 0x80),
            'magic': changed(0, ord('X')),
            'version': changed(8, 2),
            'hidden': changed(16, 5),
            'outputs': changed(20, 2),
            'truncated': bytes(good[:-1]),
            'extra byte': bytes(good) + b'\0',
            'header only': bytes(good[:40]),
            'empty': b'',
        }
        quantised.Network.from_bytes(bytes(good))
        for name, data in damaged.items():
            with self.assertRaises(quantised.NetError, msg=name):
                quantised.Network.from_bytes(data)

    def test_integer_forward_pass(self):
        # H = 2. White: king e1 (324 from White's view), pawn a2 (8); Black: king e8 (764).
        # From Black's view: own king 324, White's king 764, White's pawn 432.
        fen = '4k3/8/8/8/8/8/P7/4K3 w - - 0 1'
        stm = dataline.parse_line(fen + ' | 0 | 0.5')[0]
        self.assertEqual(sorted(stm), [8, 324, 764])
        self.assertEqual(sorted(map(dataline.other_perspective, stm)), [324, 432, 764])
        h = 2
        fw = [0] * (768 * h)
        for f, (a, b) in {324: (100, -50), 764: (200, 30), 8: (7, 1), 432: (1000, 22)}.items():
            fw[f * h], fw[f * h + 1] = a, b
        net = quantised.Network(h, fw, [10, 5], [3, -7, 11, 13], -100)
        # Side to move: (317, -14) clamps to (255, 0); other side: (1310, 7) to (255, 7).
        raw = -100 + 255 * 3 + 0 * -7 + 255 * 11 + 7 * 13
        self.assertEqual(net.raw(stm), raw)
        self.assertEqual(net.evaluate(fen), raw * 400 // (255 * 64))
        # Black to move: the halves swap, (255, 7) meets the first output weights.
        self.assertEqual(net.evaluate(fen.replace(' w ', ' b ')),
                         (-100 + 255 * 3 + 7 * -7 + 255 * 11) * 400 // (255 * 64))
        # Truncation toward zero for a negative sum: -1 * 400 / 16320 is 0, not -1.
        net.output_bias -= raw + 1
        self.assertEqual(net.raw(stm), -1)
        self.assertEqual(net.evaluate(fen), 0)
        net.output_bias -= 16320
        self.assertEqual(net.evaluate(fen), -400)


if __name__ == '__main__':
    unittest.main()
