// control.cpp: the clock settings behind the "level", "time", "otime" and "clock" commands.
#include "time/time.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/game.h"
#include "io/output.h"

namespace {

constexpr int sudden_death_moves = 1000; // move count standing for "the rest of the game"
constexpr int largest_setting = 1000000; // cap on moves, minutes and seconds typed

// Keeps a typed setting inside 0..largest_setting, so that no later product overflows.
int bounded(long long value) {
  if (value < 0) return 0;
  return value > largest_setting ? largest_setting : static_cast<int>(value);
}

// Reports the controls, converts minutes to seconds, starts the clock and sets the average
// time per move, for the values already in tc_moves, tc_time, tc_secondary_* and tc_increment.
// Only the "time" command can set a sudden-death secondary control, and only it reports one.
void start_controls(bool from_time) {
  if (tc_sudden_death == 0) {
    print(0, "%d moves/%d minutes primary time control\n", tc_moves, tc_time);
    print(0, "%d moves/%d minutes secondary time control\n", tc_secondary_moves, tc_secondary_time);
  } else if (tc_sudden_death == 1) {
    print(0, " game/%d minutes primary time control\n", tc_time);
  } else if (tc_sudden_death == 2 && from_time) {
    print(0, "%d moves/%d minutes primary time control\n", tc_moves, tc_time);
    print(0, "game/%d minutes secondary time control\n", tc_secondary_time);
  }
  if ((tc_sudden_death <= 1 || from_time) && tc_sudden_death >= 0 && tc_increment)
    print(0, "increment %d seconds.\n", tc_increment);
  tc_time *= 60;
  tc_time_remaining = tc_time;
  tc_moves_remaining = tc_moves;
  tc_secondary_time *= 60;
  if (tc_increment == 0) {
    long long moves = tc_moves > 0 ? tc_moves : 1;
    tc_simple_average_time =
        static_cast<int>((tc_time - static_cast<long long>(tc_operator_time) * moves) / moves);
  } else {
    tc_simple_average_time = tc_increment - tc_operator_time;
  }
}

// Reads one field of a time control: a count, or "sd" where sudden death is allowed (-1).
// Returns 0 for anything else.
int control_field(const char *text, int allow_sd, int *value) {
  if (allow_sd && strcmp(text, "sd") == 0) {
    *value = -1;
    return 1;
  }
  if (!*text || strlen(text) > 9) return 0;
  for (const char *c = text; *c; c++)
    if (!isdigit(static_cast<unsigned char>(*c))) return 0;
  *value = bounded(atoll(text));
  return 1;
}

} // namespace

// Sets the controls of the "level" command: moves in minutes plus an increment in seconds,
// repeated as the secondary control; 0 moves is a game in the given minutes. Negative values
// count as 0.
void time_level(int moves, int minutes, int increment) {
  tc_moves = bounded(moves);
  tc_time = bounded(minutes);
  tc_increment = bounded(increment);
  if (tc_moves == 0) {
    tc_sudden_death = 1;
    tc_moves = sudden_death_moves;
  }
  tc_secondary_moves = tc_moves;
  tc_secondary_time = tc_time;
  start_controls(false);
}

// Sets the controls of the "time" command from "nmoves/ntime[/nmoves/ntime][/increment]",
// where an nmoves of "sd" means the rest of the game; blanks may stand for "/". A missing
// secondary control repeats the primary one. Returns 1 when set; otherwise prints the usage
// and changes nothing.
int time_control(const char *text) {
  char copy[128];
  const char *fields[6];
  int count = 0;
  if (!text || strlen(text) >= sizeof(copy)) count = -1;
  if (count == 0) {
    strcpy(copy, text);
    for (char *f = strtok(copy, "/ \t\r\n"); f; f = strtok(nullptr, "/ \t\r\n")) {
      if (count == 5) {
        count = -1;
        break;
      }
      fields[count++] = f;
    }
  }
  int moves = 0, minutes = 0, secondary_moves = 0, secondary_minutes = 0, increment = 0;
  bool good = count >= 2 && count <= 5 && control_field(fields[0], 1, &moves) &&
              control_field(fields[1], 0, &minutes) && moves != 0;
  if (good && count >= 4) {
    good = control_field(fields[2], 1, &secondary_moves) &&
           control_field(fields[3], 0, &secondary_minutes) && secondary_moves != 0;
  } else {
    secondary_moves = moves;
    secondary_minutes = minutes;
  }
  if (good && (count == 3 || count == 5)) good = control_field(fields[count - 1], 0, &increment);
  if (!good) {
    print(0, "usage:  time nmoves/ntime [nmoves/ntime] increment\n");
    return 0;
  }
  tc_sudden_death = moves < 0 ? 1 : secondary_moves < 0 ? 2 : 0;
  tc_moves = moves < 0 ? sudden_death_moves : moves;
  tc_time = minutes;
  tc_secondary_moves = secondary_moves < 0 ? sudden_death_moves : secondary_moves;
  tc_secondary_time = secondary_minutes;
  tc_increment = increment;
  start_controls(true);
  return 1;
}

// Records the opponent's clock, given in hundredths of a second, and notes it in the log.
void time_opponent_clock(int hundredths) {
  tc_time_remaining_opponent = hundredths / 100;
  if (log_file) {
    fprintf(log_file, "time remaining: %s (opponent).\n",
            clock_text(10LL * tc_time_remaining_opponent));
    fflush(log_file);
  }
}

// Sets the program's own clock, given in hundredths of a second, and notes it in the log.
void time_own_clock(int hundredths) {
  tc_time_remaining = hundredths / 100;
  if (log_file) {
    fprintf(log_file, "time remaining: %s (Quorel).\n", clock_text(10LL * tc_time_remaining));
    fflush(log_file);
  }
}

// Chooses the clock that times the search: 0 processor time, 1 the wall clock. A running search
// keeps the clock it started with, since its start reading is on that clock; the next search
// takes the new one.
void time_choose_clock(int kind) {
  const char *name = kind ? "elapsed" : "cpu";
  if (thinking || pondering) {
    time_type_next = kind;
    print(0, "using %s time from the next search\n", name);
    return;
  }
  time_type = kind;
  time_type_next = -1;
  print(0, "using %s time\n", name);
}

// Shows the time left on the program's clock on the console.
void time_clock_report() {
  printf("time remaining on clock is %s.\n", clock_text(10LL * tc_time_remaining));
  fflush(stdout);
}
