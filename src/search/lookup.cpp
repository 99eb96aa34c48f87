// lookup.cpp: the transposition-table probe at the start of every search node.
#include "search/search.h"

#include "movegen/movegen.h"

// Returns the probe key of position[ply]: the piece key with the en-passant square and both
// sides' castling rights folded in. The side to move selects the table instead. Black's
// rights use the castling numbers rotated by half a word: with one number for both sides,
// equal rights would cancel, and a position with both sides free to castle would share its
// key with the same position where neither may.
uint64_t probe_key(int ply) {
  const position_entry &p = position[ply];
  int ep = p.enpassant_target ? first_one(p.enpassant_target) : 64;
  uint64_t black_rights = castle_random[p.b_castle & 3];
  return p.hash_key ^ enpassant_random[ep] ^ castle_random[p.w_castle & 3] ^
         (black_rights << 32 | black_rights >> 32);
}

// Returns the distance between the four entries probed for a key: its low ten bits.
int probe_step(uint64_t key) {
  return static_cast<int>(key & 1023);
}

// Probes the table for position[ply]. Leaves the stored move in hash_moves[ply] and returns
// what the entry tells the node (see lookup_result).
int lookup(int ply, int depth, int wtm, int *alpha, int alpha_in, int beta) {
  if (ply < 0 || ply >= max_ply) return lookup_search;
  hash_moves[ply] = 0;
  if (!trans_ref_w || !trans_ref_b || !trans_ref_x) return lookup_search;

  // Step 1: find the first of the four entries whose stored key bits match.
  int d = depth + selective_search_depth;
  uint64_t key = probe_key(ply);
  const uint64_t *table = wtm ? trans_ref_w : trans_ref_b;
  uint64_t index = key & hash_mask;
  int step = probe_step(key);
  int found = -1;
  for (int i = 0; i < 4 && found < 0; i++)
    if (((table[index + i * step] ^ (key >> 16)) & 0xffffffffffffULL) == 0) found = i;
  if (found < 0) return lookup_search;

  // Step 2: offer the stored move to the selectors, whatever the score says.
  transposition_hashes++;
  uint64_t at = index + found * step;
  uint32_t info = static_cast<uint32_t>(wtm ? trans_ref_x[at] >> 32 : trans_ref_x[at]);
  hash_moves[ply] = static_cast<int>(info & 0x1fffff);
  if (hash_moves[ply]) legal_move(ply, wtm, hash_moves[ply]);

  // Step 3: use the score when the entry was searched deep enough.
  if (d < 0) d = 0;
  if (static_cast<int>((info >> 21) & 127) < d) return lookup_search;
  // Mate scores, bounds too, are stored counted from the node and count from the root here.
  int value = static_cast<int>(table[at] >> 48) - 32768;
  if (value > mate_threshold)
    value -= ply - 1;
  else if (value < -mate_threshold)
    value += ply - 1;
  switch ((info >> 28) & 3) {
  case upper_bound:
    transposition_hashes_bound++;
    return value <= alpha_in ? lookup_upper : lookup_search;
  case exact_score:
    transposition_hashes_value++;
    if (value < beta) {
      if (ply > 0 && moved_piece(current_move[ply - 1]) == null_piece) return lookup_search;
      *alpha = value;
    } else {
      *alpha = beta;
    }
    return lookup_exact;
  case lower_bound:
    transposition_hashes_cutoff++;
    return value >= beta ? lookup_lower : lookup_search;
  default:
    return lookup_search;
  }
}
