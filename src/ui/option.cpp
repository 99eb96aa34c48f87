// option.cpp: the command interpreter: dispatch by prefix, arguments, and the commands.
#include "ui/ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "board/board.h"
#include "book/book.h"
#include "evaluate/evaluate.h"
#include "make/make.h"
#include "search/search.h"
#include "strong/strong.h"
#include "time/time.h"
#include "xboard/xboard.h"

namespace {

constexpr int argument_size = 200;

// Largest base-2 logarithm accepted by "hash", "hashk" and "hashp": 2^26 entries of 8 bytes
// (512 MB) per table. Larger sizes overflow the sizes' integers or exhaust memory.
constexpr int max_log_table_size = 26;
constexpr int max_depth_setting = 64; // largest selective or null-move depth taken

// Tells whether the program is searching on its own time or on the opponent's.
bool busy() {
  return thinking || pondering;
}

// Reads a command's one argument (see option_get).
int argument(int from_word, const char *word, char *value) {
  return option_get(from_word, word, value, argument_size);
}

// Reads a command's one numeric argument into *n (a non-number, and one too long to read, is
// 0). Returns false, with the usage line when one is given, when the command has no argument.
bool numeric_argument(int from_word, const char *word, int *n, const char *usage = nullptr) {
  char value[argument_size];
  if (argument(from_word, word, value) == 0) {
    if (usage) printf("usage:  %s\n", usage);
    return false;
  }
  *n = parse_int(value);
  return true;
}

// Prints the refusal of a table size out of range; returns 1 when n is in range.
bool table_size_ok(const char *command, int n) {
  if (n >= 0 && n <= max_log_table_size) return true;
  print(0, "%s: the size must be 0 to %d.\n", command, max_log_table_size);
  return false;
}

// Keeps a depth setting inside 0..max_depth_setting, so that the search's depth arithmetic
// (and the history's powers of two) cannot overflow.
int bounded_depth(int n) {
  return n < 0 ? 0 : n > max_depth_setting ? max_depth_setting : n;
}

// Closes the log file if one is open.
void close_log() {
  if (log_file) fclose(log_file);
  log_file = nullptr;
}

// The commands. Each takes from_word (the word carried "=") and the whole word, and returns
// 1 when done or 2 when it cannot run now.

// Turns the audible alarm on or off.
int command_alarm(int from_word, const char *word) {
  char value[argument_size];
  argument(from_word, word, value);
  if (!strcmp(value, "on"))
    audible_alarm = "\a";
  else if (!strcmp(value, "off"))
    audible_alarm = "";
  else
    printf("usage:  alarm on|off\n");
  return 1;
}

// Turns ANSI highlighting on or off.
int command_ansi(int from_word, const char *word) {
  char value[argument_size];
  argument(from_word, word, value);
  if (!strcmp(value, "on"))
    ansi = 1;
  else if (!strcmp(value, "off"))
    ansi = 0;
  else
    printf("usage:  ansi on|off\n");
  return 1;
}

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

int command_black(int, const char *) { return set_side_to_move(0); }

int command_white(int, const char *) { return set_side_to_move(1); }

// Shows the time left on the program's clock.
int command_clock(int, const char *) {
  time_clock_report();
  return 1;
}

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

// Consumes the rest of the line and, when commands come from a file, shows it.
int command_echo(int, const char *) {
  char line[80];
  int ended = read_line(input_stream, line, sizeof(line), 0);
  if (input_stream != stdin) print(0, "%s%s\n", line, ended ? "\n" : "");
  return 1;
}

// Runs the board editor.
int command_edit(int, const char *) {
  if (edit()) record_set_up_position(0);
  return 1;
}

// Ends the program ("end" and "quit").
int command_end(int, const char *) {
  end_program();
}

// Returns from an input file to the stream read before it.
int command_exit(int, const char *) {
  pop_input_stream();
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

// Sets the size of the transposition tables, the king table or the pawn tables.
int command_hash(int from_word, const char *word) {
  int n;
  if (numeric_argument(from_word, word, &n, "hash <n>  (2^n entries)") &&
      table_size_ok("hash", n))
    hash_resize(n);
  return 1;
}

int command_hashk(int from_word, const char *word) {
  int n;
  if (numeric_argument(from_word, word, &n, "hashk <n>  (2^n entries)") &&
      table_size_ok("hashk", n))
    hash_resize_king(n);
  return 1;
}

int command_hashp(int from_word, const char *word) {
  int n;
  if (numeric_argument(from_word, word, &n, "hashp <n>  (2^n entries)") &&
      table_size_ok("hashp", n))
    hash_resize_pawn(n);
  return 1;
}

// Shows the command summary or a help page.
int command_help(int from_word, const char *word) {
  help(from_word, word);
  return 1;
}

// Enters ICS mode: quiet, coordinate moves, no resignations.
int command_ics(int, const char *) {
  ics = 1;
  verbosity_level = 0;
  resign = 0;
  printf("Chess\n");
  return 1;
}

// Reads commands from a file, optionally from the position after the "title" line that
// contains the text given after the file name.
int command_input(int from_word, const char *word) {
  char name[argument_size], title[80] = "";
  argument(from_word, word, name);
  if (!from_word && blank_follows(input_stream)) read_line(input_stream, title, sizeof(title), 1);
  // Commands read from the log would be echoed into it, which is read on for ever.
  if (name[0] && game_file_named(name)) {
    printf("%s is in use by this game; not read.\n", name);
    return 1;
  }
  FILE *file = name[0] ? fopen(name, "r") : nullptr;
  if (!file) {
    printf("file does not exist.\n");
    return 1;
  }
  if (!push_input_stream(file)) {
    fclose(file);
    printf("too many nested input files.\n");
    return 1;
  }
  if (title[0]) {
    char found[200], line[80];
    while (read_word(input_stream, found, sizeof(found))) {
      if (strcmp(found, "title") != 0) continue;
      read_line(input_stream, line, sizeof(line), 1);
      if (strstr(line, title)) {
        printf("title %s\n", line);
        break;
      }
    }
  }
  return 1;
}

// Leaves the console for the xboard protocol; the files this run has opened and not yet
// written a move to are closed and removed, as an xboard run keeps none.
int command_xboard(int, const char *) {
  if (recorded_half_moves() == 0) {
    if (log_file) fclose(log_file);
    if (history_file) fclose(history_file);
    log_file = history_file = nullptr;
    char name[32];
    snprintf(name, sizeof(name), "log.%d", log_id);
    remove(name);
    snprintf(name, sizeof(name), "game.%d", log_id);
    remove(name);
  }
  // From the command line too, the rest of the run reads the protocol from the standard input.
  command_line_words = 0;
  xboard_main();
}

// Sets the kibitz or whisper level.
int command_kibitz(int from_word, const char *word) {
  numeric_argument(from_word, word, &kibitz, "kibitz <level>");
  return 1;
}

int command_whisper(int from_word, const char *word) {
  numeric_argument(from_word, word, &whisper, "whisper <level>");
  return 1;
}

// Sets the time control from moves, base minutes and increment seconds (xboard's level), all
// three on the command's line.
int command_level(int, const char *) {
  char value[argument_size];
  int numbers[3];
  for (int &number : numbers) {
    if (read_argument(input_stream, value, sizeof(value)) != 1) {
      printf("usage:  level <moves> <minutes> <increment>\n");
      return 1;
    }
    number = parse_int(value);
  }
  time_level(numbers[0], numbers[1], numbers[2]);
  return 1;
}

// Turns logging on (to the file "log", appended to) or off, or starts log.N at the first
// number from n that is in use neither as a log nor as a game file.
int command_log(int from_word, const char *word) {
  char value[argument_size];
  argument(from_word, word, value);
  if (!value[0]) {
    printf("usage:  log on|off|<n>\n");
  } else if (!strcmp(value, "on")) {
    close_log();
    log_file = fopen("log", "a");
  } else if (!strcmp(value, "off")) {
    close_log();
  } else {
    int n = parse_int(value);
    int id = free_log_id(n);
    if (!id) id = free_log_id(1);
    close_log();
    if (!id) {
      printf("log.1 to log.299 are all in use; logging is off.\n");
      return 1;
    }
    char name[32];
    snprintf(name, sizeof(name), "log.%d", id);
    log_file = fopen(name, "w");
    log_id = id;
    if (id != n) print(0, "logging to log.%d.\n", id);
  }
  return 1;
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

// Sets the null-move depth reduction.
int command_null(int from_word, const char *word) {
  int n;
  if (numeric_argument(from_word, word, &n)) null_move_depth = bounded_depth(n);
  print(0, "null move reduces search by %d ply(s).\n", null_move_depth);
  return 1;
}

// Chooses the search: the classic full-width one or the strong selective one.
int command_search(int from_word, const char *word) {
  char value[argument_size];
  argument(from_word, word, value);
  if (value[0] && !set_search_kind(value))
    print(0, "search: \"%s\" is not a search; use classic or strong.\n", value);
  print(0, "search is %s.\n", search_kind_name(search_kind));
  return 1;
}

// Sets the node count before search output.
int command_noise(int from_word, const char *word) {
  int n;
  if (numeric_argument(from_word, word, &n)) noise_level = n;
  print(0, "noise level set to %d.\n", noise_level);
  return 1;
}

// Sets the fixed search depth.
int command_sd(int from_word, const char *word) {
  int n;
  if (numeric_argument(from_word, word, &n)) search_depth = n;
  print(0, "search depth set to %d.\n", search_depth);
  return 1;
}

// Sets the selective search depth.
int command_selective(int from_word, const char *word) {
  int n;
  if (numeric_argument(from_word, word, &n)) selective_search_depth = bounded_depth(n);
  print(0, "selective search depth set to %d.\n", selective_search_depth);
  return 1;
}

// Sets the fixed search time in seconds.
int command_st(int from_word, const char *word) {
  int n;
  if (numeric_argument(from_word, word, &n)) search_time_limit = n;
  print(0, "search time set to %d.\n", search_time_limit);
  return 1;
}

// Sets the console verbosity.
int command_verbose(int from_word, const char *word) {
  int n;
  if (numeric_argument(from_word, word, &n)) verbosity_level = n;
  print(0, "verbosity set to %d.\n", verbosity_level);
  return 1;
}

// Sets the search trace depth from the next word of the command's line.
int command_trace(int, const char *) {
  char value[argument_size];
  if (read_argument(input_stream, value, sizeof(value)) == 1) trace_level = parse_int(value);
  printf("trace=%d\n", trace_level);
  return 1;
}

// Notes the opponent's clock, given in hundredths of a second.
int command_otime(int from_word, const char *word) {
  int n;
  if (numeric_argument(from_word, word, &n, "otime <hundredths of a second>"))
    time_opponent_clock(n);
  return 1;
}

// Turns pondering on or off, or sets the move predicted for the opponent.
int command_ponder(int from_word, const char *word) {
  char value[argument_size];
  argument(from_word, word, value);
  if (!strcmp(value, "on")) {
    do_ponder = 1;
    print(0, "pondering enabled.\n");
  } else if (!strcmp(value, "off")) {
    do_ponder = 0;
    print(0, "pondering disabled.\n");
  } else if (!value[0]) {
    printf("usage:  ponder on|off|<move>\n");
  } else {
    if (thinking) return 2;
    ponder_move = input_move(value, 0, wtm, 0);
  }
  return 1;
}

// Sets the resignation threshold in pawns; 0 never resigns.
int command_resign(int from_word, const char *word) {
  char value[argument_size];
  // Without a number it is the opponent's resignation.
  if (argument(from_word, word, value) == 0 || !value[0]) {
    user_resigns();
    return 1;
  }
  resign = parse_int(value);
  if (!ics) {
    if (resign)
      print(0, "resignation threshold set to %d pawns.\n", resign);
    else
      print(0, "resignations disabled.\n");
  }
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

// Chooses the clock that times the search, sets a time control, or (a number alone) sets the
// program's own clock in hundredths of a second.
int command_time(int from_word, const char *word) {
  char value[argument_size];
  argument(from_word, word, value);
  // The whole line is the argument: "time 60 30" is a control, not a clock setting and a move.
  if (!from_word && value[0]) {
    char rest[argument_size];
    read_line(input_stream, rest, sizeof(rest), 1);
    size_t length = strlen(rest);
    while (length > 0 && (rest[length - 1] == ' ' || rest[length - 1] == '\t')) rest[--length] = 0;
    if (rest[0] && strlen(value) + 1 + length < sizeof(value)) {
      strcat(value, " ");
      strcat(value, rest);
    } else if (rest[0]) {
      value[0] = 0;
    }
  }
  if (!strcmp(value, "cpu")) {
    time_choose_clock(0);
  } else if (!strcmp(value, "elapsed")) {
    time_choose_clock(1);
  } else if (value[0] && strspn(value, "0123456789") == strlen(value)) {
    time_own_clock(parse_int(value));
  } else {
    time_control(value);
  }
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

// Runs the test suite in the file named.
int command_test(int from_word, const char *word) {
  char name[argument_size];
  argument(from_word, word, name);
  // Commands read from the log would be echoed into it, which is read on for ever.
  if (name[0] && game_file_named(name)) {
    printf("%s is in use by this game; not read.\n", name);
    return 1;
  }
  FILE *file = name[0] ? fopen(name, "r") : nullptr;
  if (!file) {
    printf("file does not exist.\n");
    return 1;
  }
  if (!push_input_stream(file)) {
    fclose(file);
    printf("too many nested input files.\n");
    return 1;
  }
  test();
  pop_input_stream();
  return 1;
}

// Runs the book command. It reads its words from the input stream; in the word form
// (book=off, "book=random 0") the text after "=" stands for them.
int command_book(int from_word, const char *word) {
  if (!from_word) {
    book_up();
    return 1;
  }
  char value[argument_size];
  option_get(1, word, value, sizeof(value));
  if (!value[0]) strcpy(value, " ");
  FILE *words = fmemopen(value, strlen(value), "r");
  if (!words) return 1;
  FILE *saved = input_stream;
  input_stream = words;
  book_up();
  input_stream = saved;
  fclose(words);
  return 1;
}

// When a command is refused while the program searches.
enum busy_rule { always = 0, not_while_searching = 1, not_while_pondering = 2 };

struct command {
  const char *name;
  int (*run)(int from_word, const char *word);
  busy_rule rule;
};

// The commands in the order a prefix is matched against them: the first name the word is a
// prefix of is the command. Besides the commands that would disturb a running search, the
// ones that change the position, the side to move or the game are refused while it runs.
const command commands[] = {
    {"alarm", command_alarm, always},
    {"annotate", command_annotate, not_while_searching},
    {"ansi", command_ansi, always},
    {"black", command_black, not_while_searching},
    {"book", command_book, not_while_searching},
    {"clock", command_clock, always},
    {"display", command_display, always},
    {"draw", command_draw, not_while_searching},
    {"echo", command_echo, always},
    {"edit", command_edit, not_while_searching},
    {"end", command_end, not_while_searching},
    {"quit", command_end, not_while_searching},
    {"exit", command_exit, not_while_searching},
    {"force", command_force, always},
    {"fen", command_fen, always},
    {"history", command_history, always},
    {"hash", command_hash, not_while_searching},
    {"hashk", command_hashk, not_while_searching},
    {"hashp", command_hashp, not_while_searching},
    {"help", command_help, always},
    {"hint", command_hint, always},
    {"ics", command_ics, always},
    {"input", command_input, not_while_searching},
    {"kibitz", command_kibitz, always},
    {"level", command_level, always},
    {"log", command_log, always},
    {"new", command_new, not_while_searching},
    {"null", command_null, always},
    {"noise", command_noise, always},
    {"otime", command_otime, always},
    {"ponder", command_ponder, not_while_pondering},
    {"savegame", command_savegame, always},
    {"read", command_read, not_while_searching},
    {"reset", command_reset, not_while_searching},
    {"resign", command_resign, always},
    {"review", command_review, not_while_searching},
    {"remove", command_remove, not_while_searching},
    {"setboard", command_setboard, not_while_searching},
    {"score", command_score, always},
    {"sd", command_sd, always},
    {"selective", command_selective, always},
    {"st", command_st, always},
    {"test", command_test, not_while_searching},
    {"time", command_time, always},
    {"trace", command_trace, always},
    {"undo", command_undo, not_while_searching},
    {"verbose", command_verbose, always},
    {"whisper", command_whisper, always},
    {"white", command_white, not_while_searching},
    {"xboard", command_xboard, not_while_searching},
    {"search", command_search, not_while_searching},
};

} // namespace

// Returns 1 when word is a non-empty prefix of name (the whole name included), else 0.
int option_match(const char *name, const char *word) {
  return word[0] && strncmp(name, word, strlen(word)) == 0;
}

// Fetches a command's argument into value (size bytes): the text after the "=" of the word in
// the word form, else the next word of the command's own line in input_stream (empty when the
// line has none: the next line is the next command). An argument too long for value is
// dropped whole (value is left empty) rather than cut into a different one. Returns 1 for an
// argument, 0 when there is none, -1 for one too long.
int option_get(int from_word, const char *word, char *value, int size) {
  value[0] = 0;
  if (from_word) {
    const char *equals = strchr(word, '=');
    const char *text = equals ? equals + 1 : "";
    if (!text[0]) return 0;
    if (strlen(text) >= static_cast<size_t>(size)) return -1;
    strcpy(value, text);
    return 1;
  }
  return read_argument(input_stream, value, size);
}

// Runs one word as a command. Returns 0 when it is no command, 1 when it has been handled,
// and 2 when it is a command that cannot run while the program searches (nothing is done).
// A word with "=" is cut there: the part before names the command, the rest is its argument.
int option(const char *text) {
  size_t length = strlen(text);
  if (length == 0 || length >= argument_size) return 0;
  char name[argument_size];
  strcpy(name, text);
  char *equals = strchr(name, '=');
  int from_word = equals != nullptr;
  if (equals) *equals = 0;
  for (const command &c : commands) {
    if (!option_match(c.name, name)) continue;
    // "ed" stays free for a pawn capture from the e-file to the d-file.
    if (!strcmp(c.name, "edit") && !strcmp(name, "ed")) continue;
    if (c.rule == not_while_searching && busy()) return 2;
    if (c.rule == not_while_pondering && pondering) return 2;
    return c.run(from_word, text);
  }
  return 0;
}

// Runs one word as option does, with its arguments read from source: a word typed during a
// search takes them from the standard input, where it was typed, also while commands come
// from a file.
int option_from(FILE *source, const char *text) {
  FILE *saved = input_stream;
  input_stream = source;
  int result = option(text);
  input_stream = saved;
  return result;
}
