// movgen_test.cpp: the move generators' order, target sets, castling, promotion and en passant.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "make/make.h"
#include "make/record_check.h"
#include "movegen/movegen.h"
#include "support/tables.h"

namespace {

class MoveGeneration : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
};

int square(const char *name) {
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

// Returns the moves as coordinate texts, in list order.
std::vector<std::string> texts(const int *begin, const int *end) {
  std::vector<std::string> result;
  for (const int *m = begin; m < end; m++) {
    char text[6];
    coordinate_move(*m, text);
    result.push_back(text);
  }
  return result;
}

// Generates into a fresh list and returns the moves as texts.
std::vector<std::string> generate(int ply, int wtm, BITBOARD target, int captures) {
  int moves[max_moves_per_position];
  int *end = generate_moves_to(ply, wtm, target, captures, moves);
  return texts(moves, end);
}

BITBOARD not_own(int ply, int wtm) {
  return ~(wtm ? position[ply].w_occupied : position[ply].b_occupied);
}

BITBOARD opponents(int ply, int wtm) {
  return wtm ? position[ply].b_occupied : position[ply].w_occupied;
}

BITBOARD empty_squares(int ply) {
  return ~(position[ply].w_occupied | position[ply].b_occupied);
}

bool contains(const std::vector<std::string> &list, const std::string &move) {
  return std::find(list.begin(), list.end(), move) != list.end();
}

TEST_F(MoveGeneration, StartPositionOrder) {
  initialize_chess_board(&position[1]);
  std::vector<std::string> expected = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a4", "b2b4", "c2c4",
                                       "d2d4", "e2e4", "f2f4", "g2g4", "h2h4", "a2a3", "b2b3",
                                       "c2c3", "d2d3", "e2e3", "f2f3", "g2g3", "h2h3"};
  EXPECT_EQ(generate(1, 1, not_own(1, 1), 1), expected);
  std::vector<std::string> black = generate(1, 0, not_own(1, 0), 1);
  std::vector<std::string> black_expected = {"b8a6", "b8c6", "g8f6", "g8h6", "a7a5", "b7b5", "c7c5",
                                             "d7d5", "e7e5", "f7f5", "g7g5", "h7h5", "a7a6", "b7b6",
                                             "c7c6", "d7d6", "e7e6", "f7f6", "g7g6", "h7h6"};
  EXPECT_EQ(black, black_expected);
}

TEST_F(MoveGeneration, KindOrderAndCaptureFields) {
  // One of each piece for white with captures on both wings and en passant.
  int wtm = load_fen(1, "r3k3/1P6/8/3pP3/8/2n5/PP6/RNBQK2R w KQq d6");
  int moves[max_moves_per_position];
  int *end = generate_moves_to(1, wtm, not_own(1, wtm), 1, moves);
  std::vector<int> kinds;
  for (int *m = moves; m < end; m++) {
    if (kinds.empty() || kinds.back() != moved_piece(*m)) kinds.push_back(moved_piece(*m));
    // The captured field is the piece on the to-square, or a pawn for en passant.
    int on_to = position[1].board[to_square(*m)];
    int expected = on_to < 0 ? -on_to : on_to;
    if (moved_piece(*m) == pawn && !on_to && (to_square(*m) - from_square(*m)) % 8) expected = 1;
    EXPECT_EQ(captured_piece(*m), expected) << texts(m, m + 1)[0];
  }
  // Castling (a king move) first, then knights, bishops, rooks, queens, the king, pawns.
  std::vector<int> order = {king, knight, bishop, rook, queen, king, pawn};
  EXPECT_EQ(kinds, order);
  std::vector<std::string> list = texts(moves, end);
  std::vector<std::string> pieces(list.begin(), list.end() - 15);
  std::vector<std::string> expected_pieces = {
      "e1g1", "b1d2", "b1a3", "b1c3", "c1d2", "c1e3", "c1f4", "c1g5", "c1h6", "h1f1", "h1g1",
      "h1h2", "h1h3", "h1h4", "h1h5", "h1h6", "h1h7", "h1h8", "d1c2", "d1d2", "d1e2", "d1b3",
      "d1d3", "d1f3", "d1a4", "d1d4", "d1g4", "d1d5", "d1h5", "e1f1", "e1d2", "e1e2", "e1f2"};
  EXPECT_EQ(pieces, expected_pieces);
  // Pawns: double pushes, single pushes (promotions Q R B N), captures towards the a-file
  // (en passant e5xd6 among them), captures towards the h-file; each group by destination.
  std::vector<std::string> pawns(list.end() - 15, list.end());
  std::vector<std::string> expected_pawns = {"a2a4",  "b2b4",  "a2a3",  "b2b3",  "e5e6",
                                             "b7b8q", "b7b8r", "b7b8b", "b7b8n", "e5d6",
                                             "b7a8q", "b7a8r", "b7a8b", "b7a8n", "b2c3"};
  EXPECT_EQ(pawns, expected_pawns);
}

TEST_F(MoveGeneration, CastlingNeedsEmptyUnattackedSquaresAndItsDestinationInTarget) {
  struct Case {
    const char *fen;
    bool king_side, queen_side;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", true, true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Q -", false, true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - -", false, false},
      {"r3k2r/8/8/8/8/8/8/R3KB1R w KQ -", false, true}, // f1 occupied
      {"r3k2r/8/8/8/8/8/8/RN2K2R w KQ -", true, false}, // b1 occupied
      {"1r2k2r/8/8/8/8/8/8/R3K2R w KQ -", true, true},  // b1 attacked only: allowed
      {"3rk2r/8/8/8/8/8/8/R3K2R w KQ -", true, false},  // d1 attacked
      {"2r1k2r/8/8/8/8/8/8/R3K2R w KQ -", true, false}, // c1 attacked
      {"r3k1r1/8/8/8/8/8/8/R3K2R w KQ -", false, true}, // g1 attacked
      {"r3kr2/8/8/8/8/8/8/R3K2R w KQ -", false, true},  // f1 attacked
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQ -", true, true},
      {"r3k2r/8/8/8/8/8/4r3/R3K2R w KQ -", false, false}, // the king itself is attacked
  };
  for (const Case &c : cases) {
    int wtm = load_fen(1, c.fen);
    std::vector<std::string> all = generate(1, wtm, not_own(1, wtm), 1);
    EXPECT_EQ(contains(all, "e1g1"), c.king_side) << c.fen;
    EXPECT_EQ(contains(all, "e1c1"), c.queen_side) << c.fen;
    // Castling never appears in a list of captures, and the quiet list has it too.
    std::vector<std::string> captures = generate(1, wtm, opponents(1, wtm), 1);
    EXPECT_FALSE(contains(captures, "e1g1") || contains(captures, "e1c1")) << c.fen;
    std::vector<std::string> quiet = generate(1, wtm, empty_squares(1), 0);
    EXPECT_EQ(contains(quiet, "e1g1"), c.king_side) << c.fen;
  }
  // Black mirrors the squares.
  int wtm = load_fen(1, "r3k2r/8/8/8/8/8/8/1R2K2R b kq -");
  std::vector<std::string> black = generate(1, wtm, not_own(1, wtm), 1);
  EXPECT_EQ(black[0], "e8g8");
  EXPECT_EQ(black[1], "e8c8"); // b8 attacked by the rook on b1, which does not matter
  wtm = load_fen(1, "r3k2r/8/8/8/8/8/8/3RK2R b kq -");
  black = generate(1, wtm, not_own(1, wtm), 1);
  EXPECT_TRUE(contains(black, "e8g8"));
  EXPECT_FALSE(contains(black, "e8c8"));
}

TEST_F(MoveGeneration, LastRankPushesPromoteInOrderInBothSplitLists) {
  int wtm = load_fen(1, "k7/4P3/8/8/8/8/8/4K3 w - -");
  std::vector<std::string> promotions = {"e7e8q", "e7e8r", "e7e8b", "e7e8n"};
  std::vector<std::string> captures = generate(1, wtm, opponents(1, wtm), 1);
  EXPECT_EQ(captures, promotions); // e8 is not a target, yet the pushes are written
  std::vector<std::string> quiet = generate(1, wtm, empty_squares(1), 0);
  std::vector<std::string> quiet_pawns(quiet.end() - 4, quiet.end());
  EXPECT_EQ(quiet_pawns, promotions);
  wtm = load_fen(1, "4k3/8/8/8/8/8/3p4/K7 b - -");
  captures = generate(1, wtm, opponents(1, wtm), 1);
  std::vector<std::string> black = {"d2d1q", "d2d1r", "d2d1b", "d2d1n"};
  EXPECT_EQ(captures, black);
}

TEST_F(MoveGeneration, EnPassantIsACaptureWhateverTheTarget) {
  initialize_chess_board(&position[0]);
  int wtm = load_fen(0, "4k3/3p4/8/4P3/8/8/8/4K3 b - -");
  int moves[max_moves_per_position];
  make_move(0, make_move_word(square("d7"), square("d5"), pawn, 0, 0), wtm);
  ASSERT_EQ(position[1].enpassant_target, set_mask[square("d6")]);
  std::vector<std::string> captures = generate(1, 1, opponents(1, 1), 1);
  ASSERT_TRUE(contains(captures, "e5d6"));
  int *end = generate_moves_to(1, 1, opponents(1, 1), 1, moves);
  for (int *m = moves; m < end; m++) {
    if (to_square(*m) == square("d6")) {
      EXPECT_EQ(captured_piece(*m), pawn);
    }
  }
  EXPECT_FALSE(contains(generate(1, 1, empty_squares(1), 0), "e5d6"));
  EXPECT_FALSE(contains(generate(1, 1, 0, 1), "e5e6"));
  EXPECT_TRUE(contains(generate(1, 1, 0, 1), "e5d6")); // even with an empty target
}

TEST_F(MoveGeneration, DoublePushNeedsThePassedSquareInTarget) {
  initialize_chess_board(&position[1]);
  BITBOARD e4_only = set_mask[square("e4")];
  EXPECT_TRUE(generate(1, 1, e4_only, 0).empty());
  BITBOARD e3_e4 = e4_only | set_mask[square("e3")];
  std::vector<std::string> both = {"e2e4", "e2e3"};
  EXPECT_EQ(generate(1, 1, e3_e4, 0), both);
  // A blocked pawn has neither push.
  int wtm = load_fen(1, "4k3/8/8/8/8/4n3/4P3/4K3 w - -");
  EXPECT_FALSE(contains(generate(1, wtm, not_own(1, wtm), 1), "e2e4"));
  EXPECT_FALSE(contains(generate(1, wtm, not_own(1, wtm), 1), "e2e3"));
}

TEST_F(MoveGeneration, KingAndPinnedMovesArePseudoLegal) {
  // The king may step onto an attacked square; the pinned knight on e2 still moves.
  int wtm = load_fen(1, "4r1k1/8/8/8/8/8/4N3/3K4 w - -");
  std::vector<std::string> all = generate(1, wtm, not_own(1, wtm), 1);
  EXPECT_TRUE(contains(all, "d1e1"));
  EXPECT_TRUE(contains(all, "e2c3"));
}

TEST_F(MoveGeneration, SplitListsTogetherAreTheFullListOverPerftTrees) {
  // Captures plus quiet moves give every move once, except last-rank pushes, which both give.
  std::vector<perft_row> rows = read_all_perft_rows();
  int positions = 0;
  for (size_t r = 0; r < rows.size(); r += 3) {
    int wtm = load_fen(1, rows[r].fen);
    walk_legal_tree(1, wtm, 2, [&](int ply, int side) {
      std::vector<std::string> all = generate(ply, side, not_own(ply, side), 1);
      std::vector<std::string> split = generate(ply, side, opponents(ply, side), 1);
      std::vector<std::string> quiet = generate(ply, side, empty_squares(ply), 0);
      for (const std::string &m : quiet) {
        bool pushed_promotion = m.size() == 5 && m[0] == m[2];
        if (!pushed_promotion) split.push_back(m);
      }
      std::sort(all.begin(), all.end());
      std::sort(split.begin(), split.end());
      ASSERT_EQ(all, split) << rows[r].fen;
      positions++;
    });
  }
  EXPECT_GT(positions, 10000);
}

TEST_F(MoveGeneration, PassedPawnPushes) {
  struct Case {
    const char *fen;
    std::vector<std::string> pushes;
  } cases[] = {
      {"4k3/3p4/8/4P3/8/8/8/4K3 w - -", {}},      // d7 guards e6
      {"4k3/8/8/3pP3/8/8/8/4K3 w - -", {"e5e6"}}, // d5 is behind
      {"4k3/8/4P3/8/8/8/P7/4K3 w - -", {"e6e7"}}, // rank 2 pawn is not considered
      {"4k3/8/4n3/4P3/8/8/8/4K3 w - -", {}},      // blocked
      {"4k3/8/P6P/8/1P6/8/8/4K3 w - -", {"a6a7", "h6h7"}},
      {"4k3/8/8/8/3p4/8/4P3/4K3 b - -", {}}, // e2 guards d3
      {"4k3/8/8/8/3p3p/8/8/4K3 b - -", {"d4d3", "h4h3"}},
  };
  for (const Case &c : cases) {
    int wtm = load_fen(1, c.fen);
    int moves[max_moves_per_position];
    int *end = generate_passed_pawn_pushes(1, wtm, moves);
    EXPECT_EQ(texts(moves, end), c.pushes) << c.fen;
  }
}

} // namespace
