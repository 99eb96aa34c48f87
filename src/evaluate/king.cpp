// king.cpp: king safety and development, castling included.
#include "evaluate/evaluate.h"

#include <cstdlib>

#include "evaluate/internal.h"

// Counts the defects of white's pawn shelter for a king on k: open files around a central
// king, missing or advanced pawns in front of a king on a wing.
static int shelter_defects_w(const position_entry &p, int k) {
  int file = k & 7;
  if (file == 3 || file == 4) {
    int defects = 3;
    for (int f = file - 1; f <= file + 1; f++)
      if (!((p.w_pawn | p.b_pawn) & file_mask[f])) defects += 6;
    return defects;
  }
  int middle = file < 3 ? 1 : 6, defects = 0;
  for (int f = middle - 1; f <= middle + 1; f++) {
    BITBOARD own = p.w_pawn & file_mask[f];
    int defect = (own & rank_mask[1]) ? 0 : (own & rank_mask[2]) ? 1 : (own & rank_mask[3]) ? 2 : 3;
    defects += f == middle ? 2 * defect : defect;
  }
  return defects;
}

// Counts the defects of black's pawn shelter for a king on k, the mirror of shelter_defects_w.
static int shelter_defects_b(const position_entry &p, int k) {
  int file = k & 7;
  if (file == 3 || file == 4) {
    int defects = 3;
    for (int f = file - 1; f <= file + 1; f++)
      if (!((p.w_pawn | p.b_pawn) & file_mask[f])) defects += 6;
    return defects;
  }
  int middle = file < 3 ? 1 : 6, defects = 0;
  for (int f = middle - 1; f <= middle + 1; f++) {
    BITBOARD own = p.b_pawn & file_mask[f];
    int defect = (own & rank_mask[6]) ? 0 : (own & rank_mask[5]) ? 1 : (own & rank_mask[4]) ? 2 : 3;
    defects += f == middle ? 2 * defect : defect;
  }
  return defects;
}

// Scores a white king on k (larger is safer): its shelter and distance from the centre while
// black has more than 15 points of pieces, its centralisation after that. Cached by pawns,
// king square and phase in the king hash table.
int evaluate_king_safety_w(int ply, int k) {
  const position_entry &p = position[ply];
  if (k < 0 || k > 63) return 0;
  bool ending = p.black_pieces <= 15;
  uint64_t key = p.pawn_hash_key ^ w_king_random[k] ^ (ending ? castle_random[0] : 0);
  uint64_t index = 0;
  if (king_hash_table) {
    index = key & king_hash_mask;
    king_probes++;
    if (entry_matches(king_hash_table[index], key)) {
      king_hashes++;
      return entry_score(king_hash_table[index]);
    }
  }
  int score = ending ? king_value_w[k] : -king_safety[shelter_defects_w(p, k)] - king_value_w[k];
  if (king_hash_table) king_hash_table[index] = make_entry(key, score);
  return score;
}

// Scores a black king on k (larger is safer for black), the mirror of evaluate_king_safety_w.
int evaluate_king_safety_b(int ply, int k) {
  const position_entry &p = position[ply];
  if (k < 0 || k > 63) return 0;
  bool ending = p.white_pieces <= 15;
  uint64_t key = p.pawn_hash_key ^ b_king_random[k] ^ (ending ? castle_random[0] : 0);
  uint64_t index = 0;
  if (king_hash_table) {
    index = key & king_hash_mask;
    king_probes++;
    if (entry_matches(king_hash_table[index], key)) {
      king_hashes++;
      return entry_score(king_hash_table[index]);
    }
  }
  int score = ending ? king_value_b[k] : -king_safety[shelter_defects_b(p, k)] - king_value_b[k];
  if (king_hash_table) king_hash_table[index] = make_entry(key, score);
  return score;
}

// Returns what losing its castling rights inside the search cost white at ply: the safety
// given away by castling to the weaker side, or 30 for a move that lost the rights without
// castling. Only the positions after white's moves are looked at: rights lost by a black
// move (a rook captured at home) cost nothing until white has moved again, and 30 from then on.
static int castling_cost_w(int ply) {
  if (ply < 2 || position[1].w_castle == 0 || position[ply].w_castle != 0) return 0;
  for (int i = 3 - root_wtm; i <= ply; i += 2) {
    if (position[i].w_castle != 0) continue;
    int move = current_move[i - 1];
    if (!castling_move(position[i - 1], move, 1)) return 30;
    // Chess960 writes castling as the king onto its rook: the king ends on g1 or c1 all the same.
    int castled = to_square(move) > from_square(move) ? g1 : c1;
    int here = evaluate_king_safety_w(ply, castled);
    int there = evaluate_king_safety_w(ply, castled == g1 ? c1 : g1);
    return here < there ? there - here : 0;
  }
  return 0;
}

// Returns what losing its castling rights inside the search cost black at ply, the mirror of
// castling_cost_w (a positive cost, to be added from white's view).
static int castling_cost_b(int ply) {
  if (ply < 2 || position[1].b_castle == 0 || position[ply].b_castle != 0) return 0;
  for (int i = root_wtm + 2; i <= ply; i += 2) {
    if (position[i].b_castle != 0) continue;
    int move = current_move[i - 1];
    if (!castling_move(position[i - 1], move, 0)) return 30;
    // Chess960 writes castling as the king onto its rook: the king ends on g8 or c8 all the same.
    int castled = to_square(move) > from_square(move) ? g8 : c8;
    int here = evaluate_king_safety_b(ply, castled);
    int there = evaluate_king_safety_b(ply, castled == g8 ? c8 : g8);
    return here < there ? there - here : 0;
  }
  return 0;
}

// Scores the opening from white's view: an early queen, blocked and unmoved centre pawns and
// castling. A zero part gives both sides' terms, any other only the root side's term.
int evaluate_development(int ply, int part) {
  const position_entry &p = position[ply];
  int w = 0, b = 0;

  // Step 1: the queen out while two minor pieces are still at home.
  if (popcnt((p.w_knight | p.w_bishop) & white_minor_pieces) >= 2 && !(p.w_queen & set_mask[3]))
    w = -10;
  if (popcnt((p.b_knight | p.b_bishop) & black_minor_pieces) >= 2 && !(p.b_queen & set_mask[59]))
    b += 10;

  // Step 2: a piece standing in front of a d- or e-pawn.
  BITBOARD centre_files = file_mask[3] | file_mask[4];
  if (((p.w_pawn & centre_files) >> 8) & (p.w_knight | p.w_bishop | p.w_queen)) w -= 10;
  if (((p.b_pawn & centre_files) << 8) & (p.b_knight | p.b_bishop | p.b_queen)) b += 10;

  // Step 3: unmoved centre pawns.
  w -= 10 * popcnt(p.w_pawn & white_center_pawns);
  b += 10 * popcnt(p.b_pawn & black_center_pawns);

  // Steps 4 and 5: castling rights lost inside the search.
  w -= castling_cost_w(ply);
  b += castling_cost_b(ply);

  // Step 6: not castled yet.
  if (p.w_castle) w -= 10;
  if (p.b_castle) b += 10;

  if (part == 0) return w + b;
  return root_wtm ? w : b;
}
