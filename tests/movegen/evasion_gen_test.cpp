// evasion_gen_test.cpp: check evasions against full generation, and their special cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "make/make.h"
#include "make/record_check.h"
#include "movegen/movegen.h"
#include "support/tables.h"

namespace {

class CheckEvasions : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
};

std::string text(int move) {
  char coordinates[6];
  coordinate_move(move, coordinates);
  return coordinates;
}

// The check as the search's caller describes it: the number of checkers, the single checker's
// square and direction to the king, and the squares strictly between a sliding checker and
// the king.
struct check_description {
  int king_sq, checkers, checker_square, direction;
  BITBOARD between;
};

check_description describe_check(int ply, int wtm) {
  const position_entry &p = position[ply];
  check_description c{};
  c.king_sq = first_one(wtm ? p.w_king : p.b_king);
  BITBOARD attackers = p.from_attacks[c.king_sq] & (wtm ? p.b_occupied : p.w_occupied);
  c.checkers = popcnt(attackers);
  if (c.checkers != 1) return c;
  c.checker_square = first_one(attackers);
  c.direction = directions[c.checker_square][c.king_sq];
  if (attackers & p.bishops_queens & bishop_attacks[c.king_sq] ||
      attackers & p.rooks_queens & rook_attacks[c.king_sq]) {
    for (int s = c.checker_square + c.direction; s != c.king_sq; s += c.direction)
      c.between |= set_mask[s];
  }
  return c;
}

// Returns the evasions of position[ply] as the generator writes them.
std::vector<int> evasions(int ply, int wtm) {
  check_description c = describe_check(ply, wtm);
  int moves[max_moves_per_position];
  int *end = generate_check_evasions(ply, wtm, c.between, c.checkers, c.checker_square, c.direction,
                                     c.king_sq, moves);
  return std::vector<int>(moves, end);
}

std::vector<std::string> texts(const std::vector<int> &moves) {
  std::vector<std::string> result;
  for (int m : moves) result.push_back(text(m));
  return result;
}

// Returns the sorted legal moves among the given pseudo-legal moves of position[ply].
std::vector<int> legal_of(int ply, int wtm, const std::vector<int> &moves) {
  std::vector<int> legal;
  for (int m : moves) {
    make_move(ply, m, wtm);
    if (!check(ply + 1, wtm)) legal.push_back(m);
  }
  std::sort(legal.begin(), legal.end());
  return legal;
}

std::vector<int> all_moves(int ply, int wtm) {
  int moves[max_moves_per_position];
  BITBOARD target = ~(wtm ? position[ply].w_occupied : position[ply].b_occupied);
  int *end = generate_moves_to(ply, wtm, target, 1, moves);
  return std::vector<int>(moves, end);
}

// Fails when the evasions' legal moves differ from the legal moves of the full list, rook and
// bishop promotions aside, or when the evasion list repeats a move.
void expect_same_legal_moves(int ply, int wtm, const std::string &where) {
  std::vector<int> full = all_moves(ply, wtm), evade = evasions(ply, wtm);
  full.erase(
      std::remove_if(full.begin(), full.end(),
                     [](int m) { return promote_piece(m) == rook || promote_piece(m) == bishop; }),
      full.end());
  std::vector<int> sorted = evade;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << where;
  EXPECT_EQ(texts(legal_of(ply, wtm, evade)), texts(legal_of(ply, wtm, full))) << where;
}

TEST_F(CheckEvasions, SameLegalMovesAsFullGenerationInEveryCheckOfThePerftTrees) {
  std::vector<perft_row> rows = read_all_perft_rows();
  ASSERT_EQ(rows.size(), 133u);
  int checks = 0, double_checks = 0;
  for (const perft_row &row : rows) {
    int wtm = load_fen(1, row.fen);
    auto visit = [&](int ply, int side) {
      if (!check(ply, side)) return;
      checks++;
      if (describe_check(ply, side).checkers > 1) double_checks++;
      expect_same_legal_moves(ply, side, row.fen + " at ply " + std::to_string(ply));
    };
    if (check(1, wtm)) visit(1, wtm);
    walk_legal_tree(1, wtm, 3, visit);
  }
  EXPECT_GT(checks, 10000);
  EXPECT_GT(double_checks, 5);
}

TEST_F(CheckEvasions, DoubleCheckGivesOnlyKingMovesToUnattackedSquares) {
  // Rook e8 and knight f3 both check the king on e1.
  int wtm = load_fen(1, "1k2r3/8/8/8/8/5n2/8/R3K2R w KQ -");
  ASSERT_EQ(describe_check(1, wtm).checkers, 2);
  std::vector<int> moves = evasions(1, wtm);
  for (int m : moves) {
    EXPECT_EQ(moved_piece(m), king) << text(m);
    EXPECT_FALSE(position[1].from_attacks[to_square(m)] & position[1].b_occupied) << text(m);
  }
  expect_same_legal_moves(1, wtm, "double check");
}

TEST_F(CheckEvasions, KingMayNotStepBackAlongTheCheckingLine) {
  int wtm = load_fen(1, "4r2k/8/8/8/4K3/8/8/8 w - -");
  std::vector<std::string> expected = {"e4d3", "e4f3", "e4d4", "e4f4", "e4d5", "e4f5"};
  EXPECT_EQ(texts(evasions(1, wtm)), expected); // e3 behind the king, e5 attacked
}

TEST_F(CheckEvasions, KnightCheckTargetsTheKnightOnly) {
  // The knight on d3 checks e1; the bishop f1, the pawn c2 and the queen d1 can take it.
  int wtm = load_fen(1, "4k3/8/8/8/8/3n4/2P5/3QKB2 w - -");
  std::vector<std::string> expected = {"e1d2", "e1e2", "f1d3", "d1d3", "c2d3"}; // f2 attacked
  EXPECT_EQ(texts(evasions(1, wtm)), expected);
}

TEST_F(CheckEvasions, EnPassantTakesTheCheckingPawn) {
  // After d7-d5 the pawn checks the king on c4; e5xd6 removes it though d6 is off the line.
  int wtm = load_fen(1, "4k3/3p4/8/4P3/2K5/8/8/8 b - -");
  make_move(1, make_move_word(51, 35, pawn, 0, 0), wtm);
  ASSERT_TRUE(check(2, 1));
  std::vector<int> moves = evasions(2, 1);
  std::vector<std::string> list = texts(moves);
  auto ep = std::find(list.begin(), list.end(), "e5d6");
  ASSERT_NE(ep, list.end());
  EXPECT_EQ(captured_piece(moves[ep - list.begin()]), pawn);
  // The king may step straight away from the pawn: a pawn attacks nothing behind the king.
  EXPECT_NE(std::find(list.begin(), list.end(), "c4b3"), list.end());
  expect_same_legal_moves(2, 1, "en passant");
}

TEST_F(CheckEvasions, PromotionsAreQueenThenKnight) {
  int wtm = load_fen(1, "r6K/1PP5/8/8/8/8/8/k7 w - -");
  std::vector<std::string> expected = {"h8g7",  "h8h7",  "b7b8q", "b7b8n",
                                       "c7c8q", "c7c8n", "b7a8q", "b7a8n"};
  EXPECT_EQ(texts(evasions(1, wtm)), expected);
  wtm = load_fen(1, "K7/8/8/8/8/8/1pp5/R6k b - -");
  std::vector<std::string> black = {"h1g2",  "h1h2",  "b2b1q", "b2b1n",
                                    "c2c1q", "c2c1n", "b2a1q", "b2a1n"};
  EXPECT_EQ(texts(evasions(1, wtm)), black);
  expect_same_legal_moves(1, wtm, "black promotions");
}

TEST_F(CheckEvasions, DoublePushMayInterpose) {
  // Only e2-e4 blocks the rook on a4; every square of the king is covered.
  int wtm = load_fen(1, "k5r1/8/5n2/8/r6K/8/4P3/5b2 w - -");
  std::vector<std::string> list = texts(evasions(1, wtm));
  EXPECT_NE(std::find(list.begin(), list.end(), "e2e4"), list.end());
  EXPECT_EQ(std::find(list.begin(), list.end(), "e2e3"), list.end());
  EXPECT_EQ(texts(legal_of(1, wtm, evasions(1, wtm))), std::vector<std::string>{"e2e4"});
  wtm = load_fen(1, "5B2/4p3/8/R6k/8/5N2/8/K5R1 b - -");
  list = texts(evasions(1, wtm));
  EXPECT_EQ(texts(legal_of(1, wtm, evasions(1, wtm))), std::vector<std::string>{"e7e5"});
}

TEST_F(CheckEvasions, PinnedDefenderIsListedAndRejectedOnlyWhenMade) {
  // The knight on e2 can take the checking bishop on c3 but is pinned by the rook on e8.
  int wtm = load_fen(1, "k3r3/8/8/8/8/2b5/4N3/4K3 w - -");
  std::vector<int> moves = evasions(1, wtm);
  std::vector<std::string> list = texts(moves);
  ASSERT_NE(std::find(list.begin(), list.end(), "e2c3"), list.end());
  std::vector<std::string> legal = texts(legal_of(1, wtm, moves));
  EXPECT_EQ(std::find(legal.begin(), legal.end(), "e2c3"), legal.end());
  EXPECT_FALSE(legal.empty());
  expect_same_legal_moves(1, wtm, "pin");
}

} // namespace
