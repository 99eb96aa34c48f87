// text_test.cpp: the xboard mode's readings of clock arguments and its score scale.
#include <gtest/gtest.h>

#include <string>

#include "xboard/xboard.h"

namespace {

struct level_case {
  const char *args;
  bool good;
  int moves;
  double base;
  double increment;
};

TEST(XboardText, LevelArguments) {
  const level_case cases[] = {
      {"40 5 0", true, 40, 300, 0},
      {"40 0:30 0", true, 40, 30, 0},        // MIN:SEC
      {"0 2 12", true, 0, 120, 12},          // incremental: the whole game
      {"40 1 0", true, 40, 60, 0},
      {"0 0:05 0.1", true, 0, 5, 0.1},       // fractional increment
      {"1 0:05.5 0", true, 1, 5.5, 0},
      {"40 1.5 0", true, 40, 90, 0},         // fractional minutes
      {"40 5 0 extra", true, 40, 300, 0},    // words after the third are ignored
      {"40 5x 0", true, 40, 300, 0},         // characters after a number are ignored
      {"40 5", false, 0, 0, 0},              // a field missing
      {"", false, 0, 0, 0},
      {"forty 5 0", false, 0, 0, 0},
      {"40 :30 0", false, 0, 0, 0},
      {"40 0: 0", false, 0, 0, 0},
      {"4.5 5 0", false, 0, 0, 0},           // moves are whole
      {"-1 5 0", false, 0, 0, 0},
  };
  for (const level_case &c : cases) {
    xboard_level level;
    level.moves = -7;
    bool good = parse_level(c.args, &level);
    EXPECT_EQ(good, c.good) << c.args;
    if (!c.good) {
      EXPECT_EQ(level.moves, -7) << c.args << ": a refused level changes nothing";
      continue;
    }
    EXPECT_EQ(level.moves, c.moves) << c.args;
    EXPECT_DOUBLE_EQ(level.base_seconds, c.base) << c.args;
    EXPECT_DOUBLE_EQ(level.increment_seconds, c.increment) << c.args;
  }
}

TEST(XboardText, SecondsAndIntegers) {
  double seconds = 0;
  EXPECT_TRUE(parse_seconds("0.5", &seconds));
  EXPECT_DOUBLE_EQ(seconds, 0.5);
  EXPECT_TRUE(parse_seconds(" 30", &seconds));
  EXPECT_DOUBLE_EQ(seconds, 30);
  EXPECT_FALSE(parse_seconds("fast", &seconds));
  EXPECT_FALSE(parse_seconds("", &seconds));
  int value = 0;
  EXPECT_TRUE(parse_integer("29000", &value));
  EXPECT_EQ(value, 29000);
  EXPECT_TRUE(parse_integer("-150", &value)); // an overrun clock
  EXPECT_EQ(value, -150);
  EXPECT_TRUE(parse_integer("99999999999999", &value));
  EXPECT_EQ(value, 2000000000);
  EXPECT_FALSE(parse_integer("x1", &value));
}

TEST(XboardText, ScoresOnTheProtocolScale) {
  const int cases[][2] = {
      {0, 0},
      {35, 35},
      {-250, -250},
      {xboard_mate_bound, xboard_mate_bound},       // the largest score that is no mate
      {mate_value - 2, 100001},                     // mates with its next move
      {mate_value - 4, 100002},                     // mate in two
      {mate_value - 3, 100002},
      {-(mate_value - 3), -100001},                 // mated after its next move
      {-(mate_value - 5), -100002},
      {-(mate_value - 1), -100000},                 // mated now
  };
  for (const auto &c : cases) EXPECT_EQ(protocol_score(c[0]), c[1]) << c[0];
}

} // namespace
