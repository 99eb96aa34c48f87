#!/usr/bin/env python3
"""Writes a stand-in network file (nets/quorel.nnue) until a trained one replaces it.

Deterministic and pure Python. Two hidden neurons count material and a little placement (pawns
by rank, knights and bishops by their distance from the centre); the others get small
pseudo-random weights, so that every part of the forward pass has work to do. The file layout
is the one in NETFORMAT.md: a 40-byte header, then the payload, little-endian.

    python3 tools/nnue/placeholder_net.py [--hidden H] [--seed N] [output]
"""
import argparse
import struct
import sys
from array import array

INPUTS = 768
SCALE, QA, QB = 400, 255, 64


def fnv1a(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


class Random:
    """A 64-bit xorshift generator: the same numbers on every Python."""

    def __init__(self, seed):
        self.state = (seed * 0x9E3779B97F4A7C15 + 1) & 0xFFFFFFFFFFFFFFFF or 1

    def below(self, n):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFFFFFFFFFF
        x ^= x >> 7
        x ^= (x << 17) & 0xFFFFFFFFFFFFFFFF
        self.state = x
        return x % n

    def between(self, low, high):
        return low + self.below(high - low + 1)


def build(hidden, seed):
    rng = Random(seed)
    weights = array("h", [0]) * (INPUTS * hidden)
    bias = array("h", [0]) * hidden
    output = array("h", [0]) * (2 * hidden)
    # Material in units of 25 centipawns: pawn, knight, bishop, rook, queen, king.
    material = [4, 13, 13, 20, 36, 0]
    for feature in range(INPUTS):
        colour, kind, square = feature // 384, (feature // 64) % 6, feature % 64
        rank, file = square // 8, square % 8
        row = feature * hidden
        if colour == 0:  # the perspective's own pieces
            weights[row + 0] = material[kind]
            centre = max(3 - file, file - 4) + max(3 - rank, rank - 4)  # 0 centre .. 6 corner
            if kind == 0:
                weights[row + 1] = 2 * max(rank - 1, 0)
            elif kind in (1, 2):
                weights[row + 1] = 6 - 2 * centre
        for i in range(2, hidden):
            weights[row + i] = rng.between(-6, 6)
    bias[1] = 40
    for i in range(2, hidden):
        bias[i] = rng.between(0, 48)
    # 1 unit of neuron 0 is 25 centipawns: 25 * qa * qb / scale = 1020; neuron 1's unit 6.
    output[0], output[hidden] = 1020, -1020
    output[1], output[hidden + 1] = 255, -255
    for i in range(2, hidden):
        w = rng.between(-2, 2)
        output[i], output[hidden + i] = w, -w
    return weights, bias, output, 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", nargs="?", default="nets/quorel.nnue")
    parser.add_argument("--hidden", type=int, default=256)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.hidden < 16 or args.hidden % 16:
        sys.exit("hidden size must be a multiple of 16")
    weights, bias, output, output_bias = build(args.hidden, args.seed)
    parts = [weights, bias, output]
    if sys.byteorder != "little":
        for part in parts:
            part.byteswap()
    payload = b"".join(part.tobytes() for part in parts) + struct.pack("<i", output_bias)
    header = b"QORLNET1" + struct.pack("<IIIIiiiI", 1, INPUTS, args.hidden, 1, SCALE, QA, QB,
                                       fnv1a(payload))
    with open(args.output, "wb") as out:
        out.write(header + payload)
    print(f"{args.output}: hidden {args.hidden}, seed {args.seed}, {len(header) + len(payload)} bytes")


if __name__ == "__main__":
    main()
