// setup_test.cpp: position setup from a board text ("setboard") and the board editor ("edit").
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/board.h"
#include "support/tables.h"
#include "ui/same_record.h"
#include "ui/ui.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class Setup : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
  void SetUp() override {
    initialize_chess_board(&position[0]);
    wtm = 1;
    move_number = 1;
    last_irreversible_move = -1;
  }
  void TearDown() override {
    if (input_stream != stdin && input_stream) fclose(input_stream);
    input_stream = stdin;
    initialize_chess_board(&position[0]);
    wtm = 1;
    move_number = 1;
  }
  // Makes text the input stream, as if it followed the command word.
  void feed(const std::string &text) {
    FILE *f = tmpfile();
    fputs(text.c_str(), f);
    rewind(f);
    input_stream = f;
  }
  // Sets the position from text and returns everything printed.
  std::string set(const char *text, int *result = nullptr) {
    CaptureStdout();
    int r = set_board_text(text);
    if (result) *result = r;
    return GetCapturedStdout();
  }
};

// The board part of a picture without the frame: the pieces from rank 8 down, "." for empty.
std::string pieces(const position_entry &p) {
  std::string out;
  for (int rank = 7; rank >= 0; rank--) {
    for (int file = 0; file < 8; file++) {
      int v = p.board[rank * 8 + file];
      out += v == 0 ? '.' : "kqrbnp.PNBRQK"[v + 6];
    }
    out += '/';
  }
  return out;
}

TEST_F(Setup, StartPositionFromText) {
  position[0] = position_entry{};
  wtm = 0;
  int result = 0;
  std::string out = set("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", &result);
  EXPECT_EQ(result, 1);
  position_entry start;
  initialize_chess_board(&start);
  EXPECT_TRUE(same_record(start, position[0]));
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(last_irreversible_move, -1);
  // The new board is shown.
  EXPECT_NE(out.find("    8  | *R| *N| *B| *Q| *K| *B| *N| *R|\n"), std::string::npos) << out;
}

TEST_F(Setup, BoardTexts) {
  struct board_case {
    const char *text;
    const char *board; // rank 8 first, "." empty
    int side, w_castle, b_castle;
    const char *messages;
  } cases[] = {
      // The example of the help page, ranks ending in "/" and empty ranks.
      {"K2R/PPP////q/5ppp/7k/ b",
       "K..R..../PPP...../......../......../......../q......./.....ppp/.......k/", 0, 0, 0, ""},
      // Blanks end ranks as well as "/"; "@" is an explicit empty square; 44 and 53 are full.
      {"4k3 8 8 8 8 8 8 4K3 w",
       "....k.../......../......../......../......../......../......../....K.../", 1, 0, 0, ""},
      {"4k3/@@@@@@@@/8/8/8/8/44/4K3 w",
       "....k.../......../......../......../......../......../......../....K.../", 1, 0, 0, ""},
      {"   4k3/8/8/8/8/8/53/5K2 b",
       "....k.../......../......../......../......../......../......../.....K../", 0, 0, 0, ""},
      // Castling and en passant in any order; a bad character is reported and skipped.
      {"r3k2r/8/8/8/8/8/8/R3K2R w qKkQ",
       "r...k..r/......../......../......../......../......../......../R...K..R/", 1, 3, 3, ""},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQ-kq",
       "r...k..r/......../......../......../......../......../......../R...K..R/", 1, 3, 3,
       "position ok, color/castle/enpassant is bad.\n"},
      // A repeated right is still one right.
      {"4k3/8/8/8/8/8/8/4K2R w KK",
       "....k.../......../......../......../......../......../......../....K..R/", 1, 1, 0, ""},
      // A right the placement cannot support is refused with the message.
      {"4k3/8/8/8/8/8/8/4K3 w KQkq",
       "....k.../......../......../......../......../......../......../....K.../", 1, 0, 0,
       "position ok, color/castle/enpassant is bad.\n"},
      // A bad side to move leaves black to move, and the rest is still read.
      {"4k3/8/8/8/8/8/8/4K3 x",
       "....k.../......../......../......../......../......../......../....K.../", 0, 0, 0,
       "side to move is bad\n"},
  };
  for (const board_case &c : cases) {
    SetUp();
    int result = 0;
    std::string out = set(c.text, &result);
    EXPECT_EQ(out.substr(0, strlen(c.messages)), c.messages) << c.text;
    if (result) {
      EXPECT_EQ(out.size() > strlen(c.messages), true) << "board shown for " << c.text;
      EXPECT_EQ(pieces(position[0]), c.board) << c.text;
      EXPECT_EQ(wtm, c.side) << c.text;
      EXPECT_EQ(position[0].w_castle, c.w_castle) << c.text;
      EXPECT_EQ(position[0].b_castle, c.b_castle) << c.text;
    } else {
      EXPECT_EQ(out, c.messages) << c.text;
    }
  }
}

TEST_F(Setup, EnPassantSquare) {
  // The square passed over by the double push, as stored in the record.
  set("4k3/8/8/3pP3/8/8/8/4K3 w d6");
  EXPECT_EQ(position[0].enpassant_target, set_mask[43]);
  // A square no double push can have passed: reported and dropped.
  std::string out = set("4k3/8/8/3pP3/8/8/8/4K3 w e6");
  EXPECT_EQ(out.rfind("position ok, color/castle/enpassant is bad.\n", 0), 0u) << out;
  EXPECT_EQ(position[0].enpassant_target, 0u);
  // A file letter without a rank digit is bad; the parse goes on with the next character.
  out = set("4k3/8/8/8/8/8/8/R3K3 w eQ");
  EXPECT_EQ(out.rfind("position ok, color/castle/enpassant is bad.\n", 0), 0u) << out;
  EXPECT_EQ(position[0].w_castle, 2);
}

TEST_F(Setup, RefusedTextsLeaveThePositionUnchanged) {
  const char *texts[] = {
      "ppppppppp/8/8/8/8/8/8/4K2k w",           // nine pieces on a rank
      "4k3/8/8/8/8/8/8/54 w",                   // a digit carrying the count past 8
      "4k3/8/8/8/8/8/8/3KK3 w",                 // two white kings
      "8/8/8/8/8/8/8/8 w",                      // no king at all
      "P3k3/8/8/8/8/8/8/4K3 w",                 // a pawn on the last rank
      "4k3/8/8/8/8/8/8/4K2r b",                 // the side not to move is in check
      "4k3/QQQQQQQQ/QQQQQQQQ/QQQ5/8/8/8/4K3 w", // more men than a game has
      "",
  };
  const char *messages[] = {
      "more than 8 squares on one rank\n",
      "more than 8 squares on one rank\n",
      "illegal position (each side needs exactly one king), not set.\n",
      "illegal position (each side needs exactly one king), not set.\n",
      "illegal position (a pawn on the first or last rank), not set.\n",
      "illegal position (the side not to move is in check), not set.\n",
      "illegal position (more than 16 pieces or 8 pawns for one side), not set.\n",
      "side to move is bad\nillegal position (each side needs exactly one king), not set.\n",
  };
  for (size_t i = 0; i < sizeof(texts) / sizeof(texts[0]); i++) {
    SetUp();
    move_number = 7;
    last_irreversible_move = 3;
    position_entry before = position[0];
    int result = 1;
    EXPECT_EQ(set(texts[i], &result), messages[i]) << texts[i];
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(same_record(before, position[0])) << texts[i];
    EXPECT_EQ(wtm, 1);
    EXPECT_EQ(move_number, 7);
    EXPECT_EQ(last_irreversible_move, 3);
  }
}

TEST_F(Setup, OneRankEndTooMany) {
  // "9" ends the eighth rank, so the board part ends one rank early and the side to move read
  // is the last "8"; the "w" is then a bad castling character. No king: refused.
  EXPECT_EQ(set("9/8/8/8/8/8/8/8 w"),
            "side to move is bad\nposition ok, color/castle/enpassant is bad.\n"
            "illegal position (each side needs exactly one king), not set.\n");
}

TEST_F(Setup, BlackToMoveKeepsTheRepetitionParity) {
  move_number = 12;
  set("4k3/8/8/8/8/8/8/4K3 b");
  EXPECT_EQ(wtm, 0);
  // The set position is the list's first entry, on the even index of black to move.
  EXPECT_EQ(last_irreversible_move, 0);
  EXPECT_EQ(repetition_list[0], position[0].hash_key);
  EXPECT_EQ(move_number, 12);
  // With white to move it stands on index 1, after a placeholder.
  set("4k3/8/8/8/8/8/8/4K3 w");
  EXPECT_EQ(last_irreversible_move, 1);
  EXPECT_EQ(repetition_list[0], 0u);
  EXPECT_EQ(repetition_list[1], position[0].hash_key);
}

TEST_F(Setup, HalfMoveClockComesFromTheFen) {
  set("4k3/8/8/8/8/8/8/4K2R w K - 57 80");
  EXPECT_EQ(position[0].fifty_moves, 57);
  EXPECT_EQ(move_number, 80);
  set("4k3/8/8/8/8/8/8/4K3 b - - 99");
  EXPECT_EQ(position[0].fifty_moves, 99);
  // The program's own board text has no clock: it starts at 0.
  set("4k3/8/8/8/8/8/8/4K3 w");
  EXPECT_EQ(position[0].fifty_moves, 0);
}

TEST_F(Setup, SetboardCommandReadsTheRestOfTheLine) {
  // From a file the line is shown; the next line stays for the next command.
  feed(" 4k3/8/8/8/8/8/8/4K3 w\nnext\n");
  CaptureStdout();
  set_board();
  std::string out = GetCapturedStdout();
  EXPECT_EQ(out.rfind(" 4k3/8/8/8/8/8/8/4K3 w\n", 0), 0u) << out;
  EXPECT_EQ(pieces(position[0]).substr(0, 9), "....k.../");
  char word[200];
  EXPECT_EQ(read_word(input_stream, word, sizeof(word)), 1);
  EXPECT_STREQ(word, "next");
  // A line longer than the 79 characters read is cut, and its rest does not become words.
  feed(" 4k3/8/8/8/8/8/8/R3K3 b" + std::string(200, ' ') + "Q\nafter\n");
  CaptureStdout();
  set_board();
  GetCapturedStdout();
  EXPECT_EQ(position[0].w_castle, 0);
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(read_word(input_stream, word, sizeof(word)), 1);
  EXPECT_STREQ(word, "after");
}

TEST_F(Setup, EditSequence) {
  wtm = 0;
  move_number = 9;
  feed("#\nwhite\nKe1\nRa1\nRh1\npe4\nblack\nKe8\nc\nNb1\n.\n");
  CaptureStdout();
  edit();
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(pieces(position[0]),
            "....k.../......../......../......../....P.../......../......../RN..K..R/");
  EXPECT_EQ(position[0].w_castle, 3);
  EXPECT_EQ(position[0].b_castle, 0);
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(move_number, 1);
  EXPECT_EQ(last_irreversible_move, 1);
  EXPECT_EQ(repetition_list[1], position[0].hash_key);
  EXPECT_EQ(position[0].w_pawn, set_mask[28]);
}

TEST_F(Setup, EditMessagesAndRefusal) {
  feed("Xe4 Kz9 Ke44 Qd2 end");
  CaptureStdout();
  edit();
  EXPECT_EQ(GetCapturedStdout(),
            "unrecognized piece Xe4\nunrecognized square Kz9\nunrecognized square Ke44\n");
  // The piece replaces the pawn, in white: the editor starts with the colour of the side to move.
  EXPECT_EQ(position[0].board[11], queen);
  // Clearing the board and leaving without kings is refused; the position stays.
  position_entry before = position[0];
  feed("# end");
  CaptureStdout();
  edit();
  EXPECT_EQ(GetCapturedStdout(), "illegal position (each side needs exactly one king), not set.\n");
  EXPECT_TRUE(same_record(before, position[0]));
  // The end of the input ends the editor as "end" does.
  feed("Bb1");
  edit();
  EXPECT_EQ(position[0].board[1], bishop);
}

} // namespace
