// evaluate.cpp: the evaluation driver, pawn structure and the pawn masks.
#include "evaluate/evaluate.h"

#include <initializer_list>

int largest_positional_score = 200;

BITBOARD mask_pawn_isolated[64];
BITBOARD mask_pawn_passed_w[64];
BITBOARD mask_pawn_passed_b[64];
BITBOARD mask_pawn_backward_w[64];
BITBOARD mask_pawn_backward_b[64];
BITBOARD mask_enpassant_test[64];
BITBOARD extend_push_passers_w;
BITBOARD extend_push_passers_b;

// Builds the pawn masks used by the pawn evaluation, the move makers and the generators.
void initialize_pawn_masks() {
  for (int s = 0; s < 64; s++) {
    int file = s & 7, rank = s >> 3;
    mask_pawn_isolated[s] = 0;
    if (file > 0) mask_pawn_isolated[s] |= file_mask[file - 1];
    if (file < 7) mask_pawn_isolated[s] |= file_mask[file + 1];
    mask_pawn_passed_w[s] = mask_plus8dir[s];
    mask_pawn_passed_b[s] = mask_minus8dir[s];
    if (file > 0) {
      mask_pawn_passed_w[s] |= mask_plus8dir[s - 1];
      mask_pawn_passed_b[s] |= mask_minus8dir[s - 1];
    }
    if (file < 7) {
      mask_pawn_passed_w[s] |= mask_plus8dir[s + 1];
      mask_pawn_passed_b[s] |= mask_minus8dir[s + 1];
    }
    mask_pawn_backward_w[s] = 0;
    mask_pawn_backward_b[s] = 0;
    if (rank >= 1 && rank <= 6) {
      for (int df : {-1, 1}) {
        int f = file + df;
        if (f < 0 || f > 7) continue;
        for (int dr : {1, 2}) {
          if (rank - dr >= 0) mask_pawn_backward_w[s] |= set_mask[(rank - dr) * 8 + f];
          if (rank + dr <= 7) mask_pawn_backward_b[s] |= set_mask[(rank + dr) * 8 + f];
        }
      }
    }
    mask_enpassant_test[s] = 0;
    if (rank == 3 || rank == 4) {
      if (file > 0) mask_enpassant_test[s] |= set_mask[s - 1];
      if (file < 7) mask_enpassant_test[s] |= set_mask[s + 1];
    }
  }
  extend_push_passers_w = rank_mask[4] | rank_mask[5];
  extend_push_passers_b = rank_mask[2] | rank_mask[3];
}
