// position_test.cpp: the start position, record rebuilds, from-scratch attacks and check.
#include <gtest/gtest.h>

#include <cstring>

#include "board/board.h"
#include "support/tables.h"

namespace {

// Checks position records against hand-worked squares and against each other. Each test fills
// entries of the global position array from a FEN or the start position, then compares fields,
// attack sets or the result of check(). The masks must exist first, so build_tables() runs once
// before the suite's tests. Entries outlive a test within one process, so each test fills the
// records it reads.
class Position : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
};

// Squares count from a1 = 0 along the ranks, so f3 is 2 * 8 + 5 = 21.
BITBOARD squares(std::initializer_list<int> list) {
  BITBOARD b = 0;
  for (int s : list) b |= set_mask[s];
  return b;
}

TEST_F(Position, StartPosition) {
  initialize_chess_board(&position[0]);
  const position_entry &p = position[0];
  EXPECT_EQ(p.w_occupied, rank_mask[0] | rank_mask[1]);
  EXPECT_EQ(p.b_occupied, rank_mask[6] | rank_mask[7]);
  EXPECT_EQ(p.material_evaluation, 0);
  // Pawns are left out: two knights and two bishops at 3, two rooks at 5 and a queen at 9 give 31.
  EXPECT_EQ(p.white_pieces, 31);
  EXPECT_EQ(p.black_pieces, 31);
  EXPECT_EQ(p.w_castle, 3);
  EXPECT_EQ(p.b_castle, 3);
  EXPECT_EQ(p.enpassant_target, 0ULL);
  EXPECT_EQ(p.from_attacks[28], 0ULL);                  // e4
  EXPECT_EQ(p.from_attacks[21], squares({6, 12, 14}));  // f3: g1, e2, g2
  EXPECT_EQ(p.to_attacks[3], squares({2, 4, 10, 11, 12}));  // queen d1
  EXPECT_EQ(p.to_attacks[0], squares({8, 1}));               // rook a1
  EXPECT_EQ(check(0, 1), 0);
  EXPECT_EQ(check(0, 0), 0);
}

TEST_F(Position, KeysIgnoreRightsAndPawnKeyIgnoresPieces) {
  ASSERT_EQ(set_position_from_fen(2, "r3k2r/pppq1ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6"), 1);
  ASSERT_EQ(set_position_from_fen(3, "r3k2r/pppq1ppp/8/3pP3/8/8/PPP2PPP/R3K2R w - -"), 1);
  EXPECT_EQ(position[2].hash_key, position[3].hash_key);
  // Black's h8 rook is gone and White's stands on g1, but no pawn has moved, so only the pawn key
  // still matches.
  ASSERT_EQ(set_position_from_fen(4, "r3k3/pppq1ppp/8/3pP3/8/8/PPP2PPP/R3K1R1 w - -"), 1);
  EXPECT_EQ(position[2].pawn_hash_key, position[4].pawn_hash_key);
  EXPECT_NE(position[2].hash_key, position[4].hash_key);
}

TEST_F(Position, RebuildIgnoresStaleDerivedFields) {
  initialize_chess_board(&position[0]);
  position[5] = position[0];
  // The copy above supplies the inputs that the rebuild keeps; the junk makes the final byte
  // comparison fail for a derived field that is not recomputed.
  std::memset(&position[5], 0xa5, offsetof(position_entry, w_castle));
  std::memset(position[5].to_attacks, 0x5a, sizeof(position[5].to_attacks));
  std::memset(position[5].from_attacks, 0x3c, sizeof(position[5].from_attacks));
  position[5].material_evaluation = 777;
  position[5].enpassant_target = 0;  // set by the caller, like the board and the rights
  set_chess_bit_boards(&position[5]);
  EXPECT_EQ(std::memcmp(&position[5], &position[0], sizeof(position_entry)), 0);
}

TEST_F(Position, RebuildOfRecordOneUsesItsOwnAttacks) {
  // No piece of this position attacks f3, so attacks wrongly read from record 0 would give an
  // empty set in the last check.
  set_position_from_fen(0, "4k3/8/8/8/8/8/8/R3K3 w Q -");
  initialize_chess_board(&position[1]);
  BITBOARD transpose[64];
  initialize_from_attacks(1, transpose);
  for (int s = 0; s < 64; s++) EXPECT_EQ(position[1].from_attacks[s], transpose[s]) << s;
  EXPECT_EQ(position[1].from_attacks[21], squares({6, 12, 14}));
}

TEST_F(Position, SlidersStopAtTheFirstBlocker) {
  set_position_from_fen(6, "7k/8/8/8/p7/8/8/R6K w - -");
  // The first blocker's square is included whichever side owns it: a4 (24) holds a black pawn, h1
  // (7) the white king.
  EXPECT_EQ(position[6].to_attacks[0], squares({8, 16, 24, 1, 2, 3, 4, 5, 6, 7}));
  set_position_from_fen(6, "7k/8/8/8/8/8/8/R7 w - -");  // no white king: never in check
  EXPECT_EQ(check(6, 1), 0);
  EXPECT_EQ(position[6].to_attacks[0] & squares({56}), squares({56}));
}

TEST_F(Position, CheckDetection) {
  struct Case {
    const char *fen;
    int white_in_check, black_in_check;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K2r w - -", 1, 0},       // rook along the rank
      {"4k3/8/8/8/8/8/3p4/4K3 w - -", 1, 0},      // pawn
      {"4k3/8/8/8/8/8/4p3/4K3 w - -", 0, 0},      // pawn in front does not check
      {"4k3/8/8/1B6/8/8/8/4K3 b - -", 0, 1},      // bishop
      {"4k3/8/2n5/1B6/8/8/8/4K3 b - -", 0, 0},    // diagonal blocked on c6
      {"4k3/8/5N2/8/8/8/8/4K3 b - -", 0, 1},      // knight
      {"3qk3/8/8/8/8/8/8/3QK3 w - -", 0, 0},
      {"4k3/4q3/8/8/8/8/8/4K3 w - -", 1, 0},
  };
  for (const Case &c : cases) {
    set_position_from_fen(7, c.fen);
    // The second argument names the side whose king is tested, 1 for White and 0 for Black,
    // whoever is to move.
    EXPECT_EQ(check(7, 1), c.white_in_check) << c.fen;
    EXPECT_EQ(check(7, 0), c.black_in_check) << c.fen;
  }
}

}  // namespace
