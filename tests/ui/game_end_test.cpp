// game_end_test.cpp: when the program resigns, and draws by repetition counted by side to move.
#include <gtest/gtest.h>

#include "board/board.h"
#include "support/tables.h"
#include "time/time.h"
#include "ui/ui.h"

namespace {

TEST(GameEnd, ResignsOnlyBelowTheThresholdAndWithTimeToSpare) {
  int saved_resign = resign, saved_increment = tc_increment;
  int saved_opponent = tc_time_remaining_opponent;
  struct resign_case {
    int threshold, increment, opponent_seconds, score, expected;
  } cases[] = {
      {5, 0, 121, -501, 1}, {5, 0, 121, -500, 0}, {5, 0, 120, -501, 0},   // opponent short of time
      {5, 8, 0, -501, 1},   {5, 7, 0, -501, 0},   {0, 8, 500, -16000, 0}, // 0 never resigns
      {2, 0, 300, -201, 1},
  };
  for (const resign_case &c : cases) {
    resign = c.threshold;
    tc_increment = c.increment;
    tc_time_remaining_opponent = c.opponent_seconds;
    EXPECT_EQ(resign_now(c.score), c.expected)
        << c.threshold << " " << c.increment << " " << c.opponent_seconds << " " << c.score;
  }
  resign = saved_resign;
  tc_increment = saved_increment;
  tc_time_remaining_opponent = saved_opponent;
}

TEST(GameEnd, RepetitionsCountOnlyTheSameSideToMove) {
  build_tables();
  initialize_chess_board(&position[0]);
  uint64_t key = position[0].hash_key;
  // Entries at even indexes have black to move, odd ones white to move.
  uint64_t list[] = {key, 1, key, 2, key, key, 3};
  for (int i = 0; i < 7; i++) repetition_list[i] = list[i];
  last_irreversible_move = 6;
  EXPECT_EQ(repetition_draw(1), 1); // white has just moved: three at 0, 2 and 4
  EXPECT_EQ(repetition_draw(0), 0); // black has just moved: one at 5
  last_irreversible_move = 3;
  EXPECT_EQ(repetition_draw(1), 0); // only two so far
  last_irreversible_move = -1;
  EXPECT_EQ(repetition_draw(1), 0);
  EXPECT_EQ(repetition_draw(0), 0);
}

} // namespace
