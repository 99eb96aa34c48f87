// allot.h: the time for one move from a clock read in milliseconds, as the protocols send it,
// and the clock of the search the protocols time that way.
#pragma once

// The search's time for one move. The strong search starts no iteration past target_ms
// (stretched or shortened by how settled the search is) and stops at hard_ms; the classic
// search may stop once target_ms has passed and a search in trouble may go on, but it never
// runs past hard_ms.
struct move_allotment {
  long long target_ms; // the soft limit: no new iteration past it
  long long hard_ms;   // time it must stop by, target_ms at least
};

// The move overhead when the front end has no setting of its own, ms.
constexpr long long default_move_overhead_ms = 30;

// allot.cpp
// remaining_ms: the side's clock; increment_ms: added after each move; moves_to_go: moves to
// the next control, 0 for sudden death; overhead_ms: lost outside the search on every move;
// control_ms: the time a control adds when the front end knows it, else 0.
move_allotment allot_move_time(long long remaining_ms, long long increment_ms, int moves_to_go,
                               long long overhead_ms, long long control_ms = 0);
move_allotment allot_fixed_time(long long move_time_ms, long long overhead_ms);
// What allot_move_time keeps on the clock through the move: after this move, with the hard
// limit used, at least this much is left (the overheads of the moves still to come to the
// control included).
long long allot_reserve(long long remaining_ms, int moves_to_go, long long overhead_ms,
                        long long control_ms = 0);

// The clock of a search timed by a protocol, in milliseconds from its start (the go, the
// ponder hit). While it runs, the strong search takes its soft and hard limits from it
// instead of from the console's clock (time_limit).
void search_clock_start(const move_allotment &allotment);
void search_clock_stop();
bool search_clock_running();
long long search_clock_elapsed_ms();
const move_allotment &search_clock_allotment();
