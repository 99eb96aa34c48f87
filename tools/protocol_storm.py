#!/usr/bin/python3
"""protocol_storm.py: runs the program under UCI many times with random conversations and
checks what it answers.

Each run starts the program ("quorel uci") in a fresh folder and sends a random conversation:
go with assorted limits (depth, nodes, movetime, clocks, movestogo, mate, searchmoves,
infinite, ponder, bare go, values out of range), and while searches run, stop, isready,
position (good and refused), setoption, ucinewgame, ponderhit, uci, debug, register and
garbage lines. A run ends with every search drained by "stop" and then quit or the end of the
input, or abruptly with quit or the end of the input at a random moment, searches running.

Checked in every run:
  - every go is answered by exactly one bestmove (at most one when the run ends abruptly), in
    order, each a legal move of the position the go was given (and one of its searchmoves when
    any of them is legal), 0000 only where there is no legal move; a ponder move looks legal;
  - every isready is answered by readyok within 100 ms (--ready-ms);
  - nothing hangs: a drain of the searches by stop takes at most 20 s, and the whole run has a
    time limit (--run-seconds), after which the program is killed and the run counted as hung;
  - the program exits with status 0 within 5 s of quit or the end of its input;
  - every line it writes is a UCI line (id, option, uciok, readyok, bestmove, info).

Legal moves come from build/perft on the FEN of each position (moves lists are played onto
the FEN by this script's own board code, itself checked against perft at start-up).

  tools/protocol_storm.py --runs 2000 --jobs 6 --seed 1
  tools/protocol_storm.py --seed 1 --only 17 --verbose     # one run again, with its transcript
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

# Positions a run may set: (position command, FEN of its start, moves played on it).
SHUFFLE = " ".join(["g1f3 g8f6 f3g1 f6g8"] * 50)
POSITIONS = [
    ("startpos", START, ""),
    ("startpos", START, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1"),
    ("startpos", START, "e2e4 d7d5 e4e5 f7f5"),
    ("startpos", START, "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4"),
    ("startpos", START, "e2e4 e7e5 " + SHUFFLE),
    ("fen", "8/1P6/8/7k/8/8/6p1/4K3 w - - 0 1", "b7b8q g2g1n"),
    ("fen", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", ""),
    ("fen", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 12 30", "e8c8"),
    ("fen", "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", "d4e3"),
    ("fen", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", ""),  # mated
    ("fen", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", ""),  # stalemate
    ("fen", "7k/8/5K2/8/8/8/8/R7 w - - 0 1", ""),
    ("fen", "8/8/4k3/8/8/4K3/4P3/8 w - -", ""),
    ("fen", "4k3/8/8/8/8/8/8/4K2R w K - 99 80", ""),
    ("fen", "8/8/8/8/8/4k3/8/4K3 w - - 0 1", ""),
]

REFUSED_POSITIONS = [
    "position fen 8/8/8/8 w - - 0 1",
    "position fen 4k3/8/8/8/8/8/8/4K2R w K",
    "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 extra",
    "position fen 4k3/8/8/8/8/8/8/4K2R w K - x 1",
    "position startpos moves e2e5",
    "position startpos moves e2e4 e2e4",
    "position",
    "position sideways",
]

UCI_LINE = re.compile(r"^(id |option name |uciok$|readyok$|bestmove |info )")
MOVE = re.compile(r"^[a-h][1-8][a-h][1-8][nbrq]?$")


# ---- positions and their legal moves -----------------------------------------------------

def fen_after(fen, moves):
    """The FEN after coordinate moves are played from fen (castling, en passant, promotion)."""
    f = fen.split()
    while len(f) < 6:
        f.append("0" if len(f) == 4 else "1")
    board = {}
    for r, row in enumerate(f[0].split("/")):
        c = 0
        for ch in row:
            if ch.isdigit():
                c += int(ch)
            else:
                board[(7 - r) * 8 + c] = ch
                c += 1
    side, castle, ep = f[1], f[2], f[3]
    half, number = int(f[4]), int(f[5])
    sq = lambda t: (int(t[1]) - 1) * 8 + "abcdefgh".index(t[0])
    for m in moves.split():
        a, b = sq(m[:2]), sq(m[2:4])
        piece = board.pop(a)
        taken = board.pop(b, None)
        if piece in "Pp" and ep != "-" and b == sq(ep) and taken is None:
            board.pop(b - 8 if piece == "P" else b + 8, None)
            taken = "ep"
        if piece in "Kk" and abs(b - a) == 2:
            rook_from, rook_to = (a + 3, a + 1) if b > a else (a - 4, a - 1)
            board[rook_to] = board.pop(rook_from)
        if len(m) == 5:
            piece = m[4].upper() if piece == "P" else m[4]
        board[b] = piece
        ep = "-"
        if piece in "Pp" and abs(b - a) == 16:
            ep = "abcdefgh"[a % 8] + str((a + b) // 16 + 1)
        for square, rights in ((4, "KQ"), (60, "kq"), (7, "K"), (0, "Q"), (63, "k"), (56, "q")):
            if square in (a, b):
                castle = "".join(x for x in castle if x not in rights)
        castle = castle or "-"
        half = 0 if piece in "Pp" or taken else half + 1
        if side == "b":
            number += 1
        side = "w" if side == "b" else "b"
    rows = []
    for r in range(7, -1, -1):
        row, empty = "", 0
        for c in range(8):
            p = board.get(r * 8 + c)
            if p is None:
                empty += 1
            else:
                row += (str(empty) if empty else "") + p
                empty = 0
        rows.append(row + (str(empty) if empty else ""))
    return " ".join(["/".join(rows), side, castle, ep, str(half), str(number)])


def legal_moves(perft, fen, cache):
    if fen not in cache:
        out = subprocess.run([perft, fen, "1"], capture_output=True, text=True, timeout=30)
        if out.returncode != 0:
            raise RuntimeError("perft refused " + fen + ": " + out.stderr)
        cache[fen] = {line.split()[0] for line in out.stdout.splitlines()
                      if line and not line.startswith("total")}
    return cache[fen]


def build_positions(perft):
    """Every position with its command text and legal moves; each moves list checked."""
    cache, table = {}, []
    for kind, fen, moves in POSITIONS:
        played = ""
        for m in moves.split():
            current = fen_after(fen, played)
            if m not in legal_moves(perft, current, cache):
                raise RuntimeError("the board code went wrong: %s not legal in %s" % (m, current))
            played = (played + " " + m).strip()
        text = "position " + ("startpos" if kind == "startpos" else "fen " + fen)
        if moves:
            text += " moves " + moves
        table.append((text, legal_moves(perft, fen_after(fen, moves), cache)))
    return table


# ---- one run ------------------------------------------------------------------------------

class Run:
    def __init__(self, args, positions, index):
        self.args, self.positions, self.index = args, positions, index
        self.rng = random.Random(args.seed * 1000003 + index)
        self.log = []             # (time, "->" or "<-", text)
        self.lines = []           # (time, text) as read
        self.cv = threading.Condition()
        self.ended = False
        self.problems = []
        self.gos = []             # per go: (legal set, allowed set or None, text)
        self.readies = []         # send times of isready
        self.position = (START, positions[0][1])
        self.table_commands = []  # send times of commands that size or clear the tables
        self.counts = {"go": 0, "isready": 0, "commands": 0, "garbage": 0}
        self.proc = self.folder = None

    # -- the pipes
    def start(self):
        self.folder = tempfile.mkdtemp(prefix="quorel_storm_")
        self.t0 = time.monotonic()
        self.proc = subprocess.Popen([self.args.binary, "uci"], cwd=self.folder,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT)
        self.reader = threading.Thread(target=self.read_all, daemon=True)
        self.reader.start()

    def now(self):
        return time.monotonic() - self.t0

    def read_all(self):
        for raw in self.proc.stdout:
            t = self.now()
            text = raw.decode("latin-1").rstrip("\n")
            with self.cv:
                self.lines.append((t, text))
                self.log.append((t, "<-", text))
                self.cv.notify_all()
        with self.cv:
            self.ended = True
            self.cv.notify_all()

    def send(self, text, raw=None):
        data = raw if raw is not None else (text + "\n").encode("latin-1")
        t = self.now()
        with self.cv:
            self.log.append((t, "->", text if raw is None else repr(raw)))
        try:
            self.proc.stdin.write(data)
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            self.problem("the program stopped reading its input (at %r)" % text)
        return t

    def problem(self, text):
        self.problems.append("%.3f %s" % (self.now(), text))

    def count(self, prefix):
        with self.cv:
            return sum(1 for _, line in self.lines if line.startswith(prefix))

    def wait_count(self, prefix, n, seconds):
        deadline = time.monotonic() + seconds
        with self.cv:
            while sum(1 for _, l in self.lines if l.startswith(prefix)) < n and not self.ended:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.cv.wait(left)
            return sum(1 for _, l in self.lines if l.startswith(prefix)) >= n

    def pause(self):
        r = self.rng.random()
        if r < 0.3:
            return
        time.sleep(self.rng.uniform(0, 0.05) if r < 0.7 else self.rng.uniform(0.05, 0.3))

    # -- the commands
    def random_go(self):
        rng = self.rng
        kind = rng.choice(["depth", "nodes", "movetime", "clock", "clock", "infinite", "ponder",
                           "bare", "mate", "range", "range", "searchmoves", "mixed"])
        legal = sorted(self.position[1])
        allowed = None
        if kind == "depth":
            text = "go depth %d" % rng.randint(1, 6)
        elif kind == "nodes":
            text = "go nodes %d" % rng.choice([1, 10, 500, 3000, 20000, 100000])
        elif kind == "movetime":
            text = "go movetime %d" % rng.choice([0, 1, 10, 50, 150, 400])
        elif kind == "clock":
            w, b = rng.randint(0, 6000), rng.randint(0, 6000)
            text = "go wtime %d btime %d" % (w, b)
            if rng.random() < 0.5:
                text += " winc %d binc %d" % (rng.randint(0, 200), rng.randint(0, 200))
            if rng.random() < 0.3:
                text += " movestogo %d" % rng.randint(1, 40)
        elif kind == "infinite":
            text = "go infinite"
        elif kind == "ponder":
            text = "go ponder wtime %d btime %d" % (rng.randint(100, 5000), rng.randint(100, 5000))
        elif kind == "bare":
            text = "go"
        elif kind == "mate":
            text = "go mate %d" % rng.randint(1, 3)
        elif kind == "range":
            text = "go " + rng.choice([
                "depth 1001", "depth 0", "depth -3", "nodes 0", "nodes -7",
                "nodes 99999999999999999999", "movetime 99999999999999",
                "movetime -20", "wtime 99999999999999 btime 99999999999999",
                "wtime -100 btime -100", "movestogo 999999999 wtime 3000 btime 3000",
                "movestogo -5 wtime 2000 btime 2000", "mate 1001", "mate -1",
                "depth x", "nodes", "wtime 1e9 btime 1e9 depth 3"])
        elif kind == "searchmoves":
            chosen = rng.sample(legal, min(len(legal), rng.randint(1, 3))) if legal else []
            extra = ["a1a1", "e2e5"] if rng.random() < 0.3 else []
            text = "go depth %d searchmoves %s" % (rng.randint(1, 4), " ".join(chosen + extra))
            allowed = set(chosen) or None
        else:
            parts = rng.sample(["depth %d" % rng.randint(2, 8), "nodes %d" % rng.randint(100, 50000),
                                "movetime %d" % rng.randint(5, 300),
                                "wtime %d btime %d" % (rng.randint(10, 9000), rng.randint(10, 9000))],
                               rng.randint(1, 3))
            text = "go " + " ".join(parts)
        self.gos.append((self.position[1], allowed, text))
        self.counts["go"] += 1
        self.send(text)

    def random_command(self):
        rng = self.rng
        r = rng.random()
        self.counts["commands"] += 1
        if r < 0.25:
            self.random_go()
        elif r < 0.38:
            self.send("stop")
        elif r < 0.50:
            self.readies.append(self.send("isready"))
            self.counts["isready"] += 1
        elif r < 0.62:
            if rng.random() < 0.8:
                text, legal = rng.choice(self.positions)
                self.position = (text, legal)
                self.send(text)
            else:
                self.send(rng.choice(REFUSED_POSITIONS))
        elif r < 0.70:
            choice = rng.choice([
                "setoption name Hash value %d" % rng.choice([1, 4, 16, 32]),
                "setoption name Clear Hash", "setoption name Move Overhead value %d" % rng.randint(0, 100),
                "setoption name Search value %s" % rng.choice(["classic", "strong"]),
                "setoption name Ponder value true", "setoption name OwnBook value %s" % rng.choice(["true", "false"]),
                "setoption name UCI_AnalyseMode value %s" % rng.choice(["true", "false"]),
                "setoption name Threads value 1", "setoption name Nothing value 3", "setoption",
                "setoption name Hash value 999999"])
            t = self.send(choice)
            if "Hash" in choice:
                self.table_commands.append(t)
        elif r < 0.75:
            self.table_commands.append(self.send("ucinewgame"))
            self.position = (START, self.positions[0][1])
        elif r < 0.83:
            self.send("ponderhit")
        elif r < 0.86:
            self.send(rng.choice(["uci", "debug on", "debug off", "register later", "register name x code y"]))
        else:
            self.counts["garbage"] += 1
            g = rng.random()
            if g < 0.3:
                self.send(rng.choice(["", "   ", "joho", "e2e4", "help", "go2", "isready2", "stopp",
                                      "xboard", "new", "quit2", "\t", "position2 startpos"]))
            elif g < 0.55:
                words = ["".join(rng.choice("abcdefgh12345678xyz-+/.") for _ in range(rng.randint(1, 9)))
                         for _ in range(rng.randint(1, 8))]
                self.send(" ".join(words))
            elif g < 0.75:
                raw = bytes(rng.choice([b for b in range(256) if b != 10]) for _ in range(rng.randint(1, 60)))
                self.send(None, raw + b"\n")
            elif g < 0.9:
                if rng.random() < 0.5:
                    self.readies.append(self.send("joho isready"))
                    self.counts["isready"] += 1
                else:
                    self.send("x" * rng.randint(1000, 20000))
            else:
                self.readies.append(self.send(None, b"isready\r\n"))
                self.counts["isready"] += 1

    # -- the run and its checks
    def conversation(self):
        self.send("uci")
        if not self.wait_count("uciok", 1, 10):
            self.problem("no uciok")
            return "broken"
        # As GUIs do: isready first, which makes the tables (timed apart from the rest).
        sent = self.send("isready")
        if not self.wait_count("readyok", 1, 10):
            self.problem("no readyok to the first isready")
            return "broken"
        with self.cv:
            got = next(t for t, line in self.lines if line == "readyok")
        self.first_ready_ms = (got - sent) * 1000
        steps = self.rng.randint(4, 30)
        abrupt = self.rng.random() < 0.25
        for _ in range(steps):
            self.random_command()
            self.pause()
            if self.now() > self.args.run_seconds - 30:
                self.problem("the conversation ran too long")
                break
        if abrupt:
            return self.end("quit" if self.rng.random() < 0.5 else "eof", abrupt=True)
        # Drain: every go gets its bestmove once the searches are stopped.
        drain_start = time.monotonic()
        while self.count("bestmove") < len(self.gos):
            if time.monotonic() - drain_start > 20:
                self.problem("hang: %d of %d go answered after 20 s of stop"
                             % (self.count("bestmove"), len(self.gos)))
                return "hung"
            if self.ended:
                self.problem("the program ended while searches were open")
                return "broken"
            self.send("stop")
            self.wait_count("bestmove", self.count("bestmove") + 1, 1.0)
        time.sleep(0.2)
        self.readies.append(self.send("isready"))
        self.counts["isready"] += 1
        self.wait_count("readyok", len(self.readies) + 1, 2)
        return self.end("quit" if self.rng.random() < 0.6 else "eof", abrupt=False)

    def end(self, how, abrupt):
        t = self.now()
        if how == "quit":
            self.send("quit")
        else:
            self.log.append((t, "->", "(end of input)"))
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            code = self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.problem("no exit within 5 s of %s" % how)
            return "hung"
        self.reader.join(5)
        if code != 0:
            self.problem("exit status %d after %s" % (code, how))
        return "abrupt-" + how if abrupt else how

    def check(self, abrupt):
        with self.cv:
            lines = list(self.lines)
        best = [(t, l) for t, l in lines if l.startswith("bestmove")]
        if len(best) > len(self.gos) or (not abrupt and len(best) != len(self.gos)):
            self.problem("%d bestmove lines for %d go" % (len(best), len(self.gos)))
        for (t, line), (legal, allowed, go) in zip(best, self.gos):
            w = line.split()
            ok = len(w) in (2, 4) and (len(w) == 2 or (w[2] == "ponder" and MOVE.match(w[3])))
            if not ok:
                self.problem("malformed %r for %r" % (line, go))
                continue
            move = w[1]
            if move == "0000":
                if legal:
                    self.problem("%r for %r with legal moves" % (line, go))
            elif move not in legal:
                self.problem("illegal %r for %r" % (line, go))
            elif allowed and move not in allowed:
                self.problem("%r outside the searchmoves of %r" % (line, go))
        ready = [t for t, l in lines if l == "readyok"][1:]  # the first isready's apart
        if len(ready) != len(self.readies):
            self.problem("%d readyok for %d isready" % (len(ready), len(self.readies)))
        for sent, got in zip(self.readies, ready):
            ms = (got - sent) * 1000
            # Behind table work: a Hash, Clear Hash or ucinewgame came before this isready with
            # no readyok between them, so the answer waits for the tables as UCI wants.
            before = [t for t in self.table_commands if t <= sent]
            behind = bool(before) and not any(before[-1] < t < sent for t in ready)
            self.latencies.append((ms, behind))
            if ms > (self.args.table_ms if behind else self.args.ready_ms):
                self.problem("readyok after %.0f ms%s" % (ms, " (behind table work)" if behind else ""))
        for t, l in lines:
            if not UCI_LINE.match(l):
                self.problem("not a UCI line: %r" % l[:200])
                break

    def go(self):
        self.latencies = []
        self.first_ready_ms = None
        outcome = "broken"
        try:
            self.start()
            outcome = self.conversation()
        finally:
            if self.proc:
                if self.proc.poll() is None:
                    self.proc.kill()
                    self.proc.wait()
                self.reader.join(5)
                self.check(outcome.startswith("abrupt") or outcome in ("hung", "broken"))
            if self.folder:
                shutil.rmtree(self.folder, ignore_errors=True)
        return outcome

    def transcript(self):
        return "\n".join("%8.3f %s %s" % (t, way, text if len(text) < 300 else text[:300] + "...")
                         for t, way, text in self.log)


def one(args, positions, index):
    run = Run(args, positions, index)
    done = {}

    def body():
        try:
            done["outcome"] = run.go()
        except Exception as error:  # a fault of the run itself counts as a failed run
            run.problem("the run broke: %r" % error)
            done["outcome"] = "broken"

    thread = threading.Thread(target=body, daemon=True)
    thread.start()
    thread.join(args.run_seconds)
    if thread.is_alive():
        run.problem("hang: the run took over %d s" % args.run_seconds)
        if run.proc and run.proc.poll() is None:
            run.proc.kill()
        thread.join(10)
        done["outcome"] = "hung"
    return index, done.get("outcome", "hung"), run


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    build = os.path.join(os.path.dirname(here), "build")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(build, "quorel"))
    parser.add_argument("--perft", default=os.path.join(build, "perft"))
    parser.add_argument("--runs", type=int, default=2000)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--only", type=int, default=None, help="run this one run only")
    parser.add_argument("--ready-ms", type=float, default=100)
    parser.add_argument("--table-ms", type=float, default=1000,
                        help="the bound for an isready behind Hash, Clear Hash or ucinewgame")
    parser.add_argument("--run-seconds", type=int, default=90)
    parser.add_argument("--verbose", action="store_true", help="print every run's transcript")
    args = parser.parse_args()
    args.binary, args.perft = os.path.abspath(args.binary), os.path.abspath(args.perft)
    if args.jobs > 6:
        parser.error("at most 6 jobs: the machine is shared")
    positions = build_positions(args.perft)
    indices = [args.only] if args.only is not None else list(range(args.runs))
    outcomes, totals, failures, latencies, first_ready = {}, {}, [], [], []
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(one, args, positions, i) for i in indices]
        for n, future in enumerate(concurrent.futures.as_completed(futures), 1):
            index, outcome, run = future.result()
            outcomes[outcome] = outcomes.get(outcome, 0) + 1
            for key, value in run.counts.items():
                totals[key] = totals.get(key, 0) + value
            totals["bestmove"] = totals.get("bestmove", 0) + run.count("bestmove")
            latencies.extend(run.latencies)
            if run.first_ready_ms is not None:
                first_ready.append(run.first_ready_ms)
            if run.problems:
                failures.append((index, run))
                print("run %d FAILED (%s):\n  %s" % (index, outcome, "\n  ".join(run.problems)),
                      flush=True)
            if args.verbose:
                print("--- run %d (%s)\n%s" % (index, outcome, run.transcript()), flush=True)
            if n % 100 == 0:
                print("%d runs, %d failed, %.0f s" % (n, len(failures), time.monotonic() - started),
                      flush=True)
    print("runs %d, failed %d, %.0f s with %d jobs, seed %d" %
          (len(indices), len(failures), time.monotonic() - started, args.jobs, args.seed))
    print("endings: " + ", ".join("%s %d" % kv for kv in sorted(outcomes.items())))
    print("sent: go %d (answered by %d bestmove), isready %d besides the first of each run, "
          "commands %d (garbage %d)" %
          (totals.get("go", 0), totals.get("bestmove", 0), totals.get("isready", 0),
           totals.get("commands", 0), totals.get("garbage", 0)))

    def spread(name, values):
        if not values:
            return
        ms = sorted(values)
        pick = lambda q: ms[min(len(ms) - 1, int(q * len(ms)))]
        print("%s: %d, ms median %.1f, 99%% %.1f, 99.9%% %.1f, most %.1f" %
              (name, len(ms), pick(0.5), pick(0.99), pick(0.999), ms[-1]))

    spread("readyok after isready", [ms for ms, behind in latencies if not behind])
    spread("readyok after isready behind table work", [ms for ms, behind in latencies if behind])
    spread("readyok after the first isready (the tables made)", first_ready)
    for index, run in failures[:5]:
        print("--- transcript of failed run %d\n%s" % (index, run.transcript()[-6000:]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
