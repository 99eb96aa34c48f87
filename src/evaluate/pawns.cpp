// pawns.cpp: the pawn structure and passed pawns, with their masks.
#include "evaluate/evaluate.h"

#include <initializer_list>

#include "evaluate/internal.h"

BITBOARD mask_pawn_isolated[64];
BITBOARD mask_pawn_backward_w[64];
BITBOARD mask_pawn_backward_b[64];

// Builds the pawn masks used by the pawn evaluation, the move makers and the generators.
void initialize_pawn_masks() {
  for (int s = 0; s < 64; s++) {
    int file = s & 7, rank = s >> 3;
    mask_pawn_isolated[s] = 0;
    if (file > 0) mask_pawn_isolated[s] |= file_mask[file - 1];
    if (file < 7) mask_pawn_isolated[s] |= file_mask[file + 1];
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
  }
}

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
