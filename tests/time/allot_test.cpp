// allot_test.cpp: the time for a move from a clock in milliseconds.
#include <gtest/gtest.h>

#include "time/allot.h"

namespace {

TEST(Allot, ClockRulesInMilliseconds) {
  struct Case {
    long long remaining, increment;
    int moves_to_go;
    long long overhead, target, hard;
    const char *what;
  } cases[] = {
      // Sudden death without increment: a sixtieth of the clock less the overhead.
      {600000, 0, 0, 0, 10000, 50000, "ten minutes"},
      {60030, 0, 0, 30, 1000, 5000, "the overhead is kept off the clock"},
      // With an increment: a sixtieth plus the increment; low on the clock the increment,
      // then half of it (the thresholds of two and one minutes for a 12 s increment).
      {600000, 12000, 0, 0, 22000, 110000, "ten minutes and 12 s"},
      {100000, 12000, 0, 0, 12000, 50000, "under two minutes: the increment"},
      {50000, 12000, 0, 0, 6000, 25000, "under a minute: half the increment"},
      // Bullet, 1 s + 10 ms: the thresholds are ten and five increments.
      {1000, 10, 0, 30, 26, 130, "a bullet clock"},
      {130, 10, 0, 30, 10, 50, "under ten increments"},
      {70, 10, 0, 30, 5, 20, "under five increments: never more than half the clock"},
      // A move count: the clock's share plus the increment, at most 1.5 shares.
      {400000, 0, 40, 0, 10000, 50000, "40 moves in 400 s"},
      {400000, 20000, 40, 0, 15000, 75000, "the increment is capped at half a share more"},
      {10000, 0, 1, 0, 7500, 7500, "the last move before the control"},
      // Nothing left: one millisecond.
      {0, 0, 0, 30, 1, 1, "an empty clock"},
      {20, 0, 5, 30, 1, 1, "less than the overhead"},
  };
  for (const Case &c : cases) {
    move_allotment a = allot_move_time(c.remaining, c.increment, c.moves_to_go, c.overhead);
    EXPECT_EQ(a.target_ms, c.target) << c.what;
    EXPECT_EQ(a.hard_ms, c.hard) << c.what;
  }
}

TEST(Allot, NoMoveTakesMoreThanHalfTheClock) {
  for (long long remaining : {50LL, 500LL, 5000LL, 50000LL, 500000LL})
    for (long long increment : {0LL, 10LL, 1000LL, 100000LL})
      for (int moves : {0, 2, 10, 40}) {
        move_allotment a = allot_move_time(remaining, increment, moves, 10);
        EXPECT_LE(a.hard_ms, std::max(1LL, (remaining - 10) / 2))
            << remaining << " " << increment << " " << moves;
        EXPECT_LE(a.target_ms, a.hard_ms);
        EXPECT_GE(a.target_ms, 1);
      }
}

TEST(Allot, FixedTimeLessTheOverhead) {
  EXPECT_EQ(allot_fixed_time(50, 30).target_ms, 20);
  EXPECT_EQ(allot_fixed_time(50, 30).hard_ms, 20);
  EXPECT_EQ(allot_fixed_time(1000, 0).hard_ms, 1000);
  EXPECT_EQ(allot_fixed_time(10, 30).hard_ms, 1);
}

} // namespace
