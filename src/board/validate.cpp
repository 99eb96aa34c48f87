// validate.cpp: the consistency check of a position record against a from-scratch rebuild.
#include "board/board.h"

#include <cstdio>
#include <cstdlib>

#include "board/picture.h"
#include "io/output.h"

// Checks every derived field of position[ply] against values recomputed from scratch; on any
// disagreement reports each one, names the move that led here, draws the board and stops the
// program with exit status 1.
void validate_position(int ply, int move) {
  const position_entry &p = position[ply];
  bool bad = false;

  // Steps 1 to 5: the combined sets and the piece sets themselves.
  BITBOARD white = p.w_pawn | p.w_knight | p.w_bishop | p.w_rook | p.w_queen | p.w_king;
  if (white != p.w_occupied) {
    print(1, "ERROR white occupied squares is bad!\n");
    display_2_bit_boards(white, p.w_occupied);
    bad = true;
  }
  BITBOARD black = p.b_pawn | p.b_knight | p.b_bishop | p.b_rook | p.b_queen | p.b_king;
  if (black != p.b_occupied) {
    print(1, "ERROR black occupied squares is bad!\n");
    display_2_bit_boards(black, p.b_occupied);
    bad = true;
  }
  BITBOARD diagonal = p.w_bishop | p.w_queen | p.b_bishop | p.b_queen;
  if (diagonal != p.bishops_queens) {
    print(1, "ERROR bishops_queens is bad!\n");
    display_2_bit_boards(diagonal, p.bishops_queens);
    bad = true;
  }
  BITBOARD lines = p.w_rook | p.w_queen | p.b_rook | p.b_queen;
  if (lines != p.rooks_queens) {
    print(1, "ERROR rooks_queens is bad!\n");
    display_2_bit_boards(lines, p.rooks_queens);
    display_bit_board(lines ^ p.rooks_queens);
    bad = true;
  }
  const BITBOARD sets[12] = {p.w_pawn, p.b_pawn, p.w_knight, p.b_knight, p.w_bishop, p.b_bishop,
                             p.w_rook, p.b_rook, p.w_queen,  p.b_queen,  p.w_king,   p.b_king};
  const int codes[12] = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6};
  BITBOARD all_or = 0, all_xor = 0;
  for (BITBOARD set : sets) {
    all_or |= set;
    all_xor ^= set;
  }
  if (all_or != all_xor) {
    print(1, "ERROR two pieces on same square\n");
    bad = true;
  }

  // Steps 6 to 8: material.
  int material = pawn_value * (popcnt(p.w_pawn) - popcnt(p.b_pawn)) +
                 knight_value * (popcnt(p.w_knight) - popcnt(p.b_knight)) +
                 bishop_value * (popcnt(p.w_bishop) - popcnt(p.b_bishop)) +
                 rook_value * (popcnt(p.w_rook) - popcnt(p.b_rook)) +
                 queen_value * (popcnt(p.w_queen) - popcnt(p.b_queen));
  if (material != p.material_evaluation) {
    print(1, "ERROR  material_evaluation is wrong, good=%d, bad=%d\n", material,
          p.material_evaluation);
    bad = true;
  }
  int white_pieces = 3 * popcnt(p.w_knight) + 3 * popcnt(p.w_bishop) + 5 * popcnt(p.w_rook) +
                     9 * popcnt(p.w_queen);
  if (white_pieces != p.white_pieces) {
    print(1, "ERROR  white_pieces is wrong, good=%d, bad=%d\n", white_pieces, p.white_pieces);
    bad = true;
  }
  int black_pieces = 3 * popcnt(p.b_knight) + 3 * popcnt(p.b_bishop) + 5 * popcnt(p.b_rook) +
                     9 * popcnt(p.b_queen);
  if (black_pieces != p.black_pieces) {
    print(1, "ERROR  black_pieces is wrong, good=%d, bad=%d\n", black_pieces, p.black_pieces);
    bad = true;
  }

  // Steps 9 and 10: the board array agrees with the piece sets.
  for (int i = 0; i < 12; i++) {
    for (BITBOARD set = sets[i]; set; set &= clear_mask[first_one(set)]) {
      int s = first_one(set);
      if (p.board[s] != codes[i]) {
        print(1, "ERROR!  board[%d]=%d, should be %d\n", s, p.board[s], codes[i]);
        bad = true;
      }
    }
  }
  for (int s = 0; s < 64; s++) {
    if (!(all_or & set_mask[s]) && p.board[s] != 0) {
      print(1, "ERROR!  board[%d]=%d, should be 0\n", s, p.board[s]);
      bad = true;
    }
  }

  // Step 11: both keys, recomputed from the board array.
  const uint64_t *white_keys[7] = {nullptr,       w_pawn_random,  w_knight_random, w_bishop_random,
                                   w_rook_random, w_queen_random, w_king_random};
  const uint64_t *black_keys[7] = {nullptr,       b_pawn_random,  b_knight_random, b_bishop_random,
                                   b_rook_random, b_queen_random, b_king_random};
  uint64_t hash_key = 0, pawn_hash_key = 0;
  for (int s = 0; s < 64; s++) {
    int piece = p.board[s];
    if (piece > 0 && piece <= king) {
      hash_key ^= white_keys[piece][s];
      if (piece == pawn) pawn_hash_key ^= white_keys[piece][s];
    } else if (piece < 0 && piece >= -king) {
      hash_key ^= black_keys[-piece][s];
      if (piece == -pawn) pawn_hash_key ^= black_keys[-piece][s];
    }
  }
  if (hash_key != p.hash_key) {
    print(1, "ERROR!  hash_key is bad.\n");
    bad = true;
  }
  if (pawn_hash_key != p.pawn_hash_key) {
    print(1, "ERROR!  pawn_hash_key is bad.\n");
    bad = true;
  }

  // Steps 12 and 13: to_attacks against the pieces, from_attacks against to_attacks.
  BITBOARD computed[64];
  initialize_to_attacks(&p, computed);
  for (int s = 0; s < 64; s++) {
    if (computed[s] != p.to_attacks[s]) {
      print(1, "\nERROR!  to.attacks bad, position=%d\n", s);
      display_2_bit_boards(computed[s], p.to_attacks[s]);
      bad = true;
    }
  }
  initialize_from_attacks(ply, computed);
  for (int s = 0; s < 64; s++) {
    if (computed[s] != p.from_attacks[s]) {
      print(1, "\nERROR!  from.attacks bad, position=%d\n", s);
      display_2_bit_boards(computed[s], p.from_attacks[s]);
      bad = true;
    }
  }

  // Step 14: the verdict.
  if (!bad) return;
  print(0, "ply=%d\n", ply);
  print(0, "move causing the above error:\n");
  print(0, "piece=%d,from=%d,to=%d,captured=%d,promote=%d\n", moved_piece(move), from_square(move),
        to_square(move), captured_piece(move), promote_piece(move));
  display_chess_board(stdout, p);
  if (log_file) display_chess_board(log_file, p);
  exit(1);
}

// Returns why a position cannot be played from with side wtm to move, or null when it can:
// each side needs one king, no pawn may stand on the first or last rank, no side may have
// more pieces than a game allows, and the side not to move must not be in check (else its
// king could be taken). Uses position[129].
const char *position_problem(const position_entry &record, int wtm) {
  int w_pieces = 0, b_pieces = 0, w_pawns = 0, b_pawns = 0, w_kings = 0, b_kings = 0;
  for (int s = 0; s < 64; s++) {
    int piece = record.board[s];
    if (piece > 0) w_pieces++;
    if (piece < 0) b_pieces++;
    if (piece == pawn) w_pawns++;
    if (piece == -pawn) b_pawns++;
    if (piece == king) w_kings++;
    if (piece == -king) b_kings++;
    if ((piece == pawn || piece == -pawn) && ((s >> 3) == 0 || (s >> 3) == 7))
      return "a pawn on the first or last rank";
  }
  if (w_kings != 1 || b_kings != 1) return "each side needs exactly one king";
  if (w_pieces > 16 || b_pieces > 16 || w_pawns > 8 || b_pawns > 8)
    return "more than 16 pieces or 8 pawns for one side";
  position[129] = record;
  if (check(129, !wtm)) return "the side not to move is in check";
  return nullptr;
}
