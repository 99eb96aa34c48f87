// referee_board_test.cpp: the tests' own board that checks the program's UCI moves counts the
// published perft figures, so its judgement of a move can be trusted.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "uci/referee_board.h"

namespace {

// Counts the move sequences of exactly depth plies by recursion. Each move is played on a copy, so
// nothing has to be taken back. Depth 0 counts the position itself as 1.
uint64_t count_leaves(const RefereeBoard &board, int depth) {
  if (depth == 0) return 1;
  uint64_t total = 0;
  for (const std::string &move : board.legal_moves()) {
    RefereeBoard next = board;
    next.play(move);
    total += count_leaves(next, depth - 1);
  }
  return total;
}

TEST(RefereeBoard, CountsThePublishedPerftFigures) {
  // The third position tests a rare rule: after e2e4, f4xe3 en passant would clear both pawns from
  // the fourth rank and open the b4 rook's line to the king on h4. In the fourth, White starts in
  // check from the b6 bishop.
  struct Case {
    const char *fen;
    int depth;
    uint64_t leaves;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 8902},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 2039},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3, 2812},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2, 1486},
  };
  for (const Case &c : cases) {
    RefereeBoard board;
    ASSERT_TRUE(board.set_fen(c.fen));
    EXPECT_EQ(count_leaves(board, c.depth), c.leaves) << c.fen;
  }
}

TEST(RefereeBoard, KnowsTheEndsOfAGame) {
  // The last two positions differ only in their counters, so the clock of 100 alone ends the game.
  struct Case {
    const char *fen;
    const char *over;
  } cases[] = {
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "checkmate"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "stalemate"},
      {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", "no mating material"},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 100 80", "fifty moves"},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", ""},
  };
  for (const Case &c : cases) {
    RefereeBoard board;
    ASSERT_TRUE(board.set_fen(c.fen));
    EXPECT_EQ(board.game_over(), c.over) << c.fen;
  }
  RefereeBoard board;
  board.set_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  // The starting position counts once when it is set and again after the fourth move. These seven
  // moves stop one short of its third occurrence, which d8e8 below completes.
  for (const char *m : {"a1a2", "e8d8", "a2a1", "d8e8", "a1a2", "e8d8", "a2a1"}) {
    EXPECT_EQ(board.game_over(), "");
    ASSERT_TRUE(board.play(m)) << m;
  }
  EXPECT_EQ(board.game_over(), "");
  ASSERT_TRUE(board.play("d8e8"));
  EXPECT_EQ(board.game_over(), "repetition");
  EXPECT_FALSE(board.play("e1e3"));
}

} // namespace
