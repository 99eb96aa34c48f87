#!/usr/bin/python3
"""Trains Quorel's perspective network on `<FEN> | <score> | <result>` lines and writes the
quantised network file (doc/TRAINING.md).

Network: 768 inputs per side -> H hidden (one set of weights for both sides) -> clipped ReLU at
1.0 -> concatenation, side to move first -> 1 output y; predicted centipawns = 400 y.
Target: lambda * sigmoid(score_stm / 400) + (1 - lambda) * result_stm; the loss is the mean of
|sigmoid(y) - target| ** power (power 2: mean squared error, the default).
"""

import argparse
import math
import os
import random
import sys
import time

import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dataline  # noqa: E402
import quantised  # noqa: E402

SCALE, QA, QB = quantised.SCALE, quantised.QA, quantised.QB
# Feature weights and biases: 32 pieces and the bias can never leave int16 in the accumulator.
FEATURE_CLIP = 992 / QA


def output_clip(hidden):
    # Output weights: int16 after scaling by qb, and the int32 output sum keeps half its range
    # free for the bias even with every hidden unit at qa.
    return min(32767 / QB, (1 << 30) / (2 * hidden * QA * QB))


def _rounded(w, scale):
    """w rounded to the file's integer steps in the forward pass, unchanged in the gradient
    (straight-through): the float net then computes what the integer net computes."""
    return w + (torch.round(w * scale) / scale - w).detach()


class PerspectiveNet(torch.nn.Module):
    def __init__(self, hidden, fake_quantise=True):
        super().__init__()
        self.hidden = hidden
        self.fake_quantise = fake_quantise
        self.ft_weight = torch.nn.Parameter(torch.empty(dataline.INPUTS, hidden))
        self.ft_bias = torch.nn.Parameter(torch.empty(hidden))
        self.out = torch.nn.Linear(2 * hidden, 1)
        with torch.no_grad():
            # About 30 pieces: the sum starts near the bias with a spread of about 0.3.
            self.ft_weight.normal_(0.0, 0.3 / math.sqrt(30))
            self.ft_bias.uniform_(0.0, 0.5)
            self.out.weight.uniform_(-1.0 / math.sqrt(2 * hidden), 1.0 / math.sqrt(2 * hidden))
            self.out.bias.zero_()

    def forward(self, x):
        """x: sparse (2B, 768), row 2i the side to move's features of position i, row 2i + 1 the
        other side's; the two halves of the hidden layer then lie side by side without a copy."""
        fw, fb, ow, ob = self.ft_weight, self.ft_bias, self.out.weight, self.out.bias
        if self.fake_quantise:
            fw, fb = _rounded(fw, QA), _rounded(fb, QA)
            ow, ob = _rounded(ow, QB), _rounded(ob, QA * QB)
        acc = torch.sparse.mm(x, fw)
        h = torch.clamp(acc + fb, 0.0, 1.0).view(-1, 2 * self.hidden)
        return torch.nn.functional.linear(h, ow, ob).squeeze(1)

    def clip(self):
        with torch.no_grad():
            self.ft_weight.clamp_(-FEATURE_CLIP, FEATURE_CLIP)
            self.ft_bias.clamp_(-FEATURE_CLIP, FEATURE_CLIP)
            c = output_clip(self.hidden)
            self.out.weight.clamp_(-c, c)
            self.out.bias.clamp_(-(1 << 30) / (QA * QB), (1 << 30) / (QA * QB))

    def quantise(self):
        """The integer network: round to the file's scales, then clamp to int16 / int32."""
        with torch.no_grad():
            fw = torch.round(self.ft_weight * QA).clamp(-32768, 32767).to(torch.int16)
            fb = torch.round(self.ft_bias * QA).clamp(-32768, 32767).to(torch.int16)
            ow = torch.round(self.out.weight[0] * QB).clamp(-32768, 32767).to(torch.int16)
            ob = int(torch.round(self.out.bias[0] * QA * QB).clamp(-(1 << 31), (1 << 31) - 1))
        return quantised.Network(self.hidden, fw.reshape(-1).tolist(), fb.tolist(), ow.tolist(), ob)


class Data:
    """Positions as padded side-to-move feature rows plus targets, in torch tensors."""

    def __init__(self, feats, scores, results, lam):
        self.feats = torch.from_numpy(feats.astype(np.int16))  # widened a batch at a time
        score_p = torch.sigmoid(torch.from_numpy(scores.astype(np.float32)) / SCALE)
        result = torch.from_numpy(results.astype(np.float32)) / 2
        self.target = lam * score_p + (1 - lam) * result
        self.size = len(scores)

    def batch(self, ids):
        """The sparse input of PerspectiveNet.forward for positions ids, and their targets."""
        rows = self.feats[ids].long()
        pad = rows == dataline.PAD
        them = torch.where(pad, rows, ((rows + 384) % dataline.INPUTS) ^ 56)
        both = torch.stack([rows, them], 1).reshape(-1, dataline.MAX_PIECES)
        mask = both != dataline.PAD
        cols = both[mask]
        bags = torch.arange(both.shape[0]).unsqueeze(1).expand(-1, dataline.MAX_PIECES)[mask]
        x = torch.sparse_coo_tensor(torch.stack([bags, cols]), torch.ones(len(cols)),
                                    (both.shape[0], dataline.INPUTS))
        return x, self.target[ids]


def loss_fn(y, target, power):
    d = torch.abs(torch.sigmoid(y) - target)
    return torch.mean(d * d) if power == 2 else torch.mean(d ** power)


def evaluate_loss(net, data, ids, batch_size, power):
    net.eval()
    total = 0.0
    with torch.no_grad():
        for s in range(0, len(ids), batch_size):
            b = ids[s:s + batch_size]
            x, t = data.batch(b)
            total += float(loss_fn(net(x), t, power)) * len(b)
    net.train()
    return total / max(len(ids), 1)


def load_data(args, log):
    parts = [dataline.load_cached(p, args.cache_dir, args.processes, log) for p in args.data]
    feats = np.concatenate([p[0] for p in parts])
    scores = np.concatenate([p[1] for p in parts])
    results = np.concatenate([p[2] for p in parts])
    if args.max_positions and len(scores) > args.max_positions:
        feats, scores, results = (a[:args.max_positions] for a in (feats, scores, results))
    return feats, scores, results


def quantised_check(net, data, ids, log, count=200):
    """Integer evaluations of some positions against the float net: the quantisation's error."""
    qnet = net.quantise()
    ids = ids[:count]
    x, _t = data.batch(ids)
    with torch.no_grad():
        cp = (net(x) * SCALE).tolist()
    diffs = []
    for i, row in enumerate(data.feats[ids].tolist()):
        feats = [f for f in row if f != dataline.PAD]
        diffs.append(abs(qnet.evaluate_features(feats) - cp[i]))
    if diffs:
        log('quantised check on %d positions: mean |int - float| %.2f cp, max %.2f cp'
            % (len(diffs), sum(diffs) / len(diffs), max(diffs)))
    return qnet


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('data', nargs='+', help='data files of <FEN> | <score> | <result> lines')
    p.add_argument('--hidden', type=int, default=256, help='hidden units per side (256)')
    p.add_argument('--epochs', type=int, default=10, help='passes over the training positions (10)')
    p.add_argument('--batch-size', type=int, default=16384, help='positions a step (16384)')
    p.add_argument('--lr', type=float, default=2e-3, help='Adam learning rate at the start (0.002)')
    p.add_argument('--lr-final', type=float, default=0.05,
                   help='the learning rate falls along a cosine to this fraction of --lr (0.05)')
    p.add_argument('--lambda', dest='lam', type=float, default=0.75,
                   help='weight of the search score against the game result in the target (0.75)')
    p.add_argument('--power', type=float, default=2.0,
                   help='loss exponent: 2 = mean squared error (default), 2.5 the stiffer power loss')
    p.add_argument('--float-forward', action='store_true',
                   help='train on float weights; by default the forward pass rounds them as the '
                        'file does (straight-through), so the trained net is the integer net')
    p.add_argument('--threads', type=int, default=8, help='torch threads, at most 8 (8)')
    p.add_argument('--processes', type=int, default=6, help='processes parsing the data (6)')
    p.add_argument('--seed', type=int, default=1, help='seed of the shuffle and the start weights (1)')
    p.add_argument('--val-split', type=float, default=0.05,
                   help='fraction of positions held out for validation, taken from the end of the '
                        'data so that few games straddle it (0.05)')
    p.add_argument('--max-positions', type=int, default=0, help='use only the first N positions')
    p.add_argument('--output', default='quorel.nnue', help='quantised network file (quorel.nnue)')
    p.add_argument('--checkpoint', help='float checkpoint to save (default: OUTPUT.pt)')
    p.add_argument('--resume', help='start from this float checkpoint instead of random weights')
    p.add_argument('--cache-dir', default=os.path.join(os.path.expanduser('~'), '.cache', 'quorel-train'),
                   help='where parsed data is kept between runs (~/.cache/quorel-train)')
    p.add_argument('--report-every', type=float, default=10.0, help='seconds between progress lines (10)')
    args = p.parse_args(argv)
    if not 0 < args.threads <= 8:
        p.error('--threads must be 1 to 8')
    if not 0 <= args.lam <= 1 or not 0 <= args.val_split < 1 or args.hidden <= 0 or args.epochs < 0:
        p.error('--lambda in [0, 1], --val-split in [0, 1), --hidden > 0, --epochs >= 0')
    checkpoint_path = args.checkpoint or args.output + '.pt'

    def log(msg):
        print(msg, flush=True)

    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    random.seed(args.seed)

    feats, scores, results = load_data(args, log)
    n = len(scores)
    if n == 0:
        log('no positions to train on')
        return 1
    data = Data(feats, scores, results, args.lam)
    n_val = int(n * args.val_split)
    train_ids = torch.arange(0, n - n_val)
    val_ids = torch.arange(n - n_val, n)
    log('%d positions: %d training, %d validation; hidden %d, batch %d, lambda %.2f, loss |.|^%g'
        % (n, len(train_ids), len(val_ids), args.hidden, args.batch_size, args.lam, args.power))

    net = PerspectiveNet(args.hidden, not args.float_forward)
    if args.resume:
        state = torch.load(args.resume)
        if state.get('hidden') != args.hidden:
            log('checkpoint %s has hidden size %s, not %d' % (args.resume, state.get('hidden'), args.hidden))
            return 1
        net.load_state_dict(state['model'])
        log('started from %s (epoch %s)' % (args.resume, state.get('epoch')))
    net.clip()
    opt = torch.optim.Adam(net.parameters(), lr=args.lr)
    steps_per_epoch = max(1, math.ceil(len(train_ids) / args.batch_size))
    total_steps = steps_per_epoch * args.epochs

    def lr_at(step):
        f = args.lr_final + (1 - args.lr_final) * 0.5 * (1 + math.cos(math.pi * step / max(total_steps, 1)))
        return args.lr * f

    gen = torch.Generator().manual_seed(args.seed)
    if len(val_ids):
        log('epoch 0  validation loss %.6f' % evaluate_loss(net, data, val_ids, 65536, args.power))
    step = 0
    start = time.time()
    for epoch in range(1, args.epochs + 1):
        t_epoch = time.time()
        perm = train_ids[torch.randperm(len(train_ids), generator=gen)]
        total, seen, last_report, seen_report = 0.0, 0, time.time(), 0
        for s in range(0, len(perm), args.batch_size):
            for g in opt.param_groups:
                g['lr'] = lr_at(step)
            x, t = data.batch(perm[s:s + args.batch_size])
            loss = loss_fn(net(x), t, args.power)
            opt.zero_grad(set_to_none=True)
            loss.backward()
            opt.step()
            net.clip()
            step += 1
            b = len(t)
            total += float(loss) * b
            seen += b
            now = time.time()
            if now - last_report >= args.report_every:
                log('epoch %d  %5.1f%%  train loss %.6f  %.0f positions/s'
                    % (epoch, 100.0 * seen / len(perm), total / seen, (seen - seen_report) / (now - last_report)))
                last_report, seen_report = now, seen
        seconds = time.time() - t_epoch
        val = evaluate_loss(net, data, val_ids, 65536, args.power) if len(val_ids) else float('nan')
        log('epoch %d  train loss %.6f  validation loss %.6f  %.0f positions/s  lr %.2e  %.0f s'
            % (epoch, total / max(seen, 1), val, seen / seconds, lr_at(step), seconds))
        torch.save({'model': net.state_dict(), 'hidden': args.hidden, 'epoch': epoch,
                    'args': vars(args), 'validation_loss': val}, checkpoint_path)
        net.quantise().write(args.output)
    check_ids = val_ids if len(val_ids) else train_ids
    if not net.fake_quantise and len(val_ids):
        net.fake_quantise = True
        log('validation loss of the integer net %.6f'
            % evaluate_loss(net, data, val_ids, 65536, args.power))
        net.fake_quantise = False
    qnet = quantised_check(net, data, check_ids, log)
    qnet.write(args.output)
    torch.save({'model': net.state_dict(), 'hidden': args.hidden, 'epoch': args.epochs,
                'args': vars(args)}, checkpoint_path)
    log('wrote %s and %s after %.0f s' % (args.output, checkpoint_path, time.time() - start))
    return 0


if __name__ == '__main__':
    sys.exit(main())
