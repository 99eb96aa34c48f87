// evaluate.h: the static score of a position.
#pragma once

#include "board/board.h"

extern int largest_positional_score; // margin for lazy cut-offs; default 200

// Pawn masks, built once by initialize_pawn_masks.
extern BITBOARD mask_pawn_isolated[64];   // files beside the pawn's file
extern BITBOARD mask_pawn_passed_w[64];   // squares ahead on the pawn's and adjacent files, to rank 8
extern BITBOARD mask_pawn_passed_b[64];   // the same towards rank 1
extern BITBOARD mask_pawn_backward_w[64]; // one and two ranks behind on adjacent files (white)
extern BITBOARD mask_pawn_backward_b[64]; // one and two ranks behind on adjacent files (black)
extern BITBOARD mask_enpassant_test[64];  // squares beside s on ranks 4 and 5, else empty
extern BITBOARD extend_push_passers_w;    // ranks 5 and 6
extern BITBOARD extend_push_passers_b;    // ranks 3 and 4

// evaluate.cpp
void initialize_pawn_masks();
