// data.cpp: the user interface's configuration and game state.
#include "ui/ui.h"

const char *version = "2g";
int ics = 0;
int whisper = 0;
int kibitz = 0;
int log_id = 1;
int move_number = 1;
int wtm = 1;
int force = 0;
const char *audible_alarm = "\a";
int ansi = 0;
int do_ponder = 1;
int resign = 5;
int verbosity_level = 9;
FILE *log_file = nullptr;
FILE *history_file = nullptr;
char input[200];
int thinking = 0;
int pondering = 0;
int ponder_move = 0;
int ponder_completed = 0;
int made_predicted_move = 0;
int opponent_start_time = 0;
int opponent_end_time = 0;
