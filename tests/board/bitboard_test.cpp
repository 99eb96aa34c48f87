// bitboard_test.cpp: bit primitives, square masks, attack tables and hash random numbers.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "board/board.h"
#include "support/tables.h"

namespace {

class BoardTables : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
};

BITBOARD squares(std::initializer_list<int> list) {
  BITBOARD b = 0;
  for (int s : list) b |= set_mask[s];
  return b;
}

TEST_F(BoardTables, PrimitivesMatchTheLookupTablesOnRandomAndEdgeSets) {
  std::mt19937_64 rng(12345);
  std::vector<BITBOARD> sets = {0, ~0ULL, 1, 1ULL << 63, 0x8000000000000001ULL, 0xffff, 0xffff0000ULL};
  for (int s = 0; s < 64; s++) sets.push_back(set_mask[s]);
  for (int i = 0; i < 20000; i++) {
    BITBOARD b = rng();
    sets.push_back(b);
    sets.push_back(b & rng() & rng());  // sparse sets reach the low pieces
  }
  for (BITBOARD b : sets) {
    ASSERT_EQ(popcnt(b), popcnt_table(b)) << std::hex << b;
    ASSERT_EQ(popcnt_portable(b), popcnt_table(b)) << std::hex << b;  // the form without popcnt
    ASSERT_EQ(first_one(b), first_one_table(b)) << std::hex << b;
    ASSERT_EQ(last_one(b), last_one_table(b)) << std::hex << b;
  }
  EXPECT_EQ(first_one(0), 64);
  EXPECT_EQ(last_one(0), 64);
  EXPECT_EQ(popcnt(0), 0);
  EXPECT_EQ(popcnt(~0ULL), 64);
  EXPECT_EQ(first_one(set_mask[0]), 0);
  EXPECT_EQ(last_one(set_mask[63]), 63);
}

TEST_F(BoardTables, SixteenBitTables) {
  EXPECT_EQ(first_ones[1], 15);
  EXPECT_EQ(first_ones[0x8000], 0);
  EXPECT_EQ(last_ones[0x8000], 0);
  EXPECT_EQ(last_ones[1], 15);
  EXPECT_EQ(last_ones[0x8001], 15);
  EXPECT_EQ(first_ones[0x8001], 0);
  EXPECT_EQ(first_ones[0], 16);
  EXPECT_EQ(last_ones[0], 16);
  EXPECT_EQ(population_count[0xffff], 16);
  EXPECT_EQ(population_count[0x1234], 5);
}

TEST_F(BoardTables, MaskValues) {
  EXPECT_EQ(mask(64), ~0ULL);
  EXPECT_EQ(mask(128), 0ULL);
  EXPECT_EQ(mask(114), 0x3fffULL);
  EXPECT_EQ(mask(116), 0xfffULL);
  EXPECT_EQ(mask(112), 0xffffULL);
  EXPECT_EQ(mask(1), set_mask[0]);
  EXPECT_EQ(mask(127), set_mask[63]);
  EXPECT_EQ(mask(8), rank_mask[0]);
  EXPECT_EQ(mask(120), rank_mask[7]);
  for (int k = 0; k < 64; k++) EXPECT_EQ(mask(128 - k), (k == 0 ? 0ULL : (~0ULL >> (64 - k))));
}

TEST_F(BoardTables, SquareMasksAndRays) {
  EXPECT_EQ(set_mask[64], 0ULL);
  EXPECT_EQ(clear_mask[64], 0ULL);
  EXPECT_EQ(file_mask[0], squares({0, 8, 16, 24, 32, 40, 48, 56}));
  EXPECT_EQ(rank_mask[7], squares({56, 57, 58, 59, 60, 61, 62, 63}));
  EXPECT_EQ(mask_plus1dir[7], 0ULL);
  EXPECT_EQ(mask_plus9dir[0], squares({9, 18, 27, 36, 45, 54, 63}));
  EXPECT_EQ(mask_minus7dir[56], squares({49, 42, 35, 28, 21, 14, 7}));
  for (int d : {1, 7, 8, 9, -1, -7, -8, -9}) EXPECT_EQ(direction_mask(d)[64], 0ULL);
  for (int f = 0; f < 8; f++) EXPECT_EQ(popcnt(file_mask[f]), 8);
}

TEST_F(BoardTables, AttackTables) {
  EXPECT_EQ(w_pawn_attacks[8], squares({17}));
  EXPECT_EQ(w_pawn_attacks[15], squares({22}));
  EXPECT_EQ(w_pawn_attacks[52], squares({59, 61}));
  EXPECT_EQ(b_pawn_attacks[12], squares({3, 5}));
  for (int f = 0; f < 8; f++) {
    EXPECT_EQ(w_pawn_attacks[f] | w_pawn_attacks[56 + f], 0ULL);
    EXPECT_EQ(b_pawn_attacks[f] | b_pawn_attacks[56 + f], 0ULL);
  }
  EXPECT_EQ(knight_attacks[0], squares({17, 10}));
  EXPECT_EQ(knight_attacks[63], squares({53, 46}));
  EXPECT_EQ(popcnt(knight_attacks[27]), 8);
  EXPECT_EQ(king_attacks[0], squares({8, 1, 9}));
  EXPECT_EQ(popcnt(king_attacks[28]), 8);
  EXPECT_EQ(bishop_attacks[0], mask_plus9dir[0]);
  for (int s = 0; s < 64; s++) {
    EXPECT_EQ(popcnt(rook_attacks[s]), 14);
    EXPECT_EQ(queen_attacks[s], bishop_attacks[s] | rook_attacks[s]);
  }
  EXPECT_EQ(popcnt(queen_attacks[27]), 27);
}

TEST_F(BoardTables, Directions) {
  EXPECT_EQ(directions[0][63], 9);
  EXPECT_EQ(directions[63][0], -9);
  EXPECT_EQ(directions[7][56], 7);
  EXPECT_EQ(directions[4][60], 8);
  EXPECT_EQ(directions[0][17], 0);
  for (int s = 0; s < 64; s++) {
    EXPECT_EQ(directions[s][s], 0);
    for (int t = 0; t < 64; t++) {
      int d = directions[s][t];
      if (d) EXPECT_TRUE(direction_mask(d)[s] & set_mask[t]);
      else EXPECT_FALSE(queen_attacks[s] & set_mask[t]);
    }
  }
}

TEST_F(BoardTables, RandomNumbersAreReproducedBitForBit) {
  EXPECT_EQ(w_pawn_random[0], 0x2cc736f234523c07ULL);
  EXPECT_EQ(b_pawn_random[0], 0xcefc99c280910541ULL);
  // Further values computed independently from the generator's definition.
  EXPECT_EQ(w_knight_random[0], 0x1417624bcaf132d0ULL);
  EXPECT_EQ(b_king_random[63], 0x129b7232029708a3ULL);
  EXPECT_EQ(castle_random[0], 0x8c7c4f706af170d4ULL);
  EXPECT_EQ(enpassant_random[64], 0xd17451b3fe24381fULL);
  EXPECT_EQ(wtm_random[0], 0x1791ce50d3da8a84ULL);
  EXPECT_EQ(wtm_random[1], 0x843132b22b231464ULL);
  // Built again (a process may start the program's set-up more than once), the tables hold the
  // same numbers: the generator starts afresh, and book keys stay valid.
  initialize_random_hash();
  EXPECT_EQ(w_pawn_random[0], 0x2cc736f234523c07ULL);
  EXPECT_EQ(wtm_random[1], 0x843132b22b231464ULL);
  // Every table entry is drawn; none may repeat, or two positions would share keys.
  std::set<uint64_t> seen;
  const uint64_t *tables[12] = {w_pawn_random,   b_pawn_random,  w_knight_random, b_knight_random,
                                w_bishop_random, b_bishop_random, w_rook_random,  b_rook_random,
                                w_queen_random,  b_queen_random, w_king_random,   b_king_random};
  for (auto table : tables)
    for (int s = 0; s < 64; s++) seen.insert(table[s]);
  EXPECT_EQ(seen.size(), 768u);
}

}  // namespace
