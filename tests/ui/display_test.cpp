// display_test.cpp: print routing, score and time texts, and board pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/tables.h"
#include "ui/ui.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Checks the exact text that the display routines produce, byte for byte, padding included.
// Console output is caught between CaptureStdout and GetCapturedStdout, while output sent to a
// FILE goes to a temporary file that log_text reads back. The tests share the globals
// verbosity_level, ansi and log_file, so TearDown resets them after each test. The lookup tables
// are built once, before the first test.
class Display : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
  void TearDown() override {
    verbosity_level = 9;
    ansi = 0;
    if (log_file) fclose(log_file);
    // Cleared so that the next test neither prints to a closed stream nor closes it twice.
    log_file = nullptr;
  }
};

// Reads back everything written to a temporary log.
std::string log_text(FILE *log) {
  fflush(log);
  // The stream was last written to, so it must be repositioned before it can be read; this also
  // starts the reading at the first byte.
  rewind(log);
  std::string text;
  for (int c; (c = fgetc(log)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST_F(Display, PrintHonoursVerbosityButAlwaysLogs) {
  log_file = tmpfile();
  ASSERT_NE(log_file, nullptr);
  // The limit is inclusive: at 0 the level 0 line still reaches the console, while the level 1
  // line goes to the log alone.
  verbosity_level = 0;
  CaptureStdout();
  print(1, "              time used: %s\n", display_time(127));
  print(0, "move %d\n", 7);
  EXPECT_EQ(GetCapturedStdout(), "move 7\n");
  EXPECT_EQ(log_text(log_file), "              time used:  12.7s\nmove 7\n");
}

TEST_F(Display, PrintWithoutLogGoesToConsoleOnly) {
  CaptureStdout();
  print(9, "x=%d\n", 3);
  EXPECT_EQ(GetCapturedStdout(), "x=3\n");
}

TEST_F(Display, EvaluationTexts) {
  struct Case {
    int score;
    const char *text;
  } cases[] = {
      {35, "   0.35"},     {-120, "  -1.20"},   {0, "   0.00"},      {16283, " 162.83"},
      {16284, "  Mat50"},  {16381, "  Mat01"},  {16382, "   Mate"},   {16383, "  Mat00"},
      {16384, "  Mat00"},  {16385, "+infnty"},  {-16383, "  -Mate"},  {-16382, " -Mat01"},
      {-16385, "-infnty"}, {-16284, " -Mat50"}, {100000, "+infnty"},
  };
  // From 16284 up, the number is half the distance to 16384, rounded down: (16384 - 16284) / 2 =
  // 50 and (16384 - 16381) / 2 = 1.
  for (const Case &c : cases) EXPECT_STREQ(display_evaluation(c.score), c.text) << c.score;
}

TEST_F(Display, TimeTexts) {
  struct Case {
    unsigned tenths;
    const char *text;
  } cases[] = {{0, "  0.0s"}, {127, " 12.7s"}, {599, " 59.9s"}, {600, "  1:00"},
               {754, "  1:15"}, {36000, " 60:00"}, {4294967295u, "7158278:49"}};
  // From 600 tenths on, the text is minutes and seconds with the tenths dropped: 754 is 75 whole
  // seconds, so 1:15. Hours are not split off.
  for (const Case &c : cases) EXPECT_STREQ(display_time(c.tenths), c.text) << c.tenths;
}

TEST_F(Display, HighlightsOnlyWithAnsi) {
  EXPECT_STREQ(normal(), "");
  EXPECT_STREQ(reverse(), "");
  ansi = 1;
  EXPECT_STREQ(normal(), "\033[0;44;37m");
  EXPECT_STREQ(reverse(), "\033[7;41;37m");
}

TEST_F(Display, StartPositionPicture) {
  initialize_chess_board(&position[0]);
  FILE *out = tmpfile();
  ASSERT_NE(out, nullptr);
  display_chess_board(out, position[0]);
  std::string rule = "       +---+---+---+---+---+---+---+---+\n";
  std::string expected = "\n" + rule;
  expected += "    8  | *R| *N| *B| *Q| *K| *B| *N| *R|\n" + rule;
  expected += "    7  | *P| *P| *P| *P| *P| *P| *P| *P|\n" + rule;
  for (int r = 6; r >= 3; r--)
    expected += "    " + std::to_string(r) + "  |   |   |   |   |   |   |   |   |\n" + rule;
  expected += "    2  | P | P | P | P | P | P | P | P |\n" + rule;
  expected += "    1  | R | N | B | Q | K | B | N | R |\n" + rule;
  expected += "         a   b   c   d   e   f   g   h\n\n";
  EXPECT_EQ(log_text(out), expected);
  fclose(out);
}

TEST_F(Display, BitBoardPictures) {
  CaptureStdout();
  display_bit_board(set_mask[0] | set_mask[63]);
  std::string one = GetCapturedStdout();
  // Each row is 22 characters long, newline included; square 63 ends the top row and square 0
  // begins the bottom one.
  EXPECT_EQ(one.substr(0, 22), "  56 - - - - - - - X \n");
  EXPECT_EQ(one.substr(one.size() - 22), "   0 X - - - - - - - \n");
  CaptureStdout();
  display_2_bit_boards(set_mask[56], 0);
  std::string two = GetCapturedStdout();
  // Starting at 40 skips the newline of the heading, so the cut falls after the first board row.
  EXPECT_EQ(two.substr(0, two.find('\n', 40) + 1),
            "          good                     bad\n"
            "  56 X - - - - - - -      56 - - - - - - - - \n");
}

TEST_F(Display, PieceBoardsAndMoveLine) {
  int white[64], black[64];
  for (int s = 0; s < 64; s++) {
    white[s] = s;
    // Opposite signs show which table a printed number came from.
    black[s] = -s;
  }
  CaptureStdout();
  display_piece_boards(white, black);
  std::string text = GetCapturedStdout();
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "              white                               black\n");
  EXPECT_NE(text.find(" 56  57  58  59  60  61  62  63     -56 -57 -58 -59 -60 -61 -62 -63 \n"),
            std::string::npos);
  CaptureStdout();
  display_chess_move("bad move:", make_move_word(12, 28, 1, 0, 0));
  EXPECT_EQ(GetCapturedStdout(), "bad move:  piece=1, from=12, to=28, captured=0, promote=0\n");
}

}  // namespace
