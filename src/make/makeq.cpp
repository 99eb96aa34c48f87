// makeq.cpp: queen moves.
#include "make/make.h"

// Moves a queen in position[ply+1] and recomputes its eight rays from the new occupancy.
void make_move_queen(int ply, int *move, int wtm) {
  position_entry &p = position[ply + 1];
  int from = from_square(*move), to = to_square(*move);
  // A queen belongs to both slider sets, so both must follow it; castling, for one, finds the
  // slider on the back rank through rooks_queens alone.
  p.bishops_queens = (p.bishops_queens & clear_mask[from]) | set_mask[to];
  p.rooks_queens = (p.rooks_queens & clear_mask[from]) | set_mask[to];
  if (wtm) {
    p.w_queen = (p.w_queen & clear_mask[from]) | set_mask[to];
    p.w_occupied = (p.w_occupied & clear_mask[from]) | set_mask[to];
    p.hash_key ^= w_queen_random[from] ^ w_queen_random[to];
    p.board[from] = 0;
    p.board[to] = queen;
  } else {
    p.b_queen = (p.b_queen & clear_mask[from]) | set_mask[to];
    p.b_occupied = (p.b_occupied & clear_mask[from]) | set_mask[to];
    p.hash_key ^= b_queen_random[from] ^ b_queen_random[to];
    p.board[from] = 0;
    p.board[to] = -queen;
  }
  // Relies on from being gone from the occupancy: after d2 to d4 the downward ray runs through d2
  // to d1, while a leftover bit would stop it at d2.
  move_attacks(p, from, to, queen_attack_set(to, p.w_occupied | p.b_occupied));
}
