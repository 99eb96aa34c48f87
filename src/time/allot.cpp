// allot.cpp: the clock rules of time_set carried over to clocks read in milliseconds.
#include "time/allot.h"

#include <algorithm>

namespace {

constexpr long long sudden_death_share = 60;  // a sudden-death move gets a sixtieth of the clock
constexpr long long low_clock_ms = 119000;    // below this the increment alone is spent ...
constexpr long long very_low_clock_ms = 59000; // ... and below this half of it
constexpr long long low_clock_increments = 10; // the same thresholds for short increments,
constexpr long long very_low_clock_increments = 5; // in increments
constexpr long long trouble_factor = 5;        // a search in trouble may run to 5 times its target

// Keeps an allotment inside [1, cap] for both limits, with the target not above the hard limit.
move_allotment bounded(long long target, long long hard, long long cap) {
  cap = std::max(1LL, cap);
  target = std::clamp(target, 1LL, cap);
  hard = std::clamp(hard, target, cap);
  return {target, hard};
}

} // namespace

// Returns the time for the side to move from its clock: remaining_ms left (0 when not given),
// increment_ms added after each move, moves_to_go to the next control (0 when the clock is a
// sudden death). The overhead is kept off the clock before anything is shared out, so no move
// costs the clock more than its share plus what is lost outside the search.
//
// With a move count, each of the moves left gets the clock's share plus its increment, at most
// one and a half times the plain share of the clock. In sudden death a move gets a sixtieth
// of the clock plus the increment; with little left on the clock only the increment is
// spent, then half of it. "Little" is under two minutes (one minute), or under ten (five)
// increments when the increment is short, so a bullet game is not played on half an increment.
// A search in trouble may run to five times its target; no search takes more than half of the
// clock, three quarters on the last move before a control.
move_allotment allot_move_time(long long remaining_ms, long long increment_ms, int moves_to_go,
                               long long overhead_ms) {
  long long pool = std::max(0LL, remaining_ms - std::max(0LL, overhead_ms));
  long long increment = std::max(0LL, increment_ms);
  long long target;
  if (moves_to_go > 0) {
    long long moves = moves_to_go;
    long long share = pool / moves;
    long long average = share + increment;
    target = std::min(average, share + share / 2);
  } else if (increment == 0) {
    target = pool / sudden_death_share;
  } else {
    target = pool / sudden_death_share + increment;
    long long low = std::min(low_clock_ms, low_clock_increments * increment);
    long long very_low = std::min(very_low_clock_ms, very_low_clock_increments * increment);
    if (pool <= low) target = increment;
    if (pool <= very_low) target = increment / 2;
  }
  long long cap = moves_to_go == 1 ? pool - pool / 4 : pool / 2;
  return bounded(target, trouble_factor * target, cap);
}

// Returns the time for a fixed time per move: both limits are the move time less the overhead.
move_allotment allot_fixed_time(long long move_time_ms, long long overhead_ms) {
  long long limit = move_time_ms - std::max(0LL, overhead_ms);
  return bounded(limit, limit, limit);
}
