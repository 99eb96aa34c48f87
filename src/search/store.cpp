// store.cpp: writing search results into the transposition table, and ageing it.
#include "search/search.h"

#include <cstddef>

namespace {

// Returns the info half of entry at for the side to move.
uint32_t info_half(uint64_t at, int wtm) {
  return static_cast<uint32_t>(wtm ? trans_ref_x[at] >> 32 : trans_ref_x[at]);
}

// Returns the stored depth of an info half.
int stored_depth(uint32_t info) {
  return static_cast<int>((info >> 21) & 127);
}

// Returns the kind of an info half.
int stored_kind(uint32_t info) {
  return static_cast<int>((info >> 28) & 3);
}

// Chooses where to store position[ply]: the matching entry when one of the four probes
// matches (*match set), else the first old one, else the shallowest (the first on ties).
uint64_t choose_entry(uint64_t key, int wtm, bool *match) {
  const uint64_t *table = wtm ? trans_ref_w : trans_ref_b;
  uint64_t index = key & hash_mask;
  int step = probe_step(key);
  *match = false;
  for (int i = 0; i < 4; i++) {
    uint64_t at = index + i * step;
    if (((table[at] ^ (key >> 16)) & 0xffffffffffffULL) == 0) {
      *match = true;
      return at;
    }
  }
  for (int i = 0; i < 4; i++)
    if (info_half(index + i * step, wtm) & info_old) return index + i * step;
  uint64_t best = index;
  for (int i = 1; i < 4; i++)
    if (stored_depth(info_half(index + i * step, wtm)) < stored_depth(info_half(best, wtm)))
      best = index + i * step;
  return best;
}

// Writes one entry: the score word and the side to move's info half; the other half stays.
void write_entry(uint64_t at, uint64_t key, int wtm, int value, int move, int kind, int d) {
  if (value > 32767) value = 32767; // a saturated bound still bounds the true score
  if (value < -32768) value = -32768;
  uint64_t *table = wtm ? trans_ref_w : trans_ref_b;
  table[at] = ((key >> 16) & 0xffffffffffffULL) | (static_cast<uint64_t>(value + 32768) << 48);
  uint32_t info = (static_cast<uint32_t>(move) & 0x1fffff) |
                  (static_cast<uint32_t>(d > 0 ? (d > 127 ? 127 : d) : 0) << 21) |
                  (static_cast<uint32_t>(kind) << 28);
  if (wtm)
    trans_ref_x[at] = (trans_ref_x[at] & 0xffffffffULL) | (static_cast<uint64_t>(info) << 32);
  else
    trans_ref_x[at] = (trans_ref_x[at] & 0xffffffff00000000ULL) | info;
}

} // namespace

// Stores the result of a node whose moves have all been searched: exact when it raised alpha,
// an upper bound otherwise. Mate scores are stored relative to the node. A deeper exact entry
// of the same position is kept.
void store_best(int ply, int depth, int wtm, int value, int alpha_in, int beta) {
  (void)beta;
  if (!trans_ref_w || !trans_ref_b || !trans_ref_x || ply < 0 || ply >= max_ply) return;
  int d = depth + selective_search_depth;
  uint64_t key = probe_key(ply);
  bool match;
  uint64_t at = choose_entry(key, wtm, &match);
  uint32_t info = info_half(at, wtm);
  if (match && stored_depth(info) > d && stored_kind(info) == exact_score) return;
  int stored = value;
  if (value >= mate_threshold)
    stored = value + (ply - 1);
  else if (value <= -mate_threshold)
    stored = value - (ply - 1);
  int move = 0;
  if (value != alpha_in && principal_variation[ply].length >= ply)
    move = principal_variation[ply].path[ply];
  write_entry(at, key, wtm, stored, move, value > alpha_in ? exact_score : upper_bound, d);
}

// Stores a lower bound of beta with the move that reached it; a mate bound is stored relative
// to the node, as store_best does. Kept instead: a deeper entry of
// the same position, or an exact one of equal depth.
void store_refutation(int ply, int depth, int wtm, int beta) {
  if (!trans_ref_w || !trans_ref_b || !trans_ref_x || ply < 0 || ply >= max_ply) return;
  int d = depth + selective_search_depth;
  uint64_t key = probe_key(ply);
  bool match;
  uint64_t at = choose_entry(key, wtm, &match);
  uint32_t info = info_half(at, wtm);
  if (match &&
      (stored_depth(info) > d || (stored_depth(info) == d && stored_kind(info) == exact_score)))
    return;
  int move = moved_piece(current_move[ply]) == null_piece ? 0 : current_move[ply];
  int stored = beta;
  if (beta >= mate_threshold)
    stored = beta + (ply - 1);
  else if (beta <= -mate_threshold)
    stored = beta - (ply - 1);
  write_entry(at, key, wtm, stored, move, lower_bound, d);
}

// Marks both halves of every transposition entry old, making them the first to be replaced
// while they stay readable.
void age_hash_tables() {
  if (!trans_ref_x) return;
  uint64_t old = (static_cast<uint64_t>(info_old) << 32) | info_old;
  size_t entries = static_cast<size_t>(hash_table_size) + hash_overflow;
  for (size_t i = 0; i < entries; i++) trans_ref_x[i] |= old;
}
