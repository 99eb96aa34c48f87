// nexte.cpp: move selection for the extension search: hash move, captures, checks, passers.
#include "search/search.h"

#include <cstdlib>

#include "evaluate/evaluate.h"
#include "movegen/movegen.h"

namespace {

// Tells whether quiet checking moves may be tried at ply: beyond the first two plies past the
// horizon only by a side that has just given check, and only by a side that has kept giving
// checks along the path from the root.
bool checks_allowed(int ply, int wtm, int depth) {
  int d = std::abs(depth);
  if (d > 1 && !in_check[ply - 1]) return false;
  int checks = 0;
  for (int i = wtm == root_wtm ? 2 : 1; i <= ply - d; i += 2)
    if (in_check[i]) checks++;
  return checks >= ((ply - d) >> 2) && checks >= (d + 1) / 2;
}

// Tells whether a pawn move ends where no enemy pawn can stop the pawn, on the sixth rank or
// beyond (from the mover's side).
bool passer_push(int ply, int wtm, int move) {
  if (move == 0 || moved_piece(move) != pawn) return false;
  const position_entry &p = position[ply];
  int to = to_square(move);
  if (wtm) return (mask_pawn_passed_w[to] & p.b_pawn) == 0 && to >= 40;
  return (mask_pawn_passed_b[to] & p.w_pawn) == 0 && to <= 23;
}

// Builds the passed-pawn stage of ply: the passers' pushes when the quiet moves were not
// generated, otherwise the passer moves picked out of the full list; sorted by exchange.
void build_passer_pushes(int ply, int wtm) {
  NEXT_MOVE &status = next_status[ply];
  if (status.generated == 1) {
    int moves[most_generated];
    int *end = generate_passed_pawn_pushes(ply, wtm, moves);
    last[ply] = first[ply];
    append_moves(ply, moves, end, 0);
    status.generated = 2;
    score_by_exchange(ply, wtm, hash_moves[ply], -9999);
  } else {
    for (int i = 0; i < list_length(ply); i++) {
      int move = first[ply][i];
      sort_value[i] = passer_push(ply, wtm, move) ? exchange(ply, to_square(move), wtm) : -9999;
    }
  }
  sort_moves(ply);
  status.good_captures = count_keys(ply, 0);
}

} // namespace

// Hands out the next move of an extension-search node at ply and returns its stage, 0 when
// there is none: the hash move, captures that do not lose material, checking moves when the
// checks test passes, then safe passed-pawn pushes (code 7). depth is zero or negative.
int next_extension(int ply, int wtm, int depth) {
  if (ply < 1 || ply >= max_ply) return 0;
  NEXT_MOVE &status = next_status[ply];
  switch (status.phase) {
  case HASH_MOVE:
    status.phase = CAPTURE_MOVES;
    if (try_hash_move(ply, wtm)) return HASH_MOVE;
    [[fallthrough]];
  case CAPTURE_MOVES:
    if (status.generated != 1) {
      append_captures(ply, wtm);
      score_by_exchange(ply, wtm, hash_moves[ply], -9999);
      sort_moves(ply);
      status.good_captures = count_keys(ply, 0);
    }
    if (hand_out_sorted(ply)) return CAPTURE_MOVES;
    status.phase = CHECK_MOVES;
    [[fallthrough]];
  case CHECK_MOVES:
    if (status.generated != 3) {
      status.next = last[ply];
      if (checks_allowed(ply, wtm, depth)) {
        append_quiet_moves(ply, wtm);
        status.next = first[ply];
      }
    }
    for (; status.next < last[ply]; status.next++) {
      int move = *status.next;
      if (move == 0) continue;
      if (hash_moves[ply] && same_move(move, hash_moves[ply])) {
        *status.next = 0;
        continue;
      }
      if (give_check(ply, wtm, &move)) {
        current_move[ply] = move;
        *status.next++ = 0;
        return CHECK_MOVES;
      }
    }
    status.phase = REMAINING_MOVES;
    status.remaining_phase = 0;
    [[fallthrough]];
  case REMAINING_MOVES:
    if (status.remaining_phase == 0) {
      build_passer_pushes(ply, wtm);
      status.remaining_phase = 1;
    }
    if (hand_out_sorted(ply)) return PASSED_PAWN_PUSHES;
    status.phase = NO_MORE_MOVES;
    return 0;
  case NO_MORE_MOVES:
    return 0;
  default:
    selection_error("extension", status.phase);
    return 0;
  }
}
