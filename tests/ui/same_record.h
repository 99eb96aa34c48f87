// same_record.h: field-by-field comparison of position records (their padding may differ).
#pragma once

#include <cstring>

#include "board/board.h"

// Tells whether two records hold the same position with the same derived fields.
inline bool same_record(const position_entry &a, const position_entry &b) {
  // Every field has to be named here by hand: one added to position_entry but not to this chain
  // could differ without any test noticing. Equal piece placement is not enough, since the
  // counters and keys count too: two records with the same board but fifty_moves of 0 and 4 are
  // different. The arrays go through memcmp over their full sizeof, so a single differing element
  // makes the result false.
  return a.w_pawn == b.w_pawn && a.w_knight == b.w_knight && a.w_bishop == b.w_bishop &&
         a.w_rook == b.w_rook && a.w_queen == b.w_queen && a.w_king == b.w_king &&
         a.w_occupied == b.w_occupied && a.b_pawn == b.b_pawn && a.b_knight == b.b_knight &&
         a.b_bishop == b.b_bishop && a.b_rook == b.b_rook && a.b_queen == b.b_queen &&
         a.b_king == b.b_king && a.b_occupied == b.b_occupied && a.hash_key == b.hash_key &&
         a.pawn_hash_key == b.pawn_hash_key && a.rooks_queens == b.rooks_queens &&
         a.bishops_queens == b.bishops_queens && a.enpassant_target == b.enpassant_target &&
         a.w_castle == b.w_castle && a.b_castle == b.b_castle && a.fifty_moves == b.fifty_moves &&
         std::memcmp(a.board, b.board, sizeof(a.board)) == 0 && a.white_pieces == b.white_pieces &&
         a.black_pieces == b.black_pieces && a.material_evaluation == b.material_evaluation &&
         std::memcmp(a.to_attacks, b.to_attacks, sizeof(a.to_attacks)) == 0 &&
         std::memcmp(a.from_attacks, b.from_attacks, sizeof(a.from_attacks)) == 0;
}
