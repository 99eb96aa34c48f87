// fen_test.cpp: xboard's setboard and UCI's position fen read a FEN by the same rules: the same
// texts are taken, to the same game, and the same ones are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "support/tables.h"
#include "uci/uci.h"
#include "ui/ui.h"
#include "xboard/xboard.h"

namespace {

struct FenCase {
  const char *fen;
  bool taken;
  int halfmoves, number; // when taken
};

const FenCase fen_cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true, 0, 1},
    {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", true, 0, 3},
    {"4k3/8/8/8/8/8/8/4K2R w K -", true, 0, 1},     // the counters left off
    {"4k3/8/8/8/8/8/8/4K2R b K - 17", true, 17, 1}, // the move number left off
    {"4k3/8/8/8/8/8/4P3/R3K3 b - - 99 80", true, 99, 80},
    {"  4k3/8/8/8/8/8/8/4K2R\tw  K -   3 9 \r", true, 3, 9}, // any blanks between the fields
    // Refused: too few fields, words after the counters, bad counters.
    {"4k3/8/8/8/8/8/8/4K2R w K", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R w", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R", false, 0, 0},
    {"", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1 extra", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1 2", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R w K - x 1", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 0", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R w K - -1 1", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R w K - +3 1", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1.5", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 10000000", false, 0, 0},
    // Refused: the position itself.
    {"8/8/8/8/8/8/8/8 w - - 0 1", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R x K - 0 1", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R w KX - 0 1", false, 0, 0},
    {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2R w K e4 0 1", false, 0, 0},
    {"4k3/8/8/8/8/8/8/4K2RR w K - 0 1", false, 0, 0},
};

class FenReading : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }

  // The game both front ends keep, after a move played from the start so that a refused FEN
  // shows when it changed anything.
  struct Game {
    position_entry record;
    int side, number;
  };
  static Game game() { return {position[0], wtm, move_number}; }
  static bool same(const Game &a, const Game &b) {
    return std::memcmp(&a.record, &b.record, sizeof(a.record)) == 0 && a.side == b.side &&
           a.number == b.number;
  }
};

TEST_F(FenReading, SetboardAndPositionFenTakeAndRefuseTheSameTexts) {
  for (const FenCase &k : fen_cases) {
    // UCI.
    std::string reason;
    ASSERT_TRUE(set_game_position(split_words("position startpos moves e2e4"), 1, &reason));
    Game uci_before = game();
    bool uci_taken =
        set_game_position(split_words(std::string("position fen ") + k.fen), 1, &reason);
    Game uci_after = game();
    // xboard.
    game_new();
    ASSERT_TRUE(game_set_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    Game xboard_before = game();
    bool xboard_taken = game_set_fen(k.fen);
    Game xboard_after = game();

    EXPECT_EQ(uci_taken, k.taken) << "position fen " << k.fen << ": " << reason;
    EXPECT_EQ(xboard_taken, k.taken) << "setboard " << k.fen;
    if (k.taken) {
      EXPECT_TRUE(same(uci_after, xboard_after)) << k.fen << ": both set the same game";
      EXPECT_EQ(uci_after.record.fifty_moves, k.halfmoves) << k.fen;
      EXPECT_EQ(uci_after.number, k.number) << k.fen;
    } else {
      EXPECT_TRUE(same(uci_before, uci_after)) << "position fen " << k.fen;
      EXPECT_TRUE(same(xboard_before, xboard_after)) << "setboard " << k.fen;
    }
  }
}

TEST_F(FenReading, EveryRefusalHasAReason) {
  for (const FenCase &k : fen_cases) {
    int number = -1;
    std::string reason;
    int side = read_full_fen(2, k.fen, &number, &reason);
    EXPECT_EQ(side >= 0, k.taken) << k.fen;
    if (!k.taken) {
      EXPECT_FALSE(reason.empty()) << k.fen;
    }
  }
  // The reason names the field that was wrong.
  std::string reason;
  int number = 0;
  EXPECT_LT(read_full_fen(2, "4k3/8/8/8/8/8/8/4K2R w K - 0 1 extra", &number, &reason), 0);
  EXPECT_EQ(reason, "a FEN has four to six fields, this one 7");
  EXPECT_LT(read_full_fen(2, "4k3/8/8/8/8/8/8/4K2R w K - 0 zero", &number, &reason), 0);
  EXPECT_EQ(reason, "the move number must be a number from 1, not zero");
}

} // namespace
