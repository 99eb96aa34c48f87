// preeval_test.cpp: placement tables, fixed square sets, pawn races and the table display.
#include <gtest/gtest.h>

#include <string>

#include "evaluate/evaluation_fixture.h"

namespace {

using PieceTables = EvaluationTest;

// Square number of algebraic text such as "e4".
int sq(const char *name) {
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

TEST_F(PieceTables, PlacementValues) {
  struct row {
    const int *table;
    const char *square;
    int value;
  } rows[] = {
      {pawn_value_w, "e4", 6},     {pawn_value_w, "a7", -12}, {pawn_value_b, "e5", 6},
      {pawn_value_b, "h2", -12},   {pawn_value_w, "c2", 1},   {pawn_value_w, "g3", -2},
      {knight_value_w, "a1", -10}, {knight_value_w, "b2", 3}, {knight_value_w, "c3", 6},
      {knight_value_w, "d4", 8},   {knight_value_b, "e5", 8}, {knight_value_b, "h5", -10},
      {bishop_value_w, "a8", -10}, {bishop_value_w, "g7", 2}, {bishop_value_b, "c6", 3},
      {bishop_value_b, "e4", 4},   {queen_value_w, "d1", -4}, {queen_value_b, "f3", 3},
      {queen_value_w, "d5", 4},    {king_value_w, "g1", -6},  {king_value_b, "e5", 6},
      {king_value_b, "b7", -2},    {king_value_w, "f6", 2},   {rook_value_w, "a5", 0},
      {rook_value_w, "b1", 1},     {rook_value_b, "c8", 2},   {rook_value_b, "e4", 3},
      {rook_value_w, "h7", 0},
  };
  for (const row &r : rows) EXPECT_EQ(r.table[sq(r.square)], r.value) << r.square;
  for (int s = 0; s < 64; s++) {
    EXPECT_EQ(knight_value_w[s], knight_value_b[s]);
    EXPECT_EQ(king_value_w[s], king_value_b[s]);
    EXPECT_EQ(pawn_value_w[s], pawn_value_b[mirror_square(s)]) << s;
  }
}

TEST_F(PieceTables, PreEvaluateRebuildsTheTables) {
  knight_value_w[sq("d4")] = 99;
  pawn_value_b[sq("e5")] = -99;
  pre_evaluate(5, 0);
  EXPECT_EQ(knight_value_w[sq("d4")], 8);
  EXPECT_EQ(pawn_value_b[sq("e5")], 6);
}

TEST_F(PieceTables, FixedSquareSets) {
  EXPECT_EQ(mask_knight_outpost_w,
            squares({sq("c5"), sq("d5"), sq("e5"), sq("f5"), sq("c6"), sq("d6"), sq("e6"), sq("f6"),
                     sq("c7"), sq("d7"), sq("e7"), sq("f7")}));
  for (int s = 0; s < 64; s++) {
    bool white = mask_knight_outpost_w & set_mask[s];
    bool black = mask_knight_outpost_b & set_mask[mirror_square(s)];
    EXPECT_EQ(white, black) << s;
  }
  EXPECT_EQ(white_minor_pieces, squares({sq("b1"), sq("c1"), sq("f1"), sq("g1")}));
  EXPECT_EQ(black_minor_pieces, squares({sq("b8"), sq("c8"), sq("f8"), sq("g8")}));
  EXPECT_EQ(white_center_pawns, squares({sq("d2"), sq("e2")}));
  EXPECT_EQ(black_center_pawns, squares({sq("d7"), sq("e7")}));
}

TEST_F(PieceTables, RuleOfTheSquare) {
  struct row {
    const char *pawn, *king, *queening;
    int pawn_to_move, catches;
  } rows[] = {
      {"e5", "a8", "e8", 1, 0}, // four king moves against three pawn moves
      {"e5", "a8", "e8", 0, 1}, // the king moving first gains the tempo
      {"e5", "b8", "e8", 1, 1}, {"e5", "h4", "e8", 1, 0}, {"e5", "h4", "e8", 0, 1},
      {"e5", "e8", "e8", 1, 1}, {"d4", "h1", "d1", 1, 0}, {"d4", "h1", "d1", 0, 1},
      {"d4", "g1", "d1", 1, 1}, {"a7", "c6", "a8", 1, 0}, {"a7", "b7", "a8", 1, 1},
  };
  for (const row &r : rows)
    EXPECT_EQ(king_square(sq(r.pawn), sq(r.king), sq(r.queening), r.pawn_to_move), r.catches)
        << r.pawn << " " << r.king << " " << r.pawn_to_move;
}

TEST_F(PieceTables, PawnRaceMasks) {
  // A pawn on its home rank races from the next rank (double step): e2 is as fast as e3.
  EXPECT_EQ(white_pawn_race_wtm[sq("e2")], white_pawn_race_wtm[sq("e3")]);
  EXPECT_EQ(black_pawn_race_btm[sq("d7")], black_pawn_race_btm[sq("d6")]);
  EXPECT_FALSE(white_pawn_race_wtm[sq("e2")] & set_mask[sq("a2")]); // six moves from e8
  EXPECT_TRUE(white_pawn_race_btm[sq("e2")] & set_mask[sq("a2")]);
  EXPECT_TRUE(white_pawn_race_wtm[sq("e2")] & set_mask[sq("b3")]);
  // The side that moves first decides: the mask with the pawn to move is the smaller one.
  for (int s = 8; s < 56; s++) {
    EXPECT_EQ(white_pawn_race_wtm[s] & ~white_pawn_race_btm[s], 0ULL) << s;
    EXPECT_NE(white_pawn_race_wtm[s], white_pawn_race_btm[s]) << s;
    EXPECT_TRUE(white_pawn_race_wtm[s] & set_mask[56 + (s & 7)]) << s;
    EXPECT_EQ(black_pawn_race_btm[mirror_square(s)], [&] {
      BITBOARD m = 0;
      for (int k = 0; k < 64; k++)
        if (white_pawn_race_wtm[s] & set_mask[k]) m |= set_mask[mirror_square(k)];
      return m;
    }()) << s;
  }
  for (int s : {0, 7, 56, 63}) {
    EXPECT_EQ(white_pawn_race_wtm[s] | white_pawn_race_btm[s], 0ULL);
    EXPECT_EQ(black_pawn_race_wtm[s] | black_pawn_race_btm[s], 0ULL);
  }
}

std::string capture_tables(const char *kind) {
  testing::internal::CaptureStdout();
  display_piece_tables(kind);
  return testing::internal::GetCapturedStdout();
}

int count_of(const std::string &text, const std::string &part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

const std::string header = "              white                               black\n";

TEST_F(PieceTables, DisplayChoosesTablesByPrefix) {
  set(0, "4k3/8/8/8/8/8/8/4K3 w - -");
  struct row {
    const char *word;
    int tables;
  } rows[] = {{"k", 2}, {"kn", 1}, {"king", 1}, {"p", 1}, {"b", 1},
              {"r", 1}, {"q", 1},  {"x", 0},    {"", 0},  {"kings", 0}};
  for (const row &r : rows) EXPECT_EQ(count_of(capture_tables(r.word), header), r.tables) << r.word;

  std::string knight_then_king = capture_tables("k");
  std::string knight_line =
      "-10 -10 -10 -10 -10 -10 -10 -10     -10 -10 -10 -10 -10 -10 -10 -10 \n";
  std::string king_line = " -6  -6  -6  -6  -6  -6  -6  -6      -6  -6  -6  -6  -6  -6  -6  -6 \n";
  ASSERT_NE(knight_then_king.find(knight_line), std::string::npos);
  ASSERT_NE(knight_then_king.find(king_line), std::string::npos);
  EXPECT_LT(knight_then_king.find(knight_line), knight_then_king.find(king_line));

  std::string rook = capture_tables("rook");
  EXPECT_EQ(rook.substr(0, header.size()), header);
  EXPECT_EQ(
      count_of(rook, "  0   1   2   3   3   2   1   0       0   1   2   3   3   2   1   0 \n"), 8);
}

TEST_F(PieceTables, DisplayPawnShowsWeakFiles) {
  // White's e2 is backward (e3 attacked by f4), black's f4 isolated on a free file.
  set(0, "4k3/8/8/8/3P1p2/8/4P3/4K3 w - -");
  std::string text = capture_tables("pawn");
  std::string expected_tail =
      "-------------------------------     -------------------------------\n"
      "               weak                                weak\n"
      "  0   0   0   0   1   0   0   0       0   0   0   0   0   1   0   0 \n";
  ASSERT_GE(text.size(), expected_tail.size());
  EXPECT_EQ(text.substr(text.size() - expected_tail.size()), expected_tail);
  EXPECT_EQ(text.substr(0, header.size()), header);
  // Rank 8 first: a pawn on the a-file scores -14 for white there and 0 for black.
  EXPECT_EQ(text.substr(header.size(), 4), "-14 ");
}

} // namespace
