// time_test.cpp: the time allotted to a move, the stop test, the clock charge and the controls.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <string>

#include "search/search.h"
#include "time/time.h"
#include "ui/ui.h"

namespace {

// Saves every clock global before a test and puts it back afterwards; time_type 2 makes
// get_time read 0, so that start_time = -elapsed fixes the elapsed time exactly.
class Clock : public ::testing::Test {
protected:
  // The order here must match the list in SetUp. All members are int, so two swapped names would
  // still compile and TearDown would put each value into the other's global. A new clock global
  // needs an entry here, one in SetUp and one in TearDown.
  struct Saved {
    int time_type, tc_moves, tc_time, tc_simple_average_time, tc_time_remaining, tc_moves_remaining,
        tc_secondary_moves, tc_secondary_time, tc_increment, tc_sudden_death, tc_operator_time,
        tc_safety_margin, tc_time_remaining_opponent, search_time_limit, time_limit, easy_move,
        start_time, search_depth, pondering, root_value, root_alpha, last_search_value, failed_low,
        verbosity_level;
  } saved{};
  void SetUp() override {
    saved = {time_type,
             tc_moves,
             tc_time,
             tc_simple_average_time,
             tc_time_remaining,
             tc_moves_remaining,
             tc_secondary_moves,
             tc_secondary_time,
             tc_increment,
             tc_sudden_death,
             tc_operator_time,
             tc_safety_margin,
             tc_time_remaining_opponent,
             search_time_limit,
             time_limit,
             easy_move,
             start_time,
             search_depth,
             pondering,
             root_value,
             root_alpha,
             last_search_value,
             failed_low,
             verbosity_level};
    // Runs after the save; the other way round, TearDown would put back the test defaults instead
    // of the values found.
    defaults();
  }
  void TearDown() override {
    time_type = saved.time_type;
    tc_moves = saved.tc_moves;
    tc_time = saved.tc_time;
    tc_simple_average_time = saved.tc_simple_average_time;
    tc_time_remaining = saved.tc_time_remaining;
    tc_moves_remaining = saved.tc_moves_remaining;
    tc_secondary_moves = saved.tc_secondary_moves;
    tc_secondary_time = saved.tc_secondary_time;
    tc_increment = saved.tc_increment;
    tc_sudden_death = saved.tc_sudden_death;
    tc_operator_time = saved.tc_operator_time;
    tc_safety_margin = saved.tc_safety_margin;
    tc_time_remaining_opponent = saved.tc_time_remaining_opponent;
    search_time_limit = saved.search_time_limit;
    time_limit = saved.time_limit;
    easy_move = saved.easy_move;
    start_time = saved.start_time;
    search_depth = saved.search_depth;
    pondering = saved.pondering;
    root_value = saved.root_value;
    root_alpha = saved.root_alpha;
    last_search_value = saved.last_search_value;
    failed_low = saved.failed_low;
    verbosity_level = saved.verbosity_level;
    // TimeCheckStopsOnlyWhenDue points these at an array on its own stack, so they must not
    // outlive the test. They and the searched flags are cleared rather than restored, since Saved
    // does not hold them.
    first[1] = last[1] = nullptr;
    for (int &flag : searched_this_root_move) flag = 0;
  }
  // The start-up clock: 60 moves in 300 s, 5 s a move.
  static void defaults() {
    // Only the inputs that the tests share are set here. time_limit, start_time and the root
    // scores keep their values, so a test that depends on them sets them itself.
    time_type = 2;
    tc_moves = 60;
    tc_time = 300;
    // Kept in step with the two lines above: 300 s / 60 moves = 5 s.
    tc_simple_average_time = 5;
    tc_time_remaining = 300;
    tc_moves_remaining = 60;
    tc_secondary_moves = 20;
    tc_secondary_time = 100;
    tc_increment = 0;
    tc_sudden_death = 0;
    tc_operator_time = 0;
    tc_safety_margin = 0;
    search_time_limit = 0;
    easy_move = 0;
    search_depth = 0;
    pondering = 0;
    verbosity_level = 9;
  }
};

// Takes a plain function pointer, so a lambda with captures will not fit. The action must not
// capture stdout itself, because googletest allows one stdout capture at a time.
std::string captured(void (*action)()) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

// The surplus is the clock less the average for the moves left: 280 - 59 * 5 = -15 s. The limit
// there is 280 / 59 = 4 whole seconds, or 40 tenths. With 400 s for 40 moves the share of 10 s is
// held to one and a half averages, 7.5 s; if the surplus of 200 s lies under the margin of 300,
// the plain average of 5 s stands.
TEST_F(Clock, TimeSetAllotsAndReports) {
  // The clock inputs are in whole seconds, but limit is in tenths of a second, as time_limit is.
  struct Case {
    const char *name;
    int remaining, moves_left, average, increment, sudden_death, fixed, margin, easy;
    int limit;
    const char *report;
  };
  // In sudden death the share is a sixtieth of the clock plus the increment: 600 / 60 + 12 = 22 s.
  // With 12 s of increment, 100 s on the clock gives the increment alone and 50 s gives half of
  // it. With no moves left there is nothing to divide by, so the average plus the increment is
  // expected: 5 + 5 = 10 s.
  const Case cases[] = {
      {"defaults", 300, 60, 5, 0, 0, 0, 0, 0, 50,
       "              time surplus   0.0s  time limit   5.0s \n"},
      {"280 s for 59 moves", 280, 59, 5, 0, 0, 0, 0, 0, 40,
       "              time surplus -15.0s  time limit   4.0s \n"},
      {"400 s for 40 moves", 400, 40, 5, 0, 0, 0, 0, 0, 75,
       "              time surplus   3:20  time limit   7.5s \n"},
      {"surplus under the safety margin", 400, 40, 5, 0, 0, 0, 300, 0, 50,
       "              time surplus   3:20  time limit   5.0s \n"},
      {"increment in a control", 300, 60, 5, 2, 0, 0, 0, 0, 70,
       "              time surplus   0.0s  time limit   7.0s \n"},
      {"sudden death, 600 s", 600, 60, 5, 0, 1, 0, 0, 0, 100, "              time limit  10.0s \n"},
      {"sudden death, increment 12, 600 s", 600, 60, 5, 12, 1, 0, 0, 0, 220,
       "              time limit  22.0s \n"},
      {"sudden death, increment 12, 100 s", 100, 60, 5, 12, 1, 0, 0, 0, 120,
       "              time limit  12.0s \n"},
      {"sudden death, increment 12, 50 s", 50, 60, 5, 12, 1, 0, 0, 0, 60,
       "              time limit   6.0s \n"},
      {"sudden death, 3 s: at least a tenth", 3, 60, 5, 0, 1, 0, 0, 0, 1,
       "              time limit   0.1s \n"},
      {"st 7", 300, 60, 5, 0, 0, 7, 0, 0, 70,
       "              time surplus   0.0s  time limit   7.0s \n"},
      {"easy move", 300, 60, 5, 0, 0, 0, 0, 1, 50,
       "              time surplus   0.0s  time limit   5.0s  [easy move]\n"},
      {"control reached with no moves left", 300, 0, 5, 0, 0, 0, 0, 0, 50,
       "              time surplus   0.0s  time limit   5.0s \n"},
      {"no moves left, increment 5", 300, 0, 5, 5, 0, 0, 0, 0, 100,
       "              time surplus   0.0s  time limit  10.0s \n"},
      {"moves left negative", 300, -1, 5, 0, 0, 0, 0, 0, 50,
       "              time surplus   0.0s  time limit   5.0s \n"},
  };
  // Each row sets all eight inputs, so no row depends on the one before and defaults() need not
  // run again.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tc_time_remaining = c.remaining;
    tc_moves_remaining = c.moves_left;
    tc_simple_average_time = c.average;
    tc_increment = c.increment;
    tc_sudden_death = c.sudden_death;
    search_time_limit = c.fixed;
    tc_safety_margin = c.margin;
    easy_move = c.easy;
    // This call runs time_set, so it has to come before the check of time_limit.
    EXPECT_EQ(captured(time_set), c.report);
    EXPECT_EQ(time_limit, c.limit);
  }
}

// The rows pin both sides of each threshold for a limit of 100 tenths. A score 25 below the last
// iteration still stops at 100, 26 below runs on to 200, and 61 below or a fail low runs to 500.
// An easy move stops at 100 / 3 = 33. A fixed time of 7 s stops at 70 whatever the score or the
// easy flag says.
TEST_F(Clock, TimeCheckStopsOnlyWhenDue) {
  struct Case {
    const char *name;
    // limit and elapsed are in tenths of a second, fixed_time in whole seconds.
    int limit, elapsed, fixed_depth, ponder, easy, fixed_time;
    // When value equals alpha, the number of root moves searched decides: with one searched the
    // search stops at the target, with two it goes on.
    int value, last_value, alpha, failed, searched;
    int expected;
  };
  // Scores: last iteration 0; alpha -1000 unless the case sets it equal to the value.
  const Case cases[] = {
      {"before the target", 100, 99, 0, 0, 0, 0, 0, 0, -1000, 0, 3, 0},
      {"at the target, not in trouble", 100, 100, 0, 0, 0, 0, 0, 0, -1000, 0, 3, 1},
      {"a drop of 25 is no trouble", 100, 100, 0, 0, 0, 0, -25, 0, -1000, 0, 3, 1},
      {"fixed depth never stops", 100, 100000, 1, 0, 0, 0, 0, 0, -1000, 0, 3, 0},
      {"pondering never stops", 100, 100000, 0, 1, 0, 0, 0, 0, -1000, 0, 3, 0},
      {"easy move before a third", 100, 32, 0, 0, 1, 0, 0, 0, -1000, 0, 3, 0},
      {"easy move at a third", 100, 33, 0, 0, 1, 0, 0, 0, -1000, 0, 3, 1},
      {"st ignores the easy move", 70, 69, 0, 0, 1, 7, 0, 0, -1000, 0, 3, 0},
      {"st stops at its time", 70, 70, 0, 0, 1, 7, -500, 0, -1000, 1, 3, 1},
      {"dropping: runs to twice", 100, 199, 0, 0, 0, 0, -26, 0, -1000, 0, 3, 0},
      {"dropping: stops at twice", 100, 200, 0, 0, 0, 0, -26, 0, -1000, 0, 3, 1},
      {"only the first move searched, no better", 100, 100, 0, 0, 0, 0, -26, 0, -26, 0, 1, 1},
      {"two moves searched, no better", 100, 100, 0, 0, 0, 0, -26, 0, -26, 0, 2, 0},
      {"serious drop: runs to five times", 100, 499, 0, 0, 0, 0, -61, 0, -1000, 0, 3, 0},
      {"serious drop: stops at five times", 100, 500, 0, 0, 0, 0, -61, 0, -1000, 0, 3, 1},
      {"fail low: runs to five times", 100, 499, 0, 0, 0, 0, 0, 0, -1000, 1, 3, 0},
      {"fail low: stops at five times", 100, 500, 0, 0, 0, 0, 0, 0, -1000, 1, 3, 1},
  };
  // A root list of five moves for time_check to look at; last[1] points one past the end.
  int root[5] = {1, 2, 3, 4, 5};
  first[1] = root;
  last[1] = root + 5;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    time_limit = c.limit;
    // The clock reads 0 under time_type 2, so 0 - (-499) gives exactly 499 tenths elapsed.
    start_time = -c.elapsed;
    search_depth = c.fixed_depth;
    pondering = c.ponder;
    easy_move = c.easy;
    search_time_limit = c.fixed_time;
    root_value = c.value;
    last_search_value = c.last_value;
    root_alpha = c.alpha;
    failed_low = c.failed;
    // Writes all five flags, not just the set ones, so a row with one move searched does not
    // inherit the three flags of the row before.
    for (int i = 0; i < 5; i++) searched_this_root_move[i] = i < c.searched;
    EXPECT_EQ(time_check(), c.expected);
  }
}

// The time used comes in tenths and is charged in whole seconds: 127 takes 12 s, leaving 288, and
// an increment of 12 brings it back to 300. When the last move of a control is made, the secondary
// control is added to what is left: 300 - 10 + 100 = 390 s, with the totals growing to 60 + 20 =
// 80 moves and 300 + 100 = 400 s.
TEST_F(Clock, TimeAdjustChargesAndReachesControls) {
  struct Case {
    const char *name;
    int moves_left, sudden_death, increment, secondary_moves, used;
    // sudden_death goes from 2 to 1 when the control is reached: 2 announces sudden death for
    // later, 1 means it is in force.
    int moves_after, remaining_after, moves_total, time_total, sudden_death_after;
    const char *output;
  };
  const Case cases[] = {
      {"12.7 s used", 60, 0, 0, 20, 127, 59, 288, 60, 300, 0, ""},
      {"increment 12 paid back", 60, 0, 12, 20, 127, 59, 300, 60, 300, 0, ""},
      {"control reached", 1, 0, 0, 20, 100, 20, 390, 80, 400, 0, "time control reached\n"},
      {"control reached, sudden death follows", 1, 2, 0, 20, 100, 20, 390, 80, 400, 1,
       "time control reached\n"},
      {"control reached, no secondary moves", 1, 0, 0, 0, 100, 0, 390, 60, 400, 0,
       "time control reached\n"},
      {"after that, the count runs negative", 0, 0, 0, 0, 100, -1, 290, 60, 300, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Needed in each row, because time_adjust changes the totals as well as the clock and the
    // changes would add up from row to row.
    defaults();
    tc_moves_remaining = c.moves_left;
    tc_sudden_death = c.sudden_death;
    tc_increment = c.increment;
    tc_secondary_moves = c.secondary_moves;
    testing::internal::CaptureStdout();
    time_adjust(c.used);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(tc_moves_remaining, c.moves_after);
    EXPECT_EQ(tc_time_remaining, c.remaining_after);
    EXPECT_EQ(tc_moves, c.moves_total);
    EXPECT_EQ(tc_time, c.time_total);
    EXPECT_EQ(tc_sudden_death, c.sudden_death_after);
  }
}

// A control with no secondary moves, played on: every allotment stays finite and positive.
TEST_F(Clock, NoSecondaryMovesNeverDividesByZero) {
  // Two moves before a control that brings no new moves, the count runs 2, 1, 0, -1, -2, -3 as
  // time_set sees it, so the divisor is tried as positive, zero and negative.
  tc_moves_remaining = 2;
  tc_secondary_moves = 0;
  verbosity_level = -1;
  testing::internal::CaptureStdout();
  for (int move = 0; move < 6; move++) {
    time_set();
    EXPECT_GE(time_limit, 1);
    // The limit is in tenths and the clock in seconds, hence the factor of 10: a move may not be
    // given more than the whole clock.
    EXPECT_LE(time_limit, 10 * tc_time_remaining);
    // Charges the full allotment, as if each move used all its time.
    time_adjust(time_limit);
  }
  testing::internal::GetCapturedStdout();
  // Shows that the loop really went past zero and did not get a fresh count at the control.
  EXPECT_LT(tc_moves_remaining, 0);
}

// After the control of a "60 moves then sudden death" game, the allotment is sudden death's.
TEST_F(Clock, SuddenDeathAfterTheControl) {
  // With 2 here and one move left, the next time_adjust reaches the control and switches to sudden
  // death.
  tc_sudden_death = 2;
  tc_moves_remaining = 1;
  tc_secondary_time = 300;
  verbosity_level = 0;
  testing::internal::CaptureStdout();
  // Must come before time_set, which would otherwise allot time under the old control.
  time_adjust(0);
  time_set();
  std::string out = testing::internal::GetCapturedStdout();
  // At verbosity 0 the control message still appears, while the time limit line of time_set does
  // not.
  EXPECT_EQ(out, "time control reached\n");
  EXPECT_EQ(tc_sudden_death, 1);
  // The clock holds 300 + 300 = 600 s; a sixtieth is 10 s, which is 600 / 6 = 100 tenths.
  EXPECT_EQ(time_limit, 600 / 6);
}

// Minutes go in and seconds are stored. Without an increment the average is a whole-number
// division, 300 / 40 = 7; with one, the rows expect the increment itself, 12 or 3. A move count of
// zero or less means the whole game: it is stored as 1000 moves and turns sudden death on, and 300
// / 1000 then gives an average of 0.
TEST_F(Clock, LevelCommand) {
  struct Case {
    const char *name;
    int sudden_death_before, moves, minutes, increment;
    const char *report;
    int total_moves, seconds, moves_left, average, sudden_death, secondary_moves, secondary_seconds;
  };
  const Case cases[] = {
      {"40 moves in 5 minutes", 0, 40, 5, 0,
       "40 moves/5 minutes primary time control\n40 moves/5 minutes secondary time control\n", 40,
       300, 40, 7, 0, 40, 300},
      {"game in 5, increment 12", 0, 0, 5, 12,
       " game/5 minutes primary time control\nincrement 12 seconds.\n", 1000, 300, 1000, 12, 1,
       1000, 300},
      {"a count after game-in keeps sudden death", 1, 40, 5, 0,
       " game/5 minutes primary time control\n", 40, 300, 40, 7, 1, 40, 300},
      {"increment in a control", 0, 40, 5, 3,
       "40 moves/5 minutes primary time control\n40 moves/5 minutes secondary time control\n"
       "increment 3 seconds.\n",
       40, 300, 40, 3, 0, 40, 300},
      {"after a sudden-death secondary control nothing is reported", 2, 40, 5, 3, "", 40, 300,
       40, 3, 2, 40, 300},
      {"negative counts as zero", 0, -5, 5, 0, " game/5 minutes primary time control\n", 1000, 300,
       1000, 0, 1, 1000, 300},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    defaults();
    // Set after defaults(), which clears it. A value of 1 or 2 survives a call with a move count,
    // and 2 also silences the report though the numbers are still stored.
    tc_sudden_death = c.sudden_death_before;
    testing::internal::CaptureStdout();
    time_level(c.moves, c.minutes, c.increment);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report);
    EXPECT_EQ(tc_moves, c.total_moves);
    EXPECT_EQ(tc_time, c.seconds);
    EXPECT_EQ(tc_time_remaining, c.seconds);
    EXPECT_EQ(tc_moves_remaining, c.moves_left);
    EXPECT_EQ(tc_simple_average_time, c.average);
    EXPECT_EQ(tc_sudden_death, c.sudden_death);
    EXPECT_EQ(tc_secondary_moves, c.secondary_moves);
    EXPECT_EQ(tc_secondary_time, c.secondary_seconds);
  }
}

// Times are read in minutes and kept in seconds, so 120 becomes 7200. A single control is repeated
// as the secondary one. "sd" stands for 1000 moves and sets sudden_death to 1 as the first control
// or 2 as the second. Blanks separate the fields as well as slashes do.
TEST_F(Clock, TimeControlText) {
  struct Case {
    const char *text;
    int accepted;
    const char *report;
    int total_moves, seconds, secondary_moves, secondary_seconds, increment, sudden_death;
  };
  const char *usage = "usage:  time nmoves/ntime [nmoves/ntime] increment\n";
  const Case cases[] = {
      {"40/120", 1,
       "40 moves/120 minutes primary time control\n40 moves/120 minutes secondary time control\n",
       40, 7200, 40, 7200, 0, 0},
      {"40/120/20/60", 1,
       "40 moves/120 minutes primary time control\n20 moves/60 minutes secondary time control\n",
       40, 7200, 20, 3600, 0, 0},
      {"40/120/20/60/5", 1,
       "40 moves/120 minutes primary time control\n20 moves/60 minutes secondary time control\n"
       "increment 5 seconds.\n",
       40, 7200, 20, 3600, 5, 0},
      {"60/30/sd/30", 1,
       "60 moves/30 minutes primary time control\ngame/30 minutes secondary time control\n", 60,
       1800, 1000, 1800, 0, 2},
      {"sd/5/12", 1, " game/5 minutes primary time control\nincrement 12 seconds.\n", 1000, 300,
       1000, 300, 12, 1},
      {"40 120 20 60", 1,
       "40 moves/120 minutes primary time control\n20 moves/60 minutes secondary time control\n",
       40, 7200, 20, 3600, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh start per row, so that values left by the row before cannot make a check pass.
    defaults();
    testing::internal::CaptureStdout();
    EXPECT_EQ(time_control(c.text), c.accepted);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report);
    EXPECT_EQ(tc_moves, c.total_moves);
    EXPECT_EQ(tc_time, c.seconds);
    EXPECT_EQ(tc_moves_remaining, c.total_moves);
    EXPECT_EQ(tc_time_remaining, c.seconds);
    EXPECT_EQ(tc_secondary_moves, c.secondary_moves);
    EXPECT_EQ(tc_secondary_time, c.secondary_seconds);
    EXPECT_EQ(tc_increment, c.increment);
    EXPECT_EQ(tc_sudden_death, c.sudden_death);
  }
  // Refused are missing fields, words that are not numbers, zero or negative values, a sixth
  // field, a number too large for a 32-bit int, and a null pointer.
  const char *malformed[] = {"",         "40",
                             "x/5",      "0/5",
                             "40/5/0/5", "40/5/sd",
                             "40/-5",    "40/5/20/60/5/1",
                             "sd/sd",    "40/99999999999",
                             nullptr};
  for (const char *text : malformed) {
    SCOPED_TRACE(text ? text : "(null)");
    defaults();
    testing::internal::CaptureStdout();
    EXPECT_EQ(time_control(text), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), usage);
    // A refused text must change nothing, even when it starts well: "40/5/0/5" has a good first
    // control, yet the clock still shows the 60 moves in 300 s of defaults().
    EXPECT_EQ(tc_moves, 60);
    EXPECT_EQ(tc_time, 300);
    EXPECT_EQ(tc_time_remaining, 300);
    EXPECT_EQ(tc_sudden_death, 0);
  }
}

// Passes the clock type explicitly, because the fixture's time_type of 2 would read 0 both times.
TEST_F(Clock, WallClockCountsTenths) {
  // A third of a second apart, a clock of tenths moves by about 3; one of whole seconds by
  // 0 or 10.
  int before = get_time(1);
  // 350 ms spans 3 or 4 ticks of a tenth. A sleep may last longer than asked, so the upper bound
  // of 10 leaves a busy machine about half a second to spare.
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  int after = get_time(1);
  EXPECT_GE(after - before, 3);
  EXPECT_LT(after - before, 10);
}

TEST_F(Clock, ClockReports) {
  FILE *log = tmpfile();
  ASSERT_NE(log, nullptr);
  // Saved does not cover log_file, so this test keeps and restores it itself.
  FILE *saved_log = log_file;
  log_file = log;
  testing::internal::CaptureStdout();
  // Both clock calls take hundredths of a second: 12345 is stored as 123 s and shown as 2:03, and
  // -1500 is -15 s. They write to the log, while time_clock_report writes to the console.
  time_opponent_clock(12345);
  time_own_clock(-1500);
  time_clock_report();
  // A second value for the console report, to cover the minutes form next to the seconds form.
  tc_time_remaining = 300;
  time_clock_report();
  std::string console = testing::internal::GetCapturedStdout();
  // Put back before the temporary file is closed, so that log_file does not point to a closed
  // stream.
  log_file = saved_log;
  EXPECT_EQ(tc_time_remaining_opponent, 123);
  EXPECT_EQ(console, "time remaining on clock is -15.0s.\ntime remaining on clock is   5:00.\n");
  // C requires a repositioning call between writing and reading the same stream; this one also
  // returns to the start.
  rewind(log);
  char text[200] = {};
  size_t n = fread(text, 1, sizeof(text) - 1, log);
  fclose(log);
  EXPECT_EQ(std::string(text, n),
            "time remaining:   2:03 (opponent).\ntime remaining: -15.0s (Quorel).\n");
}

} // namespace
