"""Training data lines and the network's input features (plain Python; numpy only for the cache).

A line is `<FEN> | <score> | <result>`: six FEN fields, the score in centipawns from White's side,
the game's result from White's side (1.0, 0.5 or 0.0). Lines that do not parse are skipped and
counted, never fatal.

Features of a piece seen from perspective P: square' = square (P white) or square ^ 56 (P black),
colour' = 0 for P's own pieces, index = (colour' * 6 + type) * 64 + square'.
"""

import os
import re

INPUTS = 768
MAX_PIECES = 32
PAD = INPUTS  # feature index that stands for "no piece" in the padded cache rows

_TYPES = {'p': 0, 'n': 1, 'b': 2, 'r': 3, 'q': 4, 'k': 5}
_CASTLING = re.compile(r'^(-|K?Q?k?q?)$')
_EN_PASSANT = re.compile(r'^(-|[a-h][36])$')
_SCORE = re.compile(r'^[+-]?[0-9]{1,6}$')
_RESULTS = {'1.0': 1.0, '1': 1.0, '0.5': 0.5, '1/2': 0.5, '0.0': 0.0, '0': 0.0}


def parse_board(board):
    """Pieces of a FEN board field as (white?, type, square) with a1 = 0, or None if malformed."""
    ranks = board.split('/')
    if len(ranks) != 8:
        return None
    pieces = []
    kings = [0, 0]
    for row, text in enumerate(ranks):
        rank = 7 - row
        file = 0
        for ch in text:
            if '1' <= ch <= '8':
                file += ord(ch) - ord('0')
            else:
                kind = _TYPES.get(ch.lower())
                if kind is None or file > 7:
                    return None
                white = ch.isupper()
                if kind == 5:
                    kings[0 if white else 1] += 1
                pieces.append((white, kind, rank * 8 + file))
                file += 1
            if file > 8:
                return None
        if file != 8:
            return None
    if kings != [1, 1] or len(pieces) > MAX_PIECES:
        return None
    return pieces


def features(pieces, white_perspective):
    """Feature indices of the pieces seen from one side."""
    out = []
    for white, kind, square in pieces:
        if white_perspective:
            colour, sq = (0 if white else 1), square
        else:
            colour, sq = (0 if not white else 1), square ^ 56
        out.append((colour * 6 + kind) * 64 + sq)
    return out


def other_perspective(index):
    """The same piece's feature seen from the other side: colour' flips, ranks mirror."""
    return ((index + 384) % INPUTS) ^ 56


def parse_line(line):
    """One data line as (stm_features, white_to_move, score_stm, result_stm), or None.

    stm_features are the indices from the side to move's perspective; the other side's are
    other_perspective() of each. Score and result are turned to the side to move's view."""
    parts = line.split('|')
    if len(parts) != 3:
        return None
    fen = parts[0].split()
    if len(fen) != 6:
        return None
    board, side, castling, en_passant, halfmove, fullmove = fen
    if side not in ('w', 'b') or not _CASTLING.match(castling) or not _EN_PASSANT.match(en_passant):
        return None
    if not halfmove.isdigit() or not fullmove.isdigit():
        return None
    score_text = parts[1].strip()
    result = _RESULTS.get(parts[2].strip())
    if not _SCORE.match(score_text) or result is None:
        return None
    pieces = parse_board(board)
    if pieces is None:
        return None
    white = side == 'w'
    score = int(score_text)
    if not white:
        score, result = -score, 1.0 - result
    return features(pieces, white), white, score, result


def read_lines(lines):
    """Parses an iterable of lines: (list of parsed records, number of lines skipped).
    Blank lines are neither records nor skipped."""
    records = []
    skipped = 0
    for line in lines:
        if not line.strip():
            continue
        parsed = parse_line(line)
        if parsed is None:
            skipped += 1
        else:
            records.append(parsed)
    return records, skipped


# --- The binary cache (numpy) -------------------------------------------------------------------

def _chunk_lines(path, start, end):
    """The lines that begin in the byte range [start, end) of a file."""
    with open(path, 'rb') as f:
        if start > 0:
            # From the byte before start: a line that begins before start is the previous
            # chunk's; if that byte ends a line, only it is skipped.
            f.seek(start - 1)
            f.readline()
        while f.tell() < end:
            raw = f.readline()
            if not raw:
                break
            yield raw.decode('utf-8', errors='replace')


def parse_chunk(job):
    """Worker: parses one byte range into numpy arrays (padded features, scores, results)."""
    import numpy as np
    path, start, end = job
    records, skipped = read_lines(_chunk_lines(path, start, end))
    n = len(records)
    feats = np.full((n, MAX_PIECES), PAD, dtype=np.uint16)
    scores = np.empty(n, dtype=np.int32)
    results = np.empty(n, dtype=np.uint8)  # result_stm * 2
    for i, (f, _white, score, result) in enumerate(records):
        feats[i, :len(f)] = f
        scores[i] = score
        results[i] = int(result * 2)
    return feats, scores, results, skipped


def parse_file(path, processes=6, chunk_bytes=8 << 20):
    """Parses a whole data file on several processes. Returns (feats, scores, results, skipped):
    feats (N, 32) uint16 side-to-move feature indices padded with PAD, scores int32 centipawns for
    the side to move, results uint8 (0, 1, 2 = loss, draw, win for the side to move)."""
    import numpy as np
    size = os.path.getsize(path)
    jobs = [(path, s, min(s + chunk_bytes, size)) for s in range(0, size, chunk_bytes)] or [(path, 0, 0)]
    if processes > 1 and len(jobs) > 1:
        import multiprocessing
        with multiprocessing.get_context('fork').Pool(processes) as pool:
            parts = pool.map(parse_chunk, jobs, chunksize=1)
    else:
        parts = [parse_chunk(job) for job in jobs]
    feats = np.concatenate([p[0] for p in parts])
    scores = np.concatenate([p[1] for p in parts])
    results = np.concatenate([p[2] for p in parts])
    return feats, scores, results, sum(p[3] for p in parts)


def load_cached(path, cache_dir, processes=6, log=print):
    """parse_file() through a cache of .npz files keyed by the data file's path, size and mtime."""
    import hashlib
    import time
    import numpy as np
    st = os.stat(path)
    key = '%s|%d|%d' % (os.path.abspath(path), st.st_size, st.st_mtime_ns)
    name = hashlib.sha1(key.encode()).hexdigest()[:16]
    cache = os.path.join(cache_dir, '%s-%s.npz' % (os.path.basename(path), name))
    if os.path.exists(cache):
        try:
            with np.load(cache) as z:
                data = z['feats'], z['scores'], z['results'], int(z['skipped'])
            log('%s: %d positions from the cache %s' % (path, len(data[1]), cache))
            return data
        except (OSError, ValueError, KeyError) as e:
            log('%s: cache %s unreadable (%s), parsing again' % (path, cache, e))
    t0 = time.time()
    feats, scores, results, skipped = parse_file(path, processes)
    seconds = max(time.time() - t0, 1e-9)
    log('%s: parsed %d positions (%d lines skipped) in %.1f s, %.0f lines a second on %d processes'
        % (path, len(scores), skipped, seconds, (len(scores) + skipped) / seconds, processes))
    os.makedirs(cache_dir, exist_ok=True)
    tmp = cache + '.tmp.npz'
    np.savez(tmp, feats=feats, scores=scores, results=results, skipped=np.int64(skipped))
    os.replace(tmp, cache)
    return feats, scores, results, skipped
