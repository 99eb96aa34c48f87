// nextev.cpp: move selection at a node whose side to move is in check.
#include "search/search.h"

#include "movegen/movegen.h"

// Returns the squares strictly between a single sliding checker on checker_square and the
// king on king_sq, direction being the step from the checker to the king; empty for a knight
// or contact check, for double check and for any other direction.
BITBOARD next_evasion_interpose_squares(int ply, int wtm, int checkers, int direction, int king_sq,
                                        int checker_square) {
  if (checkers != 1 || king_sq < 0 || king_sq > 63 || checker_square < 0 || checker_square > 63)
    return 0;
  const position_entry &p = position[ply];
  BITBOARD knights = wtm ? p.b_knight : p.w_knight;
  if (p.from_attacks[king_sq] & knights) return 0;
  int behind = king_sq - direction;
  if (behind < 0 || behind > 63) return 0;
  switch (direction) {
  case 1:
    return mask_plus1dir[behind] ^ mask_plus1dir[checker_square];
  case 7:
    return mask_plus7dir[behind] ^ mask_plus7dir[checker_square];
  case 8:
    return mask_plus8dir[behind] ^ mask_plus8dir[checker_square];
  case 9:
    return mask_plus9dir[behind] ^ mask_plus9dir[checker_square];
  case -1:
    return mask_minus1dir[behind] ^ mask_minus1dir[checker_square];
  case -7:
    return mask_minus7dir[behind] ^ mask_minus7dir[checker_square];
  case -8:
    return mask_minus8dir[behind] ^ mask_minus8dir[checker_square];
  case -9:
    return mask_minus9dir[behind] ^ mask_minus9dir[checker_square];
  default:
    return 0;
  }
}

namespace {

// Generates the check evasions of ply into its list and orders them by exchange.
void generate_evasions(int ply, int wtm) {
  NEXT_MOVE &status = next_status[ply];
  const position_entry &p = position[ply];
  BITBOARD king_set = wtm ? p.w_king : p.b_king;
  BITBOARD opponent = wtm ? p.b_occupied : p.w_occupied;
  status.generated = 3;
  status.target = 0;
  if (king_set) {
    int king_sq = first_one(king_set);
    BITBOARD checkers = p.from_attacks[king_sq] & opponent;
    int count = popcnt(checkers);
    int checker_square = first_one(checkers);
    int direction = count == 1 ? directions[checker_square][king_sq] : 0;
    status.target =
        next_evasion_interpose_squares(ply, wtm, count, direction, king_sq, checker_square);
    int moves[most_generated];
    int *end = generate_check_evasions(ply, wtm, status.target, count, checker_square, direction,
                                       king_sq, moves);
    append_moves(ply, moves, end, 0);
  }
  score_by_exchange(ply, wtm, hash_moves[ply], bottom_key);
  sort_moves(ply);
  status.good_captures = count_keys(ply, 1);
}

} // namespace

// Hands out the next check evasion at ply and returns its stage, 0 when there is none: the
// hash move, evasions that win material, evasions by history, then the rest. There is no
// null move: stage 1 is taken as stage 2.
int next_evasion(int depth, int ply, int wtm) {
  (void)depth;
  if (ply < 1 || ply >= max_ply) return 0;
  NEXT_MOVE &status = next_status[ply];
  switch (status.phase) {
  case NULL_MOVE:
  case HASH_MOVE:
    status.phase = CAPTURE_MOVES;
    status.remaining_phase = 0;
    if (try_hash_move(ply, wtm)) return HASH_MOVE;
    [[fallthrough]];
  case CAPTURE_MOVES:
    if (status.generated != 3) generate_evasions(ply, wtm);
    if (hand_out_sorted(ply)) return CAPTURE_MOVES;
    status.phase = HISTORY_MOVES;
    [[fallthrough]];
  case HISTORY_MOVES:
    if (pick_history_move(ply, wtm)) return HISTORY_MOVES;
    status.phase = REMAINING_MOVES;
    [[fallthrough]];
  case REMAINING_MOVES:
    for (int *m = first[ply]; m < last[ply]; m++) {
      if (*m == 0) continue;
      current_move[ply] = *m;
      *m = 0;
      return REMAINING_MOVES;
    }
    status.phase = NO_MORE_MOVES;
    return 0;
  case NO_MORE_MOVES:
    return 0;
  default:
    selection_error("evasion", status.phase);
    return 0;
  }
}
