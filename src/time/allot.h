// allot.h: the time for one move from a clock read in milliseconds, as the protocols send it.
#pragma once

// The search's time for one move: it may stop once target_ms has passed and a search in
// trouble may go on, but it never runs past hard_ms.
struct move_allotment {
  long long target_ms; // time the search aims at
  long long hard_ms;   // time it must stop by, target_ms at least
};

// allot.cpp
move_allotment allot_move_time(long long remaining_ms, long long increment_ms, int moves_to_go,
                               long long overhead_ms);
move_allotment allot_fixed_time(long long move_time_ms, long long overhead_ms);
