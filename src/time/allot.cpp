// allot.cpp: the protocols' time for one move, from a clock in milliseconds, and the clock of
// a search they time. The console keeps its own clock (time.cpp).
#include "time/allot.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr long long sudden_death_moves = 30; // a sudden-death move aims at a 30th of the clock
constexpr long long increment_spent = 3;     // ... plus three quarters of the increment
constexpr long long increment_parts = 4;     //     (searches overrun their soft limit a little)
constexpr long long trouble_factor = 5;      // the hard limit: five times the soft one ...
constexpr long long control_trouble = 4;     // ... four times before a control
constexpr long long reserve_moves = 3;       // before a control, the clock of 3 more moves
constexpr long long least_reserve_ms = 100;  // and at least 100 ms ...
constexpr long long control_parts = 50;      // ... or 2 % of the control when it is known
constexpr int overheads_paced = 5;           // the pace counts at most 5 more overheads

// Keeps an allotment inside [1, cap] for both limits, with the target not above the hard limit.
move_allotment bounded(long long target, long long hard, long long cap) {
  cap = std::max(1LL, cap);
  target = std::clamp(target, 1LL, cap);
  hard = std::clamp(hard, target, cap);
  return {target, hard};
}

} // namespace

// In sudden death half of what is left after the overhead stays on the clock, and the next
// move's overhead. Before a control the clock keeps a few moves' worth of itself (a share
// that ideal pacing holds steady: about 7 % of a 40-move control), at least 100 ms or 2 % of
// the control, and the overheads of the next moves with a millisecond each, so that a move
// that runs to its hard limit leaves the later moves their overheads and the control is
// reached with time to spare.
long long allot_reserve(long long remaining_ms, int moves_to_go, long long overhead_ms,
                        long long control_ms) {
  long long overhead = std::max(0LL, overhead_ms);
  long long remaining = std::max(0LL, remaining_ms);
  if (moves_to_go <= 0) return std::max(0LL, remaining - overhead) / 2 + overhead;
  long long least = std::max(least_reserve_ms, std::max(0LL, control_ms) / control_parts);
  long long share = remaining / (moves_to_go + reserve_moves) * reserve_moves;
  return std::max(least, share) + (moves_to_go - 1LL) * (overhead + 1); // a move takes 1 ms at least
}

// Returns the time for the side to move from its clock. This move's overhead and the reserve
// (allot_reserve) come off the clock first; the hard limit never takes more than what is left.
//
// Sudden death: the soft limit is a 30th of the clock plus three quarters of the increment,
// the hard limit five times that. With a move count: the clock left after the reserve shared
// among the moves to the control, plus three quarters of the increment; the hard limit four
// times that. The pace counts the overheads of the next five moves only, as the overhead met
// is mostly less than the setting: what is not lost comes back to the later moves, and the
// hard limit still leaves every later move its whole overhead. A clock with nothing to spare
// gets a millisecond.
move_allotment allot_move_time(long long remaining_ms, long long increment_ms, int moves_to_go,
                               long long overhead_ms, long long control_ms) {
  long long remaining = std::max(0LL, remaining_ms);
  long long overhead = std::max(0LL, overhead_ms);
  long long increment = std::max(0LL, increment_ms);
  long long spent = increment / increment_parts * increment_spent;
  long long pool = remaining - overhead - allot_reserve(remaining, moves_to_go, overhead, control_ms);
  if (moves_to_go <= 0) {
    long long target = std::max(0LL, remaining - overhead) / sudden_death_moves + spent;
    return bounded(target, trouble_factor * target, pool);
  }
  long long unpaced = std::max(0, moves_to_go - 1 - overheads_paced) * overhead;
  long long target = std::max(0LL, pool + unpaced) / moves_to_go + spent;
  return bounded(target, control_trouble * target, pool);
}

// Returns the time for a fixed time per move: both limits are the move time less the overhead.
move_allotment allot_fixed_time(long long move_time_ms, long long overhead_ms) {
  long long limit = move_time_ms - std::max(0LL, overhead_ms);
  return bounded(limit, limit, limit);
}

namespace {

using steady = std::chrono::steady_clock;

bool clock_running = false;
steady::time_point clock_start;
move_allotment clock_allotment{1, 1};

} // namespace

void search_clock_start(const move_allotment &allotment) {
  clock_running = true;
  clock_start = steady::now();
  clock_allotment = allotment;
}

void search_clock_stop() { clock_running = false; }

bool search_clock_running() { return clock_running; }

long long search_clock_elapsed_ms() {
  if (!clock_running) return 0;
  return std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - clock_start).count();
}

const move_allotment &search_clock_allotment() { return clock_allotment; }
