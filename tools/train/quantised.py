#!/usr/bin/env python3
"""The quantised network file and its exact integer forward pass (plain Python, no torch).

    quantised.py evaluate NET [FEN ...]   centipawns for the side to move, one line per FEN
                                          (FENs from standard input when none is given)
    quantised.py info NET                 the header

The evaluation printed is the one the engine must print for the same file and position.
"""

import struct
import sys
from array import array

import os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dataline  # noqa: E402

MAGIC = b'QORLNET1'
VERSION = 1
SCALE, QA, QB = 400, 255, 64
HEADER = struct.Struct('<8sIIIIiiiI')  # magic, version, inputs, hidden, outputs, scale, qa, qb, checksum
MAX_HIDDEN = 1 << 16


class NetError(Exception):
    pass


def fnv1a(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def _le(arr):
    if sys.byteorder != 'little':
        arr = array(arr.typecode, arr)
        arr.byteswap()
    return arr


class Network:
    """Integer weights: feature_weights (768*H, feature-major), feature_bias (H),
    output_weights (2H, side to move's half first), output_bias."""

    def __init__(self, hidden, feature_weights, feature_bias, output_weights, output_bias,
                 scale=SCALE, qa=QA, qb=QB):
        self.hidden = hidden
        self.feature_weights = array('h', feature_weights)
        self.feature_bias = array('h', feature_bias)
        self.output_weights = array('h', output_weights)
        self.output_bias = int(output_bias)
        self.scale, self.qa, self.qb = scale, qa, qb
        if (len(self.feature_weights) != dataline.INPUTS * hidden or len(self.feature_bias) != hidden
                or len(self.output_weights) != 2 * hidden):
            raise NetError('weight arrays do not match hidden size %d' % hidden)

    def payload(self):
        return (_le(self.feature_weights).tobytes() + _le(self.feature_bias).tobytes()
                + _le(self.output_weights).tobytes() + struct.pack('<i', self.output_bias))

    def to_bytes(self):
        body = self.payload()
        head = HEADER.pack(MAGIC, VERSION, dataline.INPUTS, self.hidden, 1,
                           self.scale, self.qa, self.qb, fnv1a(body))
        return head + body

    def write(self, path):
        tmp = path + '.tmp'
        with open(tmp, 'wb') as f:
            f.write(self.to_bytes())
        os.replace(tmp, path)

    @classmethod
    def from_bytes(cls, data):
        if len(data) < HEADER.size:
            raise NetError('file too short for the header (%d bytes)' % len(data))
        magic, version, inputs, hidden, outputs, scale, qa, qb, checksum = HEADER.unpack_from(data)
        if magic != MAGIC:
            raise NetError('not a network file (magic %r)' % magic)
        if version != VERSION:
            raise NetError('version %d, expected %d' % (version, VERSION))
        if inputs != dataline.INPUTS or outputs != 1 or not 0 < hidden <= MAX_HIDDEN:
            raise NetError('sizes %d -> %d -> %d not supported' % (inputs, hidden, outputs))
        if scale <= 0 or qa <= 0 or qb <= 0:
            raise NetError('scale %d, qa %d, qb %d must be positive' % (scale, qa, qb))
        expected = inputs * hidden * 2 + hidden * 2 + 2 * hidden * 2 + 4
        body = data[HEADER.size:]
        if len(body) != expected:
            raise NetError('payload is %d bytes, %d expected for hidden size %d'
                           % (len(body), expected, hidden))
        if fnv1a(body) != checksum:
            raise NetError('checksum mismatch: the file is damaged')
        o = 0

        def take(count):
            nonlocal o
            a = array('h')
            a.frombytes(body[o:o + 2 * count])
            o += 2 * count
            return _le(a)
        fw = take(inputs * hidden)
        fb = take(hidden)
        ow = take(2 * hidden)
        (ob,) = struct.unpack_from('<i', body, o)
        return cls(hidden, fw, fb, ow, ob, scale, qa, qb)

    @classmethod
    def read(cls, path):
        with open(path, 'rb') as f:
            return cls.from_bytes(f.read())

    def _hidden_layer(self, feats):
        h = self.hidden
        acc = list(self.feature_bias)
        fw = self.feature_weights
        for f in feats:
            row = fw[f * h:(f + 1) * h]
            acc = [a + w for a, w in zip(acc, row)]
        qa = self.qa
        return [0 if a < 0 else (qa if a > qa else a) for a in acc]

    def raw(self, stm_feats):
        """The int32 output sum for a position given by its side-to-move feature indices."""
        h = self.hidden
        us = self._hidden_layer(stm_feats)
        them = self._hidden_layer([dataline.other_perspective(f) for f in stm_feats])
        ow = self.output_weights
        return (self.output_bias + sum(a * w for a, w in zip(us, ow[:h]))
                + sum(a * w for a, w in zip(them, ow[h:])))

    def evaluate_features(self, stm_feats):
        n = self.raw(stm_feats) * self.scale
        d = self.qa * self.qb
        q = abs(n) // d  # truncation toward zero, as in C++
        return q if n >= 0 else -q

    def evaluate(self, fen):
        """Centipawns for the side to move of a FEN (six fields, or four)."""
        fields = fen.split()
        if len(fields) == 4:
            fields += ['0', '1']
        parsed = dataline.parse_line(' '.join(fields) + ' | 0 | 0.5')
        if parsed is None:
            raise NetError('bad FEN: %s' % fen.strip())
        return self.evaluate_features(parsed[0])


def main(argv):
    if len(argv) < 3 or argv[1] not in ('evaluate', 'info'):
        sys.stderr.write(__doc__)
        return 2
    try:
        net = Network.read(argv[2])
    except (OSError, NetError) as e:
        sys.stderr.write('error: %s: %s\n' % (argv[2], e))
        return 1
    if argv[1] == 'info':
        print('hidden %d  scale %d  qa %d  qb %d  output bias %d'
              % (net.hidden, net.scale, net.qa, net.qb, net.output_bias))
        return 0
    fens = argv[3:] or [line for line in sys.stdin if line.strip()]
    status = 0
    for fen in fens:
        fen = fen.split('|')[0]  # a data line evaluates too
        try:
            print(net.evaluate(fen))
        except NetError as e:
            sys.stderr.write('error: %s\n' % e)
            status = 1
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv))
