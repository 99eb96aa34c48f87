// game_commands.cpp: the commands that set up, show, change and replay the game.
#include "ui/commands.h"

#include "make/make.h"
#include "search/search.h"
#include "time/time.h"

namespace {

// Gives the move to one side and leaves force mode. The side left not to move must not be
// in check: the side to move could take its king.
int set_side_to_move(int side) {
  if (side != wtm) {
    if (const char *problem = position_problem(position[0], side)) {
      print(0, "illegal position (%s), side to move not changed.\n", problem);
      return 1;
    }
  }
  wtm = side;
  force = 0;
  ponder_move = 0;
  return 1;
}

} // namespace

int command_black(int, const char *) { return set_side_to_move(0); }

int command_white(int, const char *) { return set_side_to_move(1); }

// Shows the board, or with a word on the same line the evaluation's piece tables.
int command_display(int from_word, const char *word) {
  char value[argument_size];
  if (from_word) {
    argument(1, word, value);
  } else if (blank_follows(input_stream)) {
    read_word(input_stream, value, sizeof(value));
  } else {
    display_chess_board(stdout, position[0]);
    return 1;
  }
  display_piece_tables(value);
  return 1;
}

// Runs the board editor.
int command_edit(int, const char *) {
  if (edit()) record_set_up_position(0);
  return 1;
}

// In ICS mode enters force mode; otherwise replaces the last move of the game.
int command_force(int from_word, const char *word) {
  if (ics) {
    force = 1;
    return 1;
  }
  if (busy()) return 2;
  return force_move(from_word, word);
}

// Starts a new game with new log and game files numbered with the next free number; the
// program answers moves again (a GUI sends "force" then "new").
int command_new(int, const char *) {
  finish_game_file();
  // The opponent's first move of the new game is timed from here.
  opponent_start_time = get_time(1);
  ponder_move = 0;
  force = 0;
  agreed_result[0] = 0;
  initialize_chess_board(&position[0]);
  initialize_hash_tables();
  wtm = 1;
  move_number = 1;
  restart_repetition_list(wtm);
  int id = free_log_id(log_id + 1);
  if (!id) id = free_log_id(1);
  if (id) {
    open_game_files(id, 0);
  } else {
    if (log_file) fclose(log_file);
    if (history_file) fclose(history_file);
    log_file = history_file = nullptr;
    printf("log.1 to log.299 are all in use; this game is not logged.\n");
  }
  record_usual_start();
  return 1;
}

// Sets the position from a board text on the rest of the line (or after "=").
int command_setboard(int from_word, const char *word) {
  // The game starts in the position set: every replay of its record starts there.
  if (!from_word) {
    if (set_board()) record_set_up_position(0);
    return 1;
  }
  char text[argument_size];
  argument(1, word, text);
  if (log_file) {
    fprintf(log_file, "%s\n", text);
    fflush(log_file);
  }
  if (set_board_text(text)) record_set_up_position(0);
  return 1;
}

// Shows the terms of the evaluation of the game position.
int command_score(int, const char *) {
  display_score_breakdown();
  return 1;
}

// Lists the game's moves.
int command_history(int, const char *) {
  history_list();
  return 1;
}

// Writes the game text to the console or to a file.
int command_savegame(int from_word, const char *word) {
  return save_game(from_word, word);
}

// Reads a game text from the console or from a file into the game.
int command_read(int from_word, const char *word) {
  return read_game(from_word, word);
}

// Takes the game back to a move number.
int command_reset(int from_word, const char *word) {
  return reset_game(from_word, word);
}

// Replays the game with the evaluation after every move.
int command_review(int from_word, const char *) {
  return review_game(from_word);
}

// Replays the game with a search before chosen moves.
int command_annotate(int from_word, const char *word) {
  return annotate_game(from_word, word);
}
