// allot_test.cpp: the protocols' time for a move from a clock in milliseconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "time/allot.h"

namespace {

struct clock_case {
  long long remaining, increment;
  int moves_to_go;
  long long overhead, control;
  const char *what;
};

// Clock situations from a bullet game's last moments to a week on the clock.
const clock_case clock_cases[] = {
    {600000, 0, 0, 30, 0, "sudden death, ten minutes"},
    {10000, 100, 0, 30, 0, "sudden death, 10 s + 0.1 s"},
    {1500, 100, 0, 30, 0, "sudden death, 1.5 s + 0.1 s"},
    {300, 100, 0, 30, 0, "sudden death, three increments left"},
    {1000, 10, 0, 30, 0, "bullet, 1 s + 10 ms"},
    {60, 10, 0, 30, 0, "bullet, 60 ms left"},
    {600000, 12000, 0, 0, 0, "ten minutes and 12 s, no overhead"},
    {5000, 0, 40, 30, 5000, "40/5, first move"},
    {5000, 0, 40, 30, 0, "40/5, first move, control unknown"},
    {400, 0, 1, 30, 5000, "40/5, last move before the control"},
    {900, 0, 3, 30, 5000, "40/5, three moves to go"},
    {2000, 0, 40, 30, 2000, "40/2, first move"},
    {150, 0, 2, 30, 2000, "40/2, two moves to go on a short clock"},
    {300000, 0, 40, 30, 300000, "40/300"},
    {400000, 20000, 40, 0, 0, "a move count with an increment"},
    {10000, 0, 1, 0, 0, "the last move before the control, no overhead"},
    {604800000, 604800000, 0, 5000, 0, "a week on the clock and a week's increment"},
    {604800000, 0, 1000, 30, 604800000, "a week for a thousand moves"},
    {0, 0, 0, 30, 0, "an empty clock"},
    {20, 0, 5, 30, 0, "less than the overhead"},
    {20, 1000, 0, 30, 0, "less than the overhead, a large increment"},
};

std::string name(const clock_case &c) {
  return std::string(c.what) + " (" + std::to_string(c.remaining) + " ms, inc " +
         std::to_string(c.increment) + ", to go " + std::to_string(c.moves_to_go) + ")";
}

// The limits are in order, and the hard one never takes what the reserve keeps.
TEST(Allot, NeverMoreThanTheClockLessTheReserve) {
  for (const clock_case &c : clock_cases) {
    move_allotment a =
        allot_move_time(c.remaining, c.increment, c.moves_to_go, c.overhead, c.control);
    long long reserve = allot_reserve(c.remaining, c.moves_to_go, c.overhead, c.control);
    EXPECT_GE(a.target_ms, 1) << name(c);
    EXPECT_LE(a.target_ms, a.hard_ms) << name(c);
    EXPECT_LE(a.hard_ms, std::max(1LL, c.remaining - c.overhead - reserve)) << name(c);
    // In sudden death half the clock stays; before a control at least 100 ms, unless the
    // clock has less than that.
    if (c.moves_to_go == 0) {
      EXPECT_GE(reserve, (c.remaining - c.overhead) / 2) << name(c);
    } else {
      EXPECT_GE(reserve, std::max(100LL, c.control / 50)) << name(c);
    }
  }
}

// An increment is mostly spent once the clock holds a few of them (the soft limit; searches
// run a little past it), and an ample clock gives a larger share than the old sixtieth.
TEST(Allot, SpendsTheIncrementAndAShareOfTheClock) {
  for (const clock_case &c : clock_cases) {
    move_allotment a =
        allot_move_time(c.remaining, c.increment, c.moves_to_go, c.overhead, c.control);
    if (c.moves_to_go == 0 && c.remaining >= 10 * c.increment && c.increment >= c.overhead &&
        c.remaining > 2 * c.overhead) {
      EXPECT_GE(a.target_ms, c.increment * 3 / 4) << name(c);
    }
    if (c.moves_to_go == 0 && c.remaining >= 10000) {
      EXPECT_GE(a.target_ms, (c.remaining - c.overhead) / 30) << name(c);
    }
    if (c.moves_to_go == 0 && c.remaining >= 10000 && c.remaining >= 10 * c.increment) {
      EXPECT_GE(a.hard_ms, 4 * a.target_ms) << name(c) << ": room to think in trouble";
    }
  }
}

// Nothing to spare: a millisecond.
TEST(Allot, EmptyClocks) {
  for (const clock_case &c : clock_cases) {
    if (c.remaining > c.overhead) continue;
    move_allotment a =
        allot_move_time(c.remaining, c.increment, c.moves_to_go, c.overhead, c.control);
    EXPECT_EQ(a.target_ms, 1) << name(c);
    EXPECT_EQ(a.hard_ms, 1) << name(c);
  }
}

// Plays a moves/time control through with every move running to its hard limit and losing its
// whole overhead besides, the worst the allotter lets happen: no move before the control
// leaves less than 2 % of the control or 100 ms, whichever is larger.
TEST(Allot, KeepsTheReserveBeforeAControl) {
  struct control_case {
    int moves;
    long long base, increment, overhead;
  } controls[] = {
      {40, 5000, 0, 30},   {40, 2000, 0, 30},   {40, 2000, 0, 10}, {40, 300000, 0, 30},
      {20, 1000, 0, 10},   {40, 5000, 100, 30}, {60, 60000, 0, 100}, {1, 3000, 0, 30},
  };
  for (const control_case &c : controls) {
    for (bool known : {true, false}) {
      long long floor = std::max(100LL, c.base / 50);
      long long clock = c.base, least = c.base;
      for (int to_go = c.moves; to_go >= 1; to_go--) {
        move_allotment a =
            allot_move_time(clock, c.increment, to_go, c.overhead, known ? c.base : 0);
        clock -= a.hard_ms + c.overhead;
        least = std::min(least, clock);
        clock += c.increment;
      }
      std::string what = std::to_string(c.moves) + "/" + std::to_string(c.base) + " ms, inc " +
                         std::to_string(c.increment) + ", overhead " +
                         std::to_string(c.overhead) + (known ? "" : ", control unknown");
      // Unknown, the control's 2 % is kept as a share of the clock, which the hard limit
      // used on every move wears down to the 100 ms floor.
      EXPECT_GE(least, known ? floor : 100) << what;
    }
  }
}

// The same controls played at the soft limit, a typical game: the clock is spent, not hoarded,
// and the control is still reached with the reserve.
TEST(Allot, SpendsAControlAtItsSoftLimit) {
  for (long long base : {2000LL, 5000LL, 60000LL, 300000LL}) {
    long long clock = base;
    for (int to_go = 40; to_go >= 1; to_go--) {
      move_allotment a = allot_move_time(clock, 0, to_go, 30, base);
      clock -= a.target_ms + 5; // the overhead met in practice is a few milliseconds
      EXPECT_GE(clock, std::max(100LL, base / 50)) << base << " ms, " << to_go << " to go";
    }
    EXPECT_LE(clock, base / 4) << base << " ms: three quarters of the control are used";
  }
}

// Sudden death played out at the soft limit: the clock comes down to a few increments over a
// long game and stays there, never to nothing (an increment shorter than the overhead could
// not keep any clock going).
TEST(Allot, SuddenDeathSettlesOnTheIncrement) {
  for (long long increment : {10LL, 100LL, 1000LL}) {
    long long base = 100 * increment, clock = base, least = clock;
    long long overhead = std::min(30LL, increment / 2);
    for (int move = 1; move <= 300; move++) {
      move_allotment a = allot_move_time(clock, increment, 0, overhead);
      clock -= a.target_ms + overhead;
      least = std::min(least, clock);
      clock += increment;
      if (move == 60) {
        EXPECT_LE(clock, base * 3 / 10) << increment << ": most of the base used by move 60";
      }
    }
    EXPECT_GT(least, 0) << increment;
  }
}

TEST(Allot, FixedTimeLessTheOverhead) {
  EXPECT_EQ(allot_fixed_time(50, 30).target_ms, 20);
  EXPECT_EQ(allot_fixed_time(50, 30).hard_ms, 20);
  EXPECT_EQ(allot_fixed_time(1000, 0).hard_ms, 1000);
  EXPECT_EQ(allot_fixed_time(10, 30).hard_ms, 1);
}

} // namespace
