// search_test.cpp: the searches find mates, score stalemates, obey depth limits and repeat;
// every case runs with both the classic and the strong search.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "book/book.h"
#include "evaluate/evaluate.h"
#include "search/search.h"
#include "strong/strong.h"
#include "support/tables.h"
#include "time/time.h"
#include "ui/ui.h"

namespace {

class Search : public ::testing::TestWithParam<int> {
protected:
  static void SetUpTestSuite() {
    build_tables();
    allocate_hash_tables();
  }
  void SetUp() override {
    verbosity_level = 0;
    book_file = nullptr;
    thinking = 0;
    pondering = 0;
    search_depth = 0;
    last_mate_score = 0;
    move_number = 30;  // past the opening
    std::memset(&principal_variation, 0, sizeof(principal_variation));
    std::memset(history_w, 0, sizeof(history_w));
    std::memset(history_b, 0, sizeof(history_b));
    initialize_hash_tables();
    search_kind = GetParam();
    strong_reset();
  }
  void TearDown() override {
    search_kind = search_classic;
    verbosity_level = 9;
    search_depth = 0;
    move_number = 1;
  }
  // Searches the position to a fixed depth; returns the score and leaves the line in
  // principal_variation[1].
  int search_fen(const char *fen, int depth) {
    int side = set_position_from_fen(1, fen);
    EXPECT_GE(side, 0) << fen;
    position[0] = position[1];
    search_depth = depth;
    // The lazy cut-off margin only grows during a run; start each search from its first value.
    largest_positional_score = 200;
    return iterate(side);
  }
  // The first move of the best line in coordinates, e.g. "h5f7".
  static std::string best_move() { return coordinate_text_of(principal_variation[1].path[1]); }
};

TEST_P(Search, FindsMates) {
  struct Case {
    const char *fen;
    int depth, score;
    const char *move;
  } cases[] = {
      // Scholar's mate: Qxf7 mates at once.
      {"r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", 2, 16382, "h5f7"},
      // Back-rank mate by black.
      {"r5k1/5ppp/8/8/8/8/5PPP/6K1 b - -", 2, 16382, "a8a1"},
      // Mate in two: Qd8+ Bxd8 Re8#.
      {"r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - -", 4, 16380, "d5d8"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(search_fen(c.fen, c.depth), c.score) << c.fen;
    EXPECT_EQ(best_move(), c.move) << c.fen;
  }
}

TEST_P(Search, CheckmatedAtTheRootHasNoMove) {
  EXPECT_EQ(search_fen("7k/6Q1/6K1/8/8/8/8/8 b - -", 3), -16383);
}

TEST_P(Search, DepthLimitStopsTheIterations) {
  search_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -", 3);
  EXPECT_EQ(iteration_depth, 3);
  EXPECT_GT(principal_variation[1].length, 0);
}

TEST_P(Search, SingleLegalMoveIsEasy) {
  // The white king in check from a rook has one square; every other pseudo-legal move is
  // illegal.
  search_fen("8/8/8/8/8/5k2/8/r5K1 w - -", 1);
  EXPECT_EQ(last[1] - first[1], 1);
  EXPECT_EQ(easy_move, 1);
  EXPECT_EQ(best_move(), "g1h2");
}

TEST_P(Search, WinsMaterialWithAFork) {
  // Nc7+ forks king and rook.
  search_fen("r3k3/8/8/1N6/8/8/8/4K3 w - -", 4);
  EXPECT_EQ(best_move(), "b5c7");
}

TEST_P(Search, SameSearchTwiceGivesTheSameNodeCount) {
  const char *fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -";
  search_fen(fen, 5);
  long long nodes = nodes_searched;
  std::string move = best_move();
  std::memset(history_w, 0, sizeof(history_w));
  std::memset(history_b, 0, sizeof(history_b));
  std::memset(&principal_variation, 0, sizeof(principal_variation));
  initialize_hash_tables();
  strong_reset();
  search_fen(fen, 5);
  EXPECT_EQ(nodes_searched, nodes);
  EXPECT_EQ(best_move(), move);
}

TEST_P(Search, NodeCountsRunPastTheIntRange) {
  // Three billion nodes, which a long analysis reaches: the count goes on and the trace line
  // prints it whole.
  set_position_from_fen(1, "4k3/8/8/8/8/8/4P3/4K3 w - -");
  nodes_searched = 2999999999LL;
  next_time_check = nodes_searched + 1000;
  EXPECT_EQ(node_prologue(), 0);
  EXPECT_EQ(nodes_searched, 3000000000LL);
  current_move[1] = input_move_ics("e2e4", 1, 1, 1);
  ASSERT_NE(current_move[1], 0);
  testing::internal::CaptureStdout();
  trace_move(1, 1, 1, 0, "search");
  std::string line = testing::internal::GetCapturedStdout();
  EXPECT_NE(line.find(" n:3000000000 "), std::string::npos) << line;
  nodes_searched = 0;
  next_time_check = 0;
}

INSTANTIATE_TEST_SUITE_P(BothSearches, Search, ::testing::Values(search_classic, search_strong),
                         [](const ::testing::TestParamInfo<int> &param_info) {
                           return std::string(search_kind_name(param_info.param));
                         });

}  // namespace
