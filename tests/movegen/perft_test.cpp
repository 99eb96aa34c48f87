// perft_test.cpp: perft counts against the published table, colour flips, FEN reading, the tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>

#include "make/record_check.h"
#include "movegen/movegen.h"
#include "support/tables.h"

namespace {

class Perft : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
};

// Checks every depth of a row whose published count is at most node_limit.
void expect_row_counts(const perft_row &row, uint64_t node_limit) {
  int wtm = load_fen(1, row.fen);
  ASSERT_GE(wtm, 0);
  for (size_t d = 0; d < row.counts.size() && row.counts[d] <= node_limit; d++)
    EXPECT_EQ(perft(1, wtm, static_cast<int>(d + 1)), row.counts[d])
        << row.fen << " depth " << d + 1;
}

// Checks the depths 1 to max_depth of a row (those it has).
void expect_row_depths(const perft_row &row, size_t max_depth) {
  int wtm = load_fen(1, row.fen);
  ASSERT_GE(wtm, 0);
  for (size_t d = 0; d < row.counts.size() && d < max_depth; d++)
    EXPECT_EQ(perft(1, wtm, static_cast<int>(d + 1)), row.counts[d])
        << row.fen << " depth " << d + 1;
}

// Reads QUOREL_PERFT_SHARD ("i/n": every n-th row from row i); the whole table without it.
void read_shard(int *shard, int *shards) {
  *shard = 0;
  *shards = 1;
  if (const char *text = getenv("QUOREL_PERFT_SHARD")) {
    ASSERT_EQ(sscanf(text, "%d/%d", shard, shards), 2) << text;
    ASSERT_TRUE(*shards > 0 && *shard >= 0 && *shard < *shards) << text;
  }
}

TEST_F(Perft, TablesAreComplete) {
  std::vector<perft_row> suite = read_perft_table(QUOREL_TEST_DATA "/perft/perftsuite.epd");
  std::vector<perft_row> classic =
      read_perft_table(QUOREL_TEST_DATA "/perft/cpw_perft_positions.txt");
  EXPECT_EQ(suite.size(), 126u);
  EXPECT_EQ(classic.size(), 7u);
  ASSERT_FALSE(suite.empty());
  EXPECT_EQ(suite.back().counts.size(), 6u); // a truncated last line loses depths
  ASSERT_FALSE(classic.empty());
  EXPECT_EQ(classic.back().counts.size(), 6u);
}

TEST_F(Perft, ShallowDepthsMatchThePublishedCounts) {
  for (const perft_row &row : read_all_perft_rows()) expect_row_counts(row, 100000);
}

// The deep run: set QUOREL_PERFT_DEEP to 1 (every count up to 200 million nodes) or to a node
// limit, and QUOREL_PERFT_SHARD to "i/n" to take every n-th row from row i.
TEST_F(Perft, DeepDepthsMatchThePublishedCounts) {
  const char *deep = getenv("QUOREL_PERFT_DEEP");
  if (!deep) GTEST_SKIP() << "set QUOREL_PERFT_DEEP to run (ctest -L slow)";
  uint64_t limit = strtoull(deep, nullptr, 10);
  if (limit <= 1) limit = 200000000;
  int shard, shards;
  read_shard(&shard, &shards);
  std::vector<perft_row> rows = read_all_perft_rows();
  ASSERT_EQ(rows.size(), 133u);
  for (size_t i = shard; i < rows.size(); i += shards) expect_row_counts(rows[i], limit);
}

// The run of `make test` (in shards, QUOREL_PERFT_TEST=1): every position of the table to
// depth 4, and the classic positions to depth 5.
TEST_F(Perft, EveryPositionToDepthFourTheClassicOnesToFive) {
  if (!getenv("QUOREL_PERFT_TEST")) GTEST_SKIP() << "run by the perft_test_* shards of ctest";
  int shard, shards;
  read_shard(&shard, &shards);
  std::vector<perft_row> rows = read_perft_table(QUOREL_TEST_DATA "/perft/perftsuite.epd");
  size_t suite_size = rows.size();
  for (const perft_row &row : read_perft_table(QUOREL_TEST_DATA "/perft/cpw_perft_positions.txt"))
    rows.push_back(row);
  ASSERT_EQ(rows.size(), 133u);
  for (size_t i = shard; i < rows.size(); i += shards)
    expect_row_depths(rows[i], i < suite_size ? 4 : 5);
}

TEST_F(Perft, MirroredPositionsGiveTheSameCounts) {
  for (const perft_row &row : read_all_perft_rows()) {
    perft_row mirrored{mirror_fen(row.fen), row.counts};
    expect_row_counts(mirrored, 20000);
  }
}

TEST_F(Perft, DivideSumsToTheTotalInGenerationOrder) {
  int wtm = load_fen(1, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  int moves[max_moves_per_position];
  uint64_t counts[max_moves_per_position];
  int n = perft_divide(1, wtm, 3, moves, counts);
  EXPECT_EQ(n, 48);
  uint64_t total = 0;
  for (int i = 0; i < n; i++) total += counts[i];
  EXPECT_EQ(total, 97862u);
  char first[6];
  coordinate_move(moves[0], first);
  EXPECT_STREQ(first, "e1g1"); // castling leads the list
}

TEST_F(Perft, FenReaderRejectsBadTextAndLeavesThePositionAlone) {
  const char *bad[] = {
      "",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -",       // seven ranks
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - -", // nine files
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w - -",
      "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", // unknown piece
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x - -", // side
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3", // wrong rank for white
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq j6",
      "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -",   // no black king
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBKR w KQkq -", // two white kings
      "rnbqkbnP/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w KQkq -", // pawn on the last rank
      "4k3/8/8/8/8/8/8/4K2r b - -",                           // white, not to move, in check
      "QQQQkQQQ/QQQQQQQQ/8/8/8/8/8/4K3 w - -",                // too many men
      // Found by the UCI fuzz driver: nine white pawns within sixteen men.
      "r3k2r/p1ppqpb1/bn2pnp1/3PP3/1p2P3/2N2Q1p/PPPPPPBB/R3K2R w KQkq - 0 1",
      "4k3/pppppppp/p7/8/8/8/8/4K3 b - -",                      // nine black pawns
  };
  initialize_chess_board(&position[3]);
  position_entry before = position[3];
  for (const char *fen : bad) {
    const char *error = nullptr;
    int wtm = read_fen(3, fen, &error);
    EXPECT_EQ(wtm, -1) << fen;
    EXPECT_NE(error, nullptr) << fen;
    EXPECT_EQ(memcmp(&position[3], &before, sizeof(position_entry)), 0) << fen;
  }
  const char *error = nullptr;
  EXPECT_EQ(read_fen(3, nullptr, &error), -1);
  std::string long_text(500, '1');
  EXPECT_EQ(read_fen(3, long_text.c_str(), &error), -1);
}

TEST_F(Perft, FenReaderKeepsOnlyUsableRightsAndEnPassantSquares) {
  struct Case {
    const char *fen;
    int w_castle, b_castle;
    int enpassant; // square, or 64 for none
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 3, 3, 64},
      {"r3k3/8/8/8/8/8/8/4K2R w KQkq -", 1, 2, 64},   // missing rooks lose their rights
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq -", 0, 3, 64}, // king not on e1
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 0, 0, 43},
      {"4k3/8/8/3p3P/8/8/8/4K3 w - d6", 0, 0, 64}, // no white pawn beside d5
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6", 0, 0, 64},  // no black pawn on d5
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3", 0, 0, 19},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", 0, 0, 64}, // last two fields left out
  };
  for (const Case &c : cases) {
    ASSERT_GE(load_fen(3, c.fen), 0) << c.fen;
    EXPECT_EQ(position[3].w_castle, c.w_castle) << c.fen;
    EXPECT_EQ(position[3].b_castle, c.b_castle) << c.fen;
    EXPECT_EQ(position[3].enpassant_target, set_mask[c.enpassant]) << c.fen;
    EXPECT_EQ(record_mismatch(3), "") << c.fen;
  }
}

// Runs the perft tool with the given arguments (already quoted for the shell); returns its
// exit status and puts its output (both streams) in output.
int run_tool(const std::string &arguments, std::string &output) {
  std::string binary = QUOREL_BINARY;
  std::string tool = binary.substr(0, binary.rfind('/') + 1) + "perft";
  FILE *pipe = popen((tool + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  output.clear();
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Perft, ToolPrintsOneLinePerRootMoveAndTheTotal) {
  std::string output;
  // After a king move the black king has its five squares; a queen or rook on b8 checks and
  // leaves d7, e7, f7; a knight on b8 takes d7 away; a bishop takes nothing.
  ASSERT_EQ(run_tool("'4k3/1P6/8/8/8/8/8/4K3 w - -' 2", output), 0) << output;
  EXPECT_EQ(output, "e1d1 5\ne1f1 5\ne1d2 5\ne1e2 5\ne1f2 5\nb7b8q 3\nb7b8r 3\nb7b8b 5\nb7b8n 4\n"
                    "total 40\n");
  ASSERT_EQ(run_tool("'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1' 3", output), 0);
  EXPECT_EQ(output.substr(0, 10), "b1a3 400\nb");
  EXPECT_NE(output.find("\ntotal 8902\n"), std::string::npos);
}

TEST_F(Perft, ToolRejectsBadArgumentsWithAMessage) {
  struct Case {
    const char *arguments, *message;
  } cases[] = {
      {"", "usage: perft"},
      {"'4k3/8/8/8/8/8/8/4K3 w - -'", "usage: perft"},
      {"'4k3/8/8/8/8/8/8/4K3 w - -' 0", "depth"},
      {"'4k3/8/8/8/8/8/8/4K3 w - -' 65", "depth"},
      {"'4k3/8/8/8/8/8/8/4K3 w - -' 2x", "depth"},
      {"'4k3/8/8/8/8/8/8/4K3 w - -' -3", "depth"},
      {"'4k3/8/8/8/8/8/8/4K3 w - -' 99999999999999999999", "depth"},
      {"'not a position' 3", "bad FEN"},
      {"'4k3/8/8/8/8/8/8/4K2r b - -' 3", "bad FEN: the side not to move is in check"},
  };
  for (const Case &c : cases) {
    std::string output;
    EXPECT_NE(run_tool(c.arguments, output), 0) << c.arguments;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.arguments << ": " << output;
  }
}

} // namespace
