#!/usr/bin/python3
"""Time to a depth on the six positions of nps.py (those of tools/depth_in_time.sh), at each
thread count: the strong search through UCI, a new game and an empty table before each search.
Prints, per position and thread count, the median over the runs of the time the program reports
at the depth (its last info line's "time"), the nodes and the nodes a second per thread. A
benchmark, not a test.

usage: threads_depth.py [--program P] [--depth D] [--hash MB] [--runs N] [--threads 1,2,4,8]
"""
import argparse
import os
import statistics
import subprocess
import tempfile

from nps import POSITIONS  # the six positions of tools/depth_in_time.sh


def field(words, name):
    return int(words[words.index(name) + 1]) if name in words else None


class Engine:
    def __init__(self, program, folder):
        # The program runs in a folder of its own: a relative path is taken from here first.
        self.p = subprocess.Popen([os.path.abspath(program), "uci"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, cwd=folder, bufsize=1)
        self.send("uci")
        self.wait("uciok")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, first_word):
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise SystemExit("the program ended")
            lines.append(line.split())
            if lines[-1] and lines[-1][0] == first_word:
                return lines

    def search(self, threads, hash_mb, fen, depth):
        self.send("setoption name Threads value %d" % threads)
        self.send("setoption name Hash value %d" % hash_mb)
        self.send("ucinewgame")
        self.send("isready")
        self.wait("readyok")
        self.send("position fen " + fen)
        self.send("go depth %d" % depth)
        last = None
        for words in self.wait("bestmove"):
            if words[:1] == ["info"] and field(words, "depth") == depth and "time" in words:
                last = words
        if last is None:
            raise SystemExit("no info line at depth %d for %s" % (depth, fen))
        return field(last, "time") / 1000.0, field(last, "nodes")

    def quit(self):
        self.send("quit")
        self.p.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default="build/quorel")
    parser.add_argument("--depth", type=int, default=20)
    parser.add_argument("--hash", type=int, default=256)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--threads", default="1,2,4,8")
    args = parser.parse_args()
    counts = [int(t) for t in args.threads.split(",")]
    with tempfile.TemporaryDirectory() as folder:
        engine = Engine(args.program, folder)
        print("%-9s %7s %9s %12s %14s" % ("position", "threads", "seconds", "nodes", "nps/thread"))
        totals = {t: 0.0 for t in counts}
        for name, fen in POSITIONS:
            for t in counts:
                runs = [engine.search(t, args.hash, fen, args.depth) for _ in range(args.runs)]
                seconds = statistics.median(r[0] for r in runs)
                nodes = statistics.median(r[1] for r in runs)
                per_thread = statistics.median(r[1] / max(r[0], 1e-3) / t for r in runs)
                totals[t] += seconds
                print("%-9s %7d %9.2f %12d %14.0f" % (name, t, seconds, nodes, per_thread),
                      flush=True)
        engine.quit()
    print("all positions: " + ", ".join("%d threads %.2f s" % (t, totals[t]) for t in counts))


if __name__ == "__main__":
    main()
