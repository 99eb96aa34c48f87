// interupt.cpp: input that arrives while the program searches or ponders.
#include "ui/ui.h"

#include <cstdio>
#include <cstring>

#include "io/input.h"
#include "search/search.h"
#include "time/time.h"

namespace {

int keyboard_ended = 0;  // the standard input has reached its end; nothing more will arrive

// Notes that the standard input has ended: nothing more will arrive, so a ponder search, which
// only input ends, stops.
void keyboard_end() {
  keyboard_ended = 1;
  if (pondering) abort_search = 1;
}

// Stops the ponder search so that the main loop can handle the word now in input.
void stop_for_word() {
  abort_search = 1;
  word_waiting = 1;
}

// Takes the opponent's move typed while pondering: the predicted move lets the search go on as
// the program's own; any other legal move stops it; anything else is reported.
void pondered_move(int move) {
  if (!move) {
    print(0, "illegal move.\n");
  } else if (!same_move(move, ponder_move)) {
    stop_for_word();
  } else {
    made_predicted_move = 1;
    pondering = 0;
    thinking = 1;
    opponent_end_time = get_time(1);
    program_start_time = get_time(time_type);
  }
}

// Handles one line typed in server mode.
void interrupt_ics() {
  for (int lines = 0; lines < 3; lines++) {
    char line[81];
    int ended = !read_line(stdin, line, sizeof(line), 0);
    if (ended && !line[0]) {
      keyboard_end();
      return;
    }
    if (!line[0]) return;
    // The command's argument follows its name on the line: "otime 29000" reads as
    // "otime=29000".
    if (char *blank = strchr(line, ' ')) *blank = '=';
    snprintf(input, sizeof(input), "%s", line);
    int result = option_from(stdin, input);
    if (result == 2) {
      if (pondering)
        stop_for_word();
      else
        abort_search = 1;
    } else if (result == 0 && pondering && !looks_like_move(input)) {
      print(0, "Error (unknown command): %.*s\n", static_cast<int>(strcspn(line, "=")), line);
    } else if (result == 0 && pondering) {
      pondered_move(input_move_ics(input, 0, !root_wtm, 1));
    }
    // Some commands write with printf alone; the search may print nothing for a long time.
    fflush(stdout);
    if (abort_search || !check_input()) return;
  }
}

}  // namespace

int word_waiting = 0;

// Tells whether anything can arrive during a search to end it. A script, the command line's
// words and an ended input cannot: a ponder search would never end, so none is started. A
// script is read only at the prompt, so that its words are never taken in the middle of a
// search.
int input_can_interrupt() {
  return !(keyboard_ended || command_line_words || input_is_script());
}

// Tells whether a word is waiting on the standard input, without waiting for one. Blanks and
// line ends alone are consumed here, so that a reader called next never waits. A redirected
// script and an ended input never report a word.
int check_input() {
  if (!input_can_interrupt()) return 0;
  while (input_ready()) {
    int c = input_getc(stdin);
    if (c == EOF) {
      keyboard_end();
      return 0;
    }
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      input_ungetc(c, stdin);
      return 1;
    }
  }
  return 0;
}

namespace {

// Drops what has already arrived of the current input line: the arguments of a command that
// was refused, which are no words of their own. Never waits for more input.
void drop_rest_of_line() {
  while (input_ready()) {
    int c = input_getc(stdin);
    if (c == EOF) {
      keyboard_end();
      return;
    }
    if (c == '\n') return;
  }
}

}  // namespace

// Reads and acts on what was typed during a search: "." and "?", commands, and while
// pondering the opponent's move.
void interrupt() {
  if (ics) {
    interrupt_ics();
    return;
  }
  while (check_input() && !abort_search) {
    int got = read_word(stdin, input, sizeof(input));
    if (got == 0) {
      keyboard_end();
      return;
    }
    if (got < 0) {
      print(0, "word too long, ignored.\n");
      continue;
    }
    print(1, "ok.\n");
    if (!strcmp(input, ".")) {
      if (pondering)
        pondered_move(ponder_move);
      else
        print(1, "search has examined %lld nodes.\n", nodes_searched);
      continue;
    }
    if (!strcmp(input, "?")) {
      if (thinking) time_abort = abort_search = 1;
      continue;
    }
    int result = option_from(stdin, input);
    if (result == 2) {
      if (thinking) {
        print(0, "command not legal now.\n");
        drop_rest_of_line();
      } else
        stop_for_word();
    } else if (result == 0) {
      if (!pondering)
        print(0, "unknown command/command not legal now.\n");
      else
        pondered_move(input_move(input, 0, !root_wtm, 1));
    }
    // Some commands write with printf alone; the search may print nothing for a long time.
    fflush(stdout);
  }
}
