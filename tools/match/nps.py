#!/usr/bin/python3
"""Nodes a second and depth of UCI engines on the same positions, in one run.

usage: nps.py [--movetime MS] [--hash MB] NAME=COMMAND [NAME=COMMAND ...]

Each engine searches each of six positions (start, Kiwipete, two middle games, two endings)
for MOVETIME milliseconds (default 5000) from a fresh `ucinewgame`; the figures are the last
`info` line's nodes, nps and depth. The engines run one after another, never side by side,
so that they share the machine alike. A benchmark, run by hand; not a test.
"""
import shlex
import subprocess
import sys
import time

POSITIONS = [
    ("start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
    ("kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
    ("middle1", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 1"),
    ("middle2", "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPPQ2PP/R4R1K w - - 0 1"),
    ("end1", "8/5pk1/6p1/7p/7P/6P1/r4PK1/3R4 w - - 0 1"),
    ("end2", "8/3k4/2p1p3/1pPpPp2/1P1P1P2/3K4/4B3/8 w - - 0 1"),
]


def measure(command, movetime, hash_mb):
    engine = subprocess.Popen(command, shell=True, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def send(line):
        engine.stdin.write(line + "\n")
        engine.stdin.flush()

    def wait_for(word):
        lines = []
        while True:
            line = engine.stdout.readline()
            if not line:
                raise RuntimeError("engine ended before " + word)
            lines.append(line.strip())
            if line.split() and line.split()[0] == word:
                return lines

    send("uci")
    wait_for("uciok")
    send("setoption name Hash value %d" % hash_mb)
    rows = []
    for name, fen in POSITIONS:
        send("ucinewgame")
        send("isready")
        wait_for("readyok")
        send("position fen " + fen)
        send("go movetime %d" % movetime)
        info = {}
        for line in wait_for("bestmove"):
            words = line.split()
            if words and words[0] == "info" and "nodes" in words and "depth" in words:
                for key in ("depth", "nodes", "nps"):
                    if key in words:
                        info[key] = int(words[words.index(key) + 1])
        rows.append((name, info.get("depth", 0), info.get("nodes", 0), info.get("nps", 0)))
    send("quit")
    engine.wait(timeout=10)
    return rows


def main():
    args = sys.argv[1:]
    movetime, hash_mb = 5000, 64
    while args and args[0].startswith("--"):
        if args[0] == "--movetime" and len(args) > 1:
            movetime = int(args[1])
        elif args[0] == "--hash" and len(args) > 1:
            hash_mb = int(args[1])
        else:
            sys.exit(__doc__)
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    print("%-12s %-10s %6s %12s %10s" % ("engine", "position", "depth", "nodes", "nps"))
    for engine in args:
        name, _, command = engine.partition("=")
        rows = measure(command, movetime, hash_mb)
        total_nodes = sum(r[2] for r in rows)
        for position, depth, nodes, nps in rows:
            print("%-12s %-10s %6d %12d %10d" % (name, position, depth, nodes, nps))
        print("%-12s %-10s %6s %12d %10.0f" % (name, "all", "", total_nodes,
                                                 total_nodes / (len(rows) * movetime / 1000.0)))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
