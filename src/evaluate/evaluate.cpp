// evaluate.cpp: the evaluation driver, draws, pawn structure, passed pawns, king safety and
// development.
#include "evaluate/evaluate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "search/search.h"
#include "ui/ui.h"

int largest_positional_score = 200;
BITBOARD open_files = 0;

const int attack_weak_pawns[10] = {0, 3, 6, 12, 21, 24, 27, 30, 33, 36};
const int pawn_isolated[9] = {0, 5, 15, 50, 100, 175, 200, 225, 250};
const int pawn_ram[9] = {0, 0, 10, 20, 30, 50, 65, 75, 90};
const int king_safety[30] = {0,  5,  10, 20, 30, 32, 34, 35, 35, 35, 36, 38, 40, 40, 40,
                             42, 42, 45, 45, 45, 45, 45, 46, 48, 50, 50, 50, 50, 50, 50};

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

namespace {

// Pawn and king hash words:
//   bits  0-47  bits 16-63 of the key
//   bits 48-63  score + 32768
// The pawn table's file-set word (pawn_hash_table_x, same index):
//   bits  0-7   black_weak_files
//   bits  8-15  white_weak_files
//   bits 16-23  black_passed_files
//   bits 24-31  white_passed_files

// Tells whether a hash word was stored under key.
bool entry_matches(uint64_t entry, uint64_t key) {
  return (entry & 0xffffffffffffULL) == key >> 16;
}

// Returns the score held in a hash word.
int entry_score(uint64_t entry) {
  return static_cast<int>(entry >> 48) - 32768;
}

// Packs key and score into a hash word.
uint64_t make_entry(uint64_t key, int score) {
  return (key >> 16) | (static_cast<uint64_t>(static_cast<uint16_t>(score + 32768)) << 48);
}

// Returns n, but no more than top: the limit of a table indexed by a count.
int capped(int n, int top) {
  return n < top ? n : top;
}

// Returns the penalty of a backward pawn whose stop square has difference more enemy attackers
// than defenders; a blocked pawn (enemy pawn ahead on its file) is penalised less.
int backward_penalty(int difference, bool blocked) {
  if (difference == 1) return blocked ? 6 : 10;
  if (difference == 2) return blocked ? 10 : 20;
  return 0;
}

// Returns the bonus of a side whose opponent has nothing but the king: the bare king far from
// the centre (mates happen on the edge) and the two kings close together.
int bare_king_bonus(int strong_king, int bare_king) {
  int file = bare_king & 7, rank = bare_king >> 3;
  int from_centre = std::max(3 - file, file - 4) + std::max(3 - rank, rank - 4);
  int apart = std::abs(file - (strong_king & 7)) + std::abs(rank - (strong_king >> 3));
  return 10 * from_centre + 4 * (14 - apart);
}

} // namespace

// Scores the pawn structure of position[ply] from white's view and fills the four file sets.
// Everything but the ram term is cached in the pawn hash table; the ram term follows the side
// that searches (root_wtm), so it is added after the table and never stored, which keeps a
// cached score valid whoever searches.
int evaluate_pawns(int ply, int, int *black_weak_files, int *white_weak_files,
                   int *black_passed_files, int *white_passed_files) {
  const position_entry &p = position[ply];
  *black_weak_files = *white_weak_files = *black_passed_files = *white_passed_files = 0;

  // Step 1: no pawns, nothing to score.
  if (p.pawn_hash_key == 0) return 0;

  // Rams: black pawns standing right in front of white ones count against the searching side.
  int rams = capped(popcnt((p.w_pawn >> 8) & p.b_pawn), 8);
  int ram_score = root_wtm ? -pawn_ram[rams] : pawn_ram[rams];

  // Step 2: probe the pawn hash table.
  uint64_t index = 0;
  if (pawn_hash_table) {
    index = p.pawn_hash_key & pawn_hash_mask;
    if (entry_matches(pawn_hash_table[index], p.pawn_hash_key)) {
      pawn_hashes++;
      uint32_t sets = pawn_hash_table_x[index];
      *black_weak_files = sets & 0xff;
      *white_weak_files = (sets >> 8) & 0xff;
      *black_passed_files = (sets >> 16) & 0xff;
      *white_passed_files = (sets >> 24) & 0xff;
      return entry_score(pawn_hash_table[index]) + ram_score;
    }
  }

  // Step 3: file by file. The leading white pawn is the highest one of its file, the leading
  // black pawn the lowest; the backward tests look at the highest pawn of either colour.
  int score = 0, white_isolated = 0, black_isolated = 0;
  int white_weak = 0, black_weak = 0, white_passed = 0, black_passed = 0;
  for (int f = 0; f < 8; f++) {
    BITBOARD white = p.w_pawn & file_mask[f], black = p.b_pawn & file_mask[f];
    int ws = last_one(white), bs = first_one(black), black_rear = last_one(black);
    bool skip_white_backward = false, skip_black_backward = false;

    // Step 3.1: placement of the leading pawns.
    if (white) score += pawn_value_w[ws];
    if (black) score -= pawn_value_b[bs];

    // Steps 3.2 and 3.3: isolated pawns; weak too when no enemy pawn stands ahead on the file.
    if (white && !(p.w_pawn & mask_pawn_isolated[ws])) {
      white_isolated += popcnt(white);
      if (!(p.b_pawn & mask_plus8dir[ws])) {
        score -= 10;
        white_weak |= 1 << f;
        skip_white_backward = true;
      }
    }
    if (black && !(p.b_pawn & mask_pawn_isolated[bs])) {
      black_isolated += popcnt(black);
      if (!(p.w_pawn & mask_minus8dir[bs])) {
        score += 10;
        black_weak |= 1 << f;
        skip_black_backward = true;
      }
    }

    // Steps 3.4 and 3.5: backward pawns: no friendly pawn beside or behind, and the stop square
    // (or, for an unmoved pawn with a quiet stop square, the square after it) held by more
    // enemy pawns than friendly ones. Pawns on the first or last rank are not tested.
    if (white && !skip_white_backward && ws >= 8 && ws < 56 &&
        !(p.w_pawn & mask_pawn_backward_w[ws])) {
      int t = ws + 8;
      int defenders = popcnt(p.from_attacks[t] & p.w_pawn);
      int attackers = popcnt(p.from_attacks[t] & p.b_pawn);
      if (defenders == 0 && attackers == 0 && (ws >> 3) == 1) {
        t = ws + 16;
        defenders = popcnt(p.from_attacks[t] & p.w_pawn);
        attackers = popcnt(p.from_attacks[t] & p.b_pawn);
      }
      if (defenders < attackers) {
        white_weak |= 1 << f;
        score -= backward_penalty(attackers - defenders, p.b_pawn & mask_plus8dir[ws]);
      }
    }
    if (black && !skip_black_backward && black_rear >= 8 && black_rear < 56 &&
        !(p.b_pawn & mask_pawn_backward_b[black_rear])) {
      int t = black_rear - 8;
      int defenders = popcnt(p.from_attacks[t] & p.b_pawn);
      int attackers = popcnt(p.from_attacks[t] & p.w_pawn);
      if (defenders == 0 && attackers == 0 && (black_rear >> 3) == 6) {
        t = black_rear - 16;
        defenders = popcnt(p.from_attacks[t] & p.b_pawn);
        attackers = popcnt(p.from_attacks[t] & p.w_pawn);
      }
      if (defenders < attackers) {
        black_weak |= 1 << f;
        score += backward_penalty(attackers - defenders, p.w_pawn & mask_minus8dir[black_rear]);
      }
    }

    // Steps 3.6 and 3.7: passed pawns, worth more with a friendly pawn on a neighbouring file.
    if (white && !(p.b_pawn & mask_pawn_passed_w[ws])) {
      int rank = ws >> 3;
      score += (p.w_pawn & mask_pawn_isolated[ws]) ? 10 * rank : 4 * rank;
      white_passed |= 1 << f;
    }
    if (black && !(p.w_pawn & mask_pawn_passed_b[bs])) {
      int rank = 7 - (bs >> 3);
      score -= (p.b_pawn & mask_pawn_isolated[bs]) ? 10 * rank : 4 * rank;
      black_passed |= 1 << f;
    }
  }

  // Step 4: isolated pawns by their number.
  score -= pawn_isolated[capped(white_isolated, 8)];
  score += pawn_isolated[capped(black_isolated, 8)];

  // Step 6: store the score and the file sets.
  if (pawn_hash_table) {
    pawn_hash_table[index] = make_entry(p.pawn_hash_key, score);
    pawn_hash_table_x[index] =
        static_cast<uint32_t>(black_weak) | static_cast<uint32_t>(white_weak) << 8 |
        static_cast<uint32_t>(black_passed) << 16 | static_cast<uint32_t>(white_passed) << 24;
  }
  *black_weak_files = black_weak;
  *white_weak_files = white_weak;
  *black_passed_files = black_passed;
  *white_passed_files = white_passed;
  return score + ram_score;
}

// Scores passed pawns that the enemy king can no longer catch once the enemy has no pieces;
// when both sides have one, the side that queens at least two moves sooner gets its value.
int evaluate_passed_pawns(int ply, int side_to_move, int black_passed_files,
                          int white_passed_files) {
  const position_entry &p = position[ply];
  int best_white = 0, best_black = 7;
  if (p.white_pieces == 0) {
    for (int f = 0; f < 8; f++) {
      if (!((black_passed_files >> f) & 1)) continue;
      int s = first_one(p.b_pawn & file_mask[f]);
      if (s == 64) continue;
      BITBOARD catches = side_to_move ? black_pawn_race_wtm[s] : black_pawn_race_btm[s];
      if (!(p.w_king & catches) && (s >> 3) < best_black) best_black = s >> 3;
    }
  }
  if (p.black_pieces == 0) {
    for (int f = 0; f < 8; f++) {
      if (!((white_passed_files >> f) & 1)) continue;
      int s = last_one(p.w_pawn & file_mask[f]);
      if (s == 64) continue;
      BITBOARD catches = side_to_move ? white_pawn_race_wtm[s] : white_pawn_race_btm[s];
      if (!(p.b_king & catches) && (s >> 3) > best_white) best_white = s >> 3;
    }
  }
  bool white_runs = best_white != 0, black_runs = best_black != 7;
  int white_value = 600 + 10 * best_white, black_value = -(600 + 10 * (7 - best_black));
  if (!white_runs && !black_runs) return 0;
  if (!black_runs) return white_value;
  if (!white_runs) return black_value;
  int white_moves = 7 - best_white, black_moves = best_black;
  if (white_moves < black_moves - 1) return white_value;
  if (black_moves < white_moves - 1) return black_value;
  return 0;
}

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
    if (moved_piece(move) != king || std::abs(to_square(move) - from_square(move)) != 2) return 30;
    int castled = to_square(move);
    int here = evaluate_king_safety_w(ply, castled);
    int there = evaluate_king_safety_w(ply, castled == 6 ? 2 : 6);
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
    if (moved_piece(move) != king || std::abs(to_square(move) - from_square(move)) != 2) return 30;
    int castled = to_square(move);
    int here = evaluate_king_safety_b(ply, castled);
    int there = evaluate_king_safety_b(ply, castled == 62 ? 58 : 62);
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

int evaluate_bare_king(int ply) {
  const position_entry &p = position[ply];
  int white_king = first_one(p.w_king), black_king = first_one(p.b_king);
  if (white_king == 64 || black_king == 64) return 0;
  if (!p.b_pawn && p.black_pieces == 0 && p.white_pieces >= 5)
    return bare_king_bonus(white_king, black_king);
  if (!p.w_pawn && p.white_pieces == 0 && p.black_pieces >= 5)
    return -bare_king_bonus(black_king, white_king);
  return 0;
}

// Replaces score (white's view) by the draw score when neither side has the material to win:
// a side without pawns needs a rook, or at least a bishop among two minor pieces, or more.
int evaluate_draws(int ply, int score) {
  const position_entry &p = position[ply];
  auto can_win_w = [&] {
    return p.white_pieces == 5 || p.white_pieces > 6 || (p.white_pieces == 6 && p.w_bishop);
  };
  auto can_win_b = [&] {
    return p.black_pieces == 5 || p.black_pieces > 6 || (p.black_pieces == 6 && p.b_bishop);
  };
  int draw = root_wtm ? -30 : 30;
  if (p.w_pawn && p.b_pawn) return score;
  if (!p.w_pawn && !p.b_pawn) return can_win_w() || can_win_b() ? score : draw;
  if (!p.w_pawn) return can_win_w() || score <= 0 ? score : draw;
  return can_win_b() || score >= 0 ? score : draw;
}

// Returns the static score of position[ply] from the side to move's view: material, pawn
// structure, passed pawns, king safety, development in the opening and the piece terms,
// with unwinnable material replaced by the draw score.
int evaluate(int ply, int side_to_move) {
  const position_entry &p = position[ply];

  // Step 1: material.
  evaluations++;
  int score = p.material_evaluation;

  // Step 2: development, in the opening only.
  if (opening) score += evaluate_development(ply, 0);

  // Step 3: pawn structure and the four file sets.
  int black_weak = 0, white_weak = 0, black_passed = 0, white_passed = 0;
  score +=
      evaluate_pawns(ply, side_to_move, &black_weak, &white_weak, &black_passed, &white_passed);

  // Step 4: passed pawns racing a lone king.
  if ((p.white_pieces == 0 && black_passed) || (p.black_pieces == 0 && white_passed))
    score += evaluate_passed_pawns(ply, side_to_move, black_passed, white_passed);

  // Step 5: king safety; a side without a king (set up by hand) scores nothing here.
  int white_king = first_one(p.w_king), black_king = first_one(p.b_king);
  int king_w = white_king < 64 ? evaluate_king_safety_w(ply, white_king) : 0;
  int king_b = black_king < 64 ? evaluate_king_safety_b(ply, black_king) : 0;
  score += king_w - king_b;

  // Step 6: open files, and weak pawns by the number of enemy pieces attacking them (the
  // highest pawn of the file for both colours).
  open_files = 0;
  for (int f = 0; f < 8; f++) {
    BITBOARD white = p.w_pawn & file_mask[f], black = p.b_pawn & file_mask[f];
    if (!(white | black)) open_files |= file_mask[f];
    if ((white_weak >> f) & 1 && white) {
      int s = last_one(white);
      score -= attack_weak_pawns[capped(popcnt(p.from_attacks[s] & p.b_occupied), 9)];
    }
    if ((black_weak >> f) & 1 && black) {
      int s = last_one(black);
      score += attack_weak_pawns[capped(popcnt(p.from_attacks[s] & p.w_occupied), 9)];
    }
  }

  // Steps 7 and 8: knights: outposts and placement.
  for (BITBOARD set = p.w_knight; set; set &= clear_mask[first_one(set)]) {
    int s = first_one(set);
    if ((mask_knight_outpost_w & set_mask[s]) && (p.b_pawn & mask_plus8dir[s - 1]) &&
        (p.b_pawn & mask_plus8dir[s + 1]))
      score += 10;
    score += knight_value_w[s];
  }
  for (BITBOARD set = p.b_knight; set; set &= clear_mask[first_one(set)]) {
    int s = first_one(set);
    if ((mask_knight_outpost_b & set_mask[s]) && (p.w_pawn & mask_minus8dir[s - 1]) &&
        (p.w_pawn & mask_minus8dir[s + 1]))
      score -= 10;
    score -= knight_value_b[s];
  }

  // Step 9: bishops: mobility, placement, hemmed in after the opening, fianchetto by the king.
  for (BITBOARD set = p.w_bishop; set; set &= clear_mask[first_one(set)]) {
    int s = first_one(set);
    score += popcnt(p.to_attacks[s]) + bishop_value_w[s];
    if (move_number > 8 && popcnt(p.to_attacks[s] & ~p.w_occupied) <= 2) score -= 10;
    if ((s == 9 || s == 14) && (p.from_attacks[s] & p.w_king)) score += 30;
  }
  for (BITBOARD set = p.b_bishop; set; set &= clear_mask[first_one(set)]) {
    int s = first_one(set);
    score -= popcnt(p.to_attacks[s]) + bishop_value_b[s];
    if (move_number > 8 && popcnt(p.to_attacks[s] & ~p.b_occupied) <= 2) score += 10;
    if ((s == 49 || s == 54) && (p.from_attacks[s] & p.b_king)) score -= 30;
  }

  // Step 10: the bishop pair.
  if (popcnt(p.w_bishop) >= 2) score += 30;
  if (popcnt(p.b_bishop) >= 2) score -= 30;

  // Step 11: rooks: open files, behind passed pawns, doubled, trapped in the corner, on the
  // seventh rank.
  for (BITBOARD set = p.w_rook; set; set &= clear_mask[first_one(set)]) {
    int s = first_one(set), f = s & 7;
    BITBOARD white = p.w_pawn & file_mask[f], black = p.b_pawn & file_mask[f];
    if (!(white | black)) score += 10;
    if (open_files && !(p.to_attacks[s] & open_files)) score -= 8;
    if (((white_passed >> f) & 1) && white && s < last_one(white)) score += 15;
    if (((black_passed >> f) & 1) && black && s > first_one(black)) score += 15;
    if (p.from_attacks[s] & p.w_rook) score += 6;
    if (move_number > 8 && !(p.to_attacks[s] & ~p.w_occupied) && (s == 0 || s == 7)) score -= 20;
    if ((s >> 3) == 6 && (p.b_pawn & rank_mask[6]) && first_one(p.b_king) > 39) score += 10;
  }
  for (BITBOARD set = p.b_rook; set; set &= clear_mask[first_one(set)]) {
    int s = first_one(set), f = s & 7;
    BITBOARD white = p.w_pawn & file_mask[f], black = p.b_pawn & file_mask[f];
    if (!(white | black)) score -= 10;
    if (open_files && !(p.to_attacks[s] & open_files)) score += 8;
    if (((black_passed >> f) & 1) && black && s > first_one(black)) score -= 15;
    if (((white_passed >> f) & 1) && white && s < last_one(white)) score -= 15;
    if (p.from_attacks[s] & p.b_rook) score -= 6;
    if (move_number > 8 && !(p.to_attacks[s] & ~p.b_occupied) && (s == 56 || s == 63)) score += 20;
    if ((s >> 3) == 1 && (p.w_pawn & rank_mask[1]) && first_one(p.w_king) < 24) score -= 10;
  }

  // Step 12: queens: attacking the weaker king, and placement.
  if (p.w_queen && king_b < king_w - 25) score += 10;
  for (BITBOARD set = p.w_queen; set; set &= clear_mask[first_one(set)])
    score += queen_value_w[first_one(set)];
  if (p.b_queen && king_w < king_b - 25) score -= 10;
  for (BITBOARD set = p.b_queen; set; set &= clear_mask[first_one(set)])
    score -= queen_value_b[first_one(set)];

  // A bare king against mating material is driven to the edge.
  score += evaluate_bare_king(ply);

  // Step 13: the largest positional score seen, the margin of the lazy cut-offs.
  int positional = std::abs(score - p.material_evaluation);
  if (positional > largest_positional_score) largest_positional_score = positional;

  // Steps 14 and 15: draws, then the side to move's view.
  score = evaluate_draws(ply, score);
  return side_to_move ? score : -score;
}

// Prints the evaluation of the game position term by term, from white's view, for "score"
// and "review"; the caller sets root_wtm and fills the piece tables first.
void display_evaluation_terms(int with_piece_line) {
  const position_entry &p = position[0];
  int black_weak = 0, white_weak = 0, black_passed = 0, white_passed = 0;
  int material = p.material_evaluation;
  int development = evaluate_development(0, 0);
  int pawns = evaluate_pawns(0, wtm, &black_weak, &white_weak, &black_passed, &white_passed);
  int passed = evaluate_passed_pawns(0, wtm, black_passed, white_passed);
  int white_king = first_one(p.w_king), black_king = first_one(p.b_king);
  int king_w = white_king < 64 ? evaluate_king_safety_w(0, white_king) : 0;
  int king_b = black_king < 64 ? -evaluate_king_safety_b(0, black_king) : 0;
  int total = evaluate(0, wtm);
  if (!wtm) total = -total;
  printf("material evaluation.........%s\n", display_evaluation(material));
  printf("development.................%s\n", display_evaluation(development));
  printf("pawn evaluation.............%s\n", display_evaluation(pawns));
  printf("passed pawn evaluation......%s\n", display_evaluation(passed));
  printf("white king safety...........%s\n", display_evaluation(king_w));
  printf("black king safety...........%s\n", display_evaluation(king_b));
  if (with_piece_line) {
    int pieces = total - material - development - pawns - passed - king_w - king_b;
    printf("piece evaluation............%s\n", display_evaluation(pieces));
  }
  printf("total evaluation............%s\n", display_evaluation(total));
  fflush(stdout);
}

// Prints the "score" breakdown of the game position with the side to move as the searching
// side. root_wtm is restored afterwards, so the command leaves a running search undisturbed.
void display_score_breakdown() {
  int saved_root_wtm = root_wtm;
  root_wtm = wtm;
  pre_evaluate(0, wtm);
  display_evaluation_terms(1);
  root_wtm = saved_root_wtm;
}
