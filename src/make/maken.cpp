// maken.cpp: knight moves.
#include "make/make.h"

// Moves a knight in position[ply+1] and replaces its attack set.
void make_move_knight(int ply, int *move, int wtm) {
  position_entry &p = position[ply + 1];
  int from = from_square(*move), to = to_square(*move);
  if (wtm) {
    p.w_knight = (p.w_knight & clear_mask[from]) | set_mask[to];
    p.w_occupied = (p.w_occupied & clear_mask[from]) | set_mask[to];
    // Exclusive or takes the old square's key out and puts the new one in; a captured piece's key
    // is not touched here.
    p.hash_key ^= w_knight_random[from] ^ w_knight_random[to];
    p.board[from] = 0;
    p.board[to] = knight;
  } else {
    p.b_knight = (p.b_knight & clear_mask[from]) | set_mask[to];
    p.b_occupied = (p.b_occupied & clear_mask[from]) | set_mask[to];
    p.hash_key ^= b_knight_random[from] ^ b_knight_random[to];
    p.board[from] = 0;
    p.board[to] = -knight;
  }
  // Knight attacks ignore occupancy. On an empty to-square the old set is zero, so the whole new
  // set is flipped on.
  move_attacks(p, from, to, knight_attacks[to]);
}
