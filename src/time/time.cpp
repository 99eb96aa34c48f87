// time.cpp: clock settings and clock readings.
#include "time/time.h"

#include <ctime>

int time_type = 1;
int tc_moves = 60;
int tc_time = 300;
int tc_simple_average_time = 5;
int tc_time_remaining = 300;
int tc_moves_remaining = 60;
int tc_secondary_moves = 20;
int tc_secondary_time = 100;
int tc_increment = 0;
int tc_sudden_death = 0;
int tc_operator_time = 0;
int tc_safety_margin = 0;
int tc_time_remaining_opponent = 0;
int search_time_limit = 0;

// Reads a clock in tenths of a second: 0 this process's processor time, 1 the wall clock
// (whole seconds times ten); any other kind reads 0.
int get_time(int kind) {
  if (kind == 0) {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<int>(t.tv_sec * 10 + t.tv_nsec / 100000000);
  }
  if (kind == 1) return static_cast<int>(std::time(nullptr) * 10);
  return 0;
}
