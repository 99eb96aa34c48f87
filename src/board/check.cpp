// check.cpp: whether a side's king is attacked.
#include "board/board.h"

// Returns 1 when the king of side wtm in position[ply] is attacked by the other side, else 0.
int check(int ply, int wtm) {
  const position_entry &p = position[ply];
  BITBOARD king_set = wtm ? p.w_king : p.b_king;
  if (!king_set) return 0;
  return (p.from_attacks[first_one(king_set)] & (wtm ? p.b_occupied : p.w_occupied)) != 0;
}
