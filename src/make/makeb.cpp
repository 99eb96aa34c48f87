// makeb.cpp: bishop moves.
#include "make/make.h"

// Moves a bishop in position[ply+1] and recomputes its diagonals from the new occupancy.
void make_move_bishop(int ply, int *move, int wtm) {
  position_entry &p = position[ply + 1];
  int from = from_square(*move), to = to_square(*move);
  // Both colours share this set, so it is updated once, outside the colour branch.
  p.bishops_queens = (p.bishops_queens & clear_mask[from]) | set_mask[to];
  if (wtm) {
    p.w_bishop = (p.w_bishop & clear_mask[from]) | set_mask[to];
    p.w_occupied = (p.w_occupied & clear_mask[from]) | set_mask[to];
    p.hash_key ^= w_bishop_random[from] ^ w_bishop_random[to];
    p.board[from] = 0;
    p.board[to] = bishop;
  } else {
    p.b_bishop = (p.b_bishop & clear_mask[from]) | set_mask[to];
    p.b_occupied = (p.b_occupied & clear_mask[from]) | set_mask[to];
    p.hash_key ^= b_bishop_random[from] ^ b_bishop_random[to];
    p.board[from] = 0;
    p.board[to] = -bishop;
  }
  // The occupancy must already lack from: a bishop going d4 to e5 then sees back through d4, as
  // far as a1 if nothing stands between, where a stale bit would end that ray at d4.
  move_attacks(p, from, to, bishop_attack_set(to, p.w_occupied | p.b_occupied));
}
