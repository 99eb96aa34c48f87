// preeval.cpp: piece placement tables, the evaluation's fixed square sets and their display.
#include "evaluate/evaluate.h"

#include <algorithm>

const int pawn_advance[8] = {-2, -1, 1, 2, 2, 1, -1, -2};

BITBOARD white_pawn_race_wtm[64];
BITBOARD white_pawn_race_btm[64];
BITBOARD black_pawn_race_wtm[64];
BITBOARD black_pawn_race_btm[64];

BITBOARD mask_knight_outpost_w;
BITBOARD mask_knight_outpost_b;
BITBOARD white_minor_pieces;
BITBOARD black_minor_pieces;
BITBOARD white_center_pawns;
BITBOARD black_center_pawns;

int pawn_value_w[64];
int pawn_value_b[64];
int knight_value_w[64];
int knight_value_b[64];
int bishop_value_w[64];
int bishop_value_b[64];
int rook_value_w[64];
int rook_value_b[64];
int queen_value_w[64];
int queen_value_b[64];
int king_value_w[64];
int king_value_b[64];

// Answers 1 when the king on king_sq reaches the queening square in time to stop a lone pawn
// that has as many moves left as ranks between pawn_square and queening_square (the rule of
// the square); the king needs one move more when the pawn's side moves first.
int king_square(int pawn_square, int king_sq, int queening_square, int pawn_side_to_move) {
  int pawn_moves = std::abs((queening_square >> 3) - (pawn_square >> 3));
  int king_moves = std::max(std::abs((king_sq & 7) - (queening_square & 7)),
                            std::abs((king_sq >> 3) - (queening_square >> 3)));
  return pawn_side_to_move ? king_moves <= pawn_moves : king_moves <= pawn_moves + 1;
}

// Returns the set of the given squares.
static BITBOARD squares_of(std::initializer_list<int> list) {
  BITBOARD set = 0;
  for (int s : list) set |= set_mask[s];
  return set;
}

// Builds the outpost, home-square and centre-pawn sets and the four pawn-race masks.
void initialize_piece_masks() {
  mask_knight_outpost_w = 0;
  mask_knight_outpost_b = 0;
  for (int file = 2; file <= 5; file++) {
    for (int rank = 4; rank <= 6; rank++) mask_knight_outpost_w |= set_mask[rank * 8 + file];
    for (int rank = 1; rank <= 3; rank++) mask_knight_outpost_b |= set_mask[rank * 8 + file];
  }
  white_minor_pieces = squares_of({1, 2, 5, 6});
  black_minor_pieces = squares_of({57, 58, 61, 62});
  white_center_pawns = squares_of({11, 12});
  black_center_pawns = squares_of({51, 52});

  // A pawn on its home rank races from one rank further on, thanks to its double step.
  for (int s = 0; s < 64; s++) {
    white_pawn_race_wtm[s] = white_pawn_race_btm[s] = 0;
    black_pawn_race_wtm[s] = black_pawn_race_btm[s] = 0;
    int rank = s >> 3, file = s & 7;
    if (rank < 1 || rank > 6) continue;
    int white_start = rank == 1 ? s + 8 : s;
    int black_start = rank == 6 ? s - 8 : s;
    for (int k = 0; k < 64; k++) {
      if (king_square(white_start, k, 56 + file, 1)) white_pawn_race_wtm[s] |= set_mask[k];
      if (king_square(white_start, k, 56 + file, 0)) white_pawn_race_btm[s] |= set_mask[k];
      if (king_square(black_start, k, file, 1)) black_pawn_race_btm[s] |= set_mask[k];
      if (king_square(black_start, k, file, 0)) black_pawn_race_wtm[s] |= set_mask[k];
    }
  }
  // The root move ordering evaluates before a search fills the placement tables; fill them
  // now, so that the first search orders its moves as every later one does.
  pre_evaluate(1, 1);
}

// Fills the twelve placement tables; they do not depend on the position or the side to move.
void pre_evaluate(int, int) {
  static const int knight_ring[4] = {-10, 3, 6, 8};
  static const int bishop_ring[4] = {-10, 2, 3, 4};
  static const int queen_ring[4] = {-4, 2, 3, 4};
  static const int king_ring[4] = {-6, -2, 2, 6};
  for (int s = 0; s < 64; s++) {
    int rank = s >> 3, file = s & 7;
    int ring = std::min(std::min(file, 7 - file), std::min(rank, 7 - rank));
    pawn_value_w[s] = rank * pawn_advance[file];
    pawn_value_b[s] = (7 - rank) * pawn_advance[file];
    knight_value_w[s] = knight_value_b[s] = knight_ring[ring];
    bishop_value_w[s] = bishop_value_b[s] = bishop_ring[ring];
    rook_value_w[s] = rook_value_b[s] = std::min(file, 7 - file);
    queen_value_w[s] = queen_value_b[s] = queen_ring[ring];
    king_value_w[s] = king_value_b[s] = king_ring[ring];
  }
}
