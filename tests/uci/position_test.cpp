// position_test.cpp: the "position" command: FEN of four to six fields, coordinate moves with
// castling, en passant and promotion, long move lists, and refused commands that change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "support/tables.h"
#include "ui/ui.h"
#include "uci/uci.h"

namespace {

// The tables are built once, before the first test of the suite. The game itself lives in globals
// that outlast a test, so each test begins by setting its own position.
class UciPosition : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }

  // Runs a "position" command line; returns the reason when it was refused, "" when set.
  static std::string run(const std::string &line) {
    std::string reason;
    if (set_game_position(split_words(line), 1, &reason)) return "";
    // An empty string means success here, so a refusal that gave no reason needs a text of its own
    // or it would pass as a success.
    return reason.empty() ? "refused without a reason" : reason;
  }

  // The piece code on a square given by name ("e1"): +white, -black, 0 empty.
  static int at(const char *square) { return position[0].board[(square[1] - '1') * 8 + square[0] - 'a']; }
};

TEST_F(UciPosition, MovesIncludingCastlingEnPassantAndPromotion) {
  // Seven plies end with White's fourth move. The number goes up only after Black moves, so it is
  // still 4 with Black to play.
  ASSERT_EQ(run("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1"), "");
  EXPECT_EQ(at("g1"), king);
  EXPECT_EQ(at("f1"), rook);
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(move_number, 4);
  EXPECT_EQ(position[0].w_castle, 0);

  // The captured pawn stands on d5, not on the target square d6, so both squares are checked.
  ASSERT_EQ(run("position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6"), "");
  EXPECT_EQ(at("d6"), pawn);
  EXPECT_EQ(at("d5"), 0) << "the pawn taken en passant is gone";

  ASSERT_EQ(run("position fen 8/1P6/8/7k/8/8/6p1/4K3 w - - 0 1 moves b7b8q g2g1n"), "");
  EXPECT_EQ(at("b8"), queen);
  EXPECT_EQ(at("g1"), -knight);
  EXPECT_NE(run("position fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1 moves b7b8"), "")
      << "a promotion names its piece";
  EXPECT_NE(run("position fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1 moves b7b8k"), "");
}

TEST_F(UciPosition, FenOfFourToSixFieldsWithItsCounters) {
  ASSERT_EQ(run("position fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 17 42"), "");
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(move_number, 42);
  EXPECT_EQ(position[0].fifty_moves, 17);
  // Black's castling takes the move number from 42 to 43, and White's reply leaves it there.
  ASSERT_EQ(run("position fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 17 42 moves e8g8 a1a8"), "");
  EXPECT_EQ(move_number, 43);
  EXPECT_EQ(position[0].fifty_moves, 0) << "a capture resets the clock";
  // Counters left out of the FEN default to 0 for the clock and 1 for the move number.
  ASSERT_EQ(run("position fen 8/8/8/4k3/8/8/8/4K2R w K - 3"), "");
  EXPECT_EQ(position[0].fifty_moves, 3);
  EXPECT_EQ(move_number, 1);
  ASSERT_EQ(run("position fen 8/8/8/4k3/8/8/8/4K2R w K -"), "");
  EXPECT_EQ(position[0].fifty_moves, 0);
  // Two quiet plies raise the clock from 3 to 5, and Black's move takes the number from 9 to 10.
  ASSERT_EQ(run("position fen 8/8/8/4k3/8/8/8/4K2R w K - 3 9 moves h1h2 e5e4"), "");
  EXPECT_EQ(position[0].fifty_moves, 5);
  EXPECT_EQ(move_number, 10);
}

TEST_F(UciPosition, RefusedCommandsLeaveTheGameAsItWas) {
  // The cases fail at different depths: missing or malformed fields, a zero move number, a missing
  // king, a side not to move that stands in check, and illegal moves. In the e2e5 line four good
  // moves come before the king's impossible jump, so a parser that played moves straight onto the
  // game would leave them behind.
  const char *refused[] = {
      "position",
      "position fen",
      "position fen 8/8/8/8 w - - 0 1",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - zero 1",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 2",
      "position fen 4k3/8/8/8/8/8/8/8 w - - 0 1",
      "position fen 4k3/8/8/8/8/8/8/4K2q b - - 0 1",
      "position startpos moves e2e4 e7e5 e1e2 e8e7 e2e5",
      "position startpos moves e2e4 e2e4",
      "position startpos moves e2e4 e7e5 g1f3 b8c6 e1g1",
      "position startpos moves e2e4 e7e5 nonsense",
      "position startpos moves e7e5",
      "position startpos e2e4",
      "position sideways",
  };
  for (const char *line : refused) {
    // The game before each refusal is neither the start position nor one of the refused lines, so
    // a half-applied command shows up as a difference.
    ASSERT_EQ(run("position startpos moves d2d4 g8f6 c2c4"), "");
    position_entry before = position[0];
    // These globals lie outside the position entry, so they are saved and compared one by one.
    int before_wtm = wtm, before_number = move_number, before_last = last_irreversible_move;
    EXPECT_NE(run(line), "") << line;
    EXPECT_EQ(std::memcmp(&before, &position[0], sizeof(before)), 0) << line;
    EXPECT_EQ(wtm, before_wtm) << line;
    EXPECT_EQ(move_number, before_number) << line;
    EXPECT_EQ(last_irreversible_move, before_last) << line;
  }
}

TEST_F(UciPosition, AThousandPliesKeepTheRepetitionHistoryAndTheClock) {
  std::string line = "position startpos moves e2e4 e7e5";
  // Each round takes both knights out and back, so the same board returns every four plies. 250
  // rounds add 1000 quiet plies to the two pawn moves: 1002 plies are 501 full moves, which makes
  // the next one number 502.
  for (int i = 0; i < 250; i++) line += " g1f3 g8f6 f3g1 f6g8";
  ASSERT_EQ(run(line), "");
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(move_number, 502);
  EXPECT_EQ(position[0].fifty_moves, 1000);
  // Both bounds must hold before the value is used as an index below; the entry it points to is
  // the current position's key.
  ASSERT_GE(last_irreversible_move, 0);
  ASSERT_LT(last_irreversible_move, repetition_list_size);
  EXPECT_EQ(repetition_list[last_irreversible_move], position[0].hash_key);
  EXPECT_TRUE(repetition_draw(0)) << "the game's repetitions are in the history";
  // A pawn move starts the history again.
  ASSERT_EQ(run(line + " d2d4"), "");
  EXPECT_EQ(position[0].fifty_moves, 0);
  // The argument is the opposite of wtm in both calls: 0 above with White to move, 1 here with
  // Black to move.
  EXPECT_FALSE(repetition_draw(1));
}

TEST_F(UciPosition, CoordinateMovesAreReadExactly) {
  ASSERT_EQ(run("position startpos"), "");
  EXPECT_NE(parse_coordinate_move("e2e4", 0, 1), 0);
  EXPECT_NE(parse_coordinate_move("g1f3", 0, 1), 0);
  // The first text has the right form but is illegal; the others are short or piece notation, a
  // dash, a needless promotion letter, squares off the board, nothing, and two moves run together.
  // All must give 0, the value for no move.
  for (const char *text : {"e2e5", "e4", "Nf3", "e2-e4", "e2e4q", "i2i4", "e0e1", "", "e2e4e2e4"})
    EXPECT_EQ(parse_coordinate_move(text, 0, 1), 0) << text;
  EXPECT_EQ(coordinate_text(parse_coordinate_move("b1c3", 0, 1)), "b1c3");
}

} // namespace
