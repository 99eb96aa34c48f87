// uci_game_test.cpp: whole games on the clock between the program in UCI mode and the tests'
// own client, which plays random legal moves and checks every line the program sends against
// its own board: each bestmove and ponder move legal, each PV legal from the root, no move
// over the clock, and "bestmove 0000" once the game is over on the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/tables.h"
#include "uci/referee_board.h"
#include "uci/uci_client.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Checks an info line's PV: every move legal in turn from the root. Returns "" or the fault.
std::string pv_fault(const RefereeBoard &root, const std::string &line) {
  std::vector<std::string> w = words_of(line);
  size_t at = 0;
  while (at < w.size() && w[at] != "pv") at++;
  RefereeBoard board = root;
  for (size_t i = at + 1; i < w.size(); i++)
    if (!board.play(w[i])) return "PV move " + w[i] + " is not legal in: " + line;
  return "";
}

class UciGame : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override { dir = fresh_test_dir("quorel_uci_game_"); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// The program plays one side (White when the parameter is true) on a clock of 2 s + 20 ms a
// move; the client answers with random legal moves until the game ends on the board or after
// 300 plies.
TEST_P(UciGame, AWholeGameOnTheClockWithEveryMoveChecked) {
  const bool program_white = GetParam();
  UciClient client(dir);
  ASSERT_TRUE(client.started());
  ASSERT_TRUE(client.handshake());
  client.send("setoption name Move Overhead value 10");
  client.send("ucinewgame");
  ASSERT_TRUE(client.ready());

  RefereeBoard board;
  board.set_fen(start_fen);
  std::vector<std::string> moves;
  std::mt19937 random(program_white ? 17 : 23);
  long long clock_ms[2] = {2000, 2000}; // [0] black, [1] white
  const long long increment_ms = 20;
  int program_moves = 0;
  while (board.game_over().empty() && moves.size() < 300) {
    std::string move;
    if (board.white_to_move() == program_white) {
      std::string position = "position startpos";
      if (!moves.empty()) position += " moves";
      for (const std::string &m : moves) position += " " + m;
      client.send(position);
      long long waited = runqueue_wait_ms(client.session().pid()) + runqueue_wait_ms(getpid());
      GoAnswer a = client.go("go wtime " + std::to_string(clock_ms[1]) + " btime " +
                             std::to_string(clock_ms[0]) + " winc " +
                             std::to_string(increment_ms) + " binc " +
                             std::to_string(increment_ms));
      ASSERT_FALSE(a.best.empty()) << "no bestmove after ply " << moves.size() << ":\n"
                                   << client.session().tail();
      // The clock is charged with the time the answer took, less what a busy machine kept
      // the program or this client waiting for a processor.
      waited = runqueue_wait_ms(client.session().pid()) + runqueue_wait_ms(getpid()) - waited;
      long long charged = a.elapsed_ms - waited > 0 ? a.elapsed_ms - waited : 0;
      long long &own = clock_ms[program_white ? 1 : 0];
      ASSERT_LE(charged, own) << "lost on time at ply " << moves.size() << " (" << a.elapsed_ms
                              << " ms, " << waited << " ms of them waiting)";
      own += increment_ms - charged;
      ASSERT_TRUE(board.is_legal(a.best)) << "illegal bestmove " << a.best << " at ply "
                                          << moves.size() << "\n"
                                          << client.session().tail();
      bool scored = false;
      for (const std::string &line : a.lines) {
        ASSERT_EQ(line.compare(0, 5, "info "), 0) << "not an info line: " << line;
        EXPECT_EQ(pv_fault(board, line), "");
        scored |= line.find(" score ") != std::string::npos;
      }
      EXPECT_TRUE(scored || program_moves == 0) << "no score before bestmove at ply "
                                                << moves.size();
      if (!a.ponder.empty()) {
        RefereeBoard after = board;
        after.play(a.best);
        EXPECT_TRUE(after.is_legal(a.ponder)) << "illegal ponder move " << a.ponder;
      }
      move = a.best;
      program_moves++;
    } else {
      std::vector<std::string> legal = board.legal_moves();
      move = legal[random() % legal.size()];
    }
    ASSERT_TRUE(board.play(move));
    moves.push_back(move);
  }
  EXPECT_GT(program_moves, 5);

  // At the end on the board the program has no move to give.
  std::string over = board.game_over();
  if (over == "checkmate" || over == "stalemate") {
    std::string position = "position startpos moves";
    for (const std::string &m : moves) position += " " + m;
    client.send(position);
    EXPECT_EQ(client.go("go wtime 1000 btime 1000").best, "0000");
  }
  client.send("quit");
  EXPECT_EQ(client.session().finish(), 0);
  EXPECT_TRUE(fs::is_empty(dir)) << "a UCI run leaves no files behind";
}

INSTANTIATE_TEST_SUITE_P(BothSides, UciGame, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &side) {
                           return side.param ? std::string("ProgramWhite")
                                             : std::string("ProgramBlack");
                         });

} // namespace
