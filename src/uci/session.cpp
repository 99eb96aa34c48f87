// session.cpp: the UCI session: start-up, the command loop, and the answers to each command.
#include "uci/uci.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/board.h"
#include "io/input.h"
#include "book/book.h"
#include "search/search.h"
#include "time/allot.h"
#include "ui/ui.h"

namespace {

bool debug_mode = false; // "debug on": notices about what the session does
bool tables_ready = false; // the hash tables have the size the Hash option asks for

constexpr size_t longest_line = 1 << 20; // characters kept of one input line

bool input_over = false; // the standard input has ended

// Reads the next line of the standard input through the input layer, without its line end
// (and a carriage return before it); a line longer than longest_line keeps its start. Returns
// false, and notes the end of the input, when nothing is left.
bool read_protocol_line(std::string *line) {
  line->clear();
  bool any = false;
  for (int c = input_getc(stdin); c != EOF; c = input_getc(stdin)) {
    any = true;
    if (c == '\n') break;
    if (line->size() < longest_line) line->push_back(static_cast<char>(c));
  }
  if (!any) input_over = true;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return any;
}

// Writes one protocol line and flushes it; with logging on, the log gets it too.
void send(const std::string &line) {
  fwrite(line.data(), 1, line.size(), stdout);
  fputc('\n', stdout);
  fflush(stdout);
  if (log_file) {
    fprintf(log_file, "<- %s\n", line.c_str());
    fflush(log_file);
  }
}

// Writes an "info string" line.
void notice(const std::string &text) {
  send("info string " + text);
}

// Gives the hash tables the size the Hash option asks for, once, before they are needed.
void ready_tables() {
  if (tables_ready) return;
  hash_resize(hash_log_size(option_number("Hash")));
  tables_ready = true;
}

// Answers "uci": the names, the options and uciok.
void answer_uci() {
  send(std::string("id name Quorel ") + version);
  send("id author the Quorel developers");
  for (const std::string &line : option_declarations()) send(line);
  send("uciok");
}

// Opens the book the BookFile option names, or closes it for an empty name.
void open_named_book() {
  if (book_file) fclose(book_file);
  book_file = nullptr;
  const std::string &name = option_text("BookFile");
  if (name.empty()) return;
  book_file = fopen(name.c_str(), "rb");
  if (!book_file) notice("no book file " + name);
}

// Opens the log file log.N with the first free number, for a session that asks for one.
void start_log() {
  if (log_file) return;
  int id = free_log_id(1);
  if (!id) {
    notice("log.1 to log.299 are all in use; no log");
    return;
  }
  char name[32];
  snprintf(name, sizeof(name), "log.%d", id);
  log_file = fopen(name, "w");
  if (!log_file) notice(std::string("cannot write ") + name);
}

// Answers "setoption": checks the name and value, stores the value and acts on it.
void set_option(const std::string &line, const std::vector<uci_word> &words) {
  option_request request;
  if (!parse_setoption(line, words, &request)) {
    notice("setoption needs a name");
    return;
  }
  uci_option *option = find_option(request.name);
  if (!option) {
    notice("no option " + request.name + ", ignored");
    return;
  }
  std::string value, reason;
  if (option->kind != option_kind::button && !request.has_value) {
    notice(std::string("option ") + option->name + " needs a value, ignored");
    return;
  }
  if (!option_accepts(*option, request, &value, &reason)) {
    notice(std::string("option ") + option->name + ": " + request.value + " " + reason +
           ", ignored");
    return;
  }
  option->value = value;
  std::string name = option->name;
  if (name == "Hash") {
    tables_ready = false;
    ready_tables();
  } else if (name == "Clear Hash") {
    ready_tables();
    initialize_hash_tables();
  } else if (name == "BookFile") {
    open_named_book();
  } else if (name == "Log") {
    if (option_on("Log")) {
      start_log();
    } else if (log_file) {
      fclose(log_file);
      log_file = nullptr;
    }
  }
  if (debug_mode) notice(name + " set to " + (value.empty() ? "(pressed)" : value));
}

// Answers "ucinewgame": clears the tables and the game history.
void new_game() {
  ready_tables();
  initialize_hash_tables();
  clear_history();
  last_mate_score = 0;
  ponder_move = 0;
  std::string reason;
  set_game_position(split_words("position startpos"), 1, &reason);
}

} // namespace

// Tells whether the program is to run in UCI mode: "uci" on the command line, or as the first
// word of the standard input when that is not a terminal (the word is left to be read).
bool uci_requested(int argc, char **argv) {
  for (int i = 1; i < argc; i++)
    if (std::strcmp(argv[i], "uci") == 0) return true;
  if (isatty(0)) return false;
  char word[8];
  // A GUI sends "uci" at once; a later "uci" reaches the console, which switches then.
  return input_peek_word(word, sizeof(word), 300) && std::strcmp(word, "uci") == 0;
}

// Runs the program in UCI mode to the end of the input or "quit"; returns the exit status.
// Nothing is written before the GUI speaks, and no files are made unless logging is asked for
// (the Log option, or "log" on the command line).
int uci_main(int argc, char **argv) {
  verbosity_level = -1; // the console's texts are not part of the protocol
  ansi = 0;
  audible_alarm = "";
  initialize_tables();
  initialize_chess_board(&position[0]);
  wtm = 1;
  move_number = 1;
  last_irreversible_move = -1;
  book_file = fopen("book.bin", "rb");
  options_reset(book_file != nullptr);
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "log") == 0) {
      find_option("Log")->value = "true";
      start_log();
    }
  }
  std::string line;
  while (read_protocol_line(&line)) {
    if (log_file) {
      fprintf(log_file, "-> %s\n", line.c_str());
      fflush(log_file);
    }
    std::vector<uci_word> words = split_words(line);
    if (words.empty()) continue;
    // Unknown words before a command are skipped, as the protocol asks ("joho debug on").
    size_t first = 0;
    static const char *commands[] = {"uci",      "debug",    "isready", "setoption",
                                     "register", "ucinewgame", "position", "go",
                                     "stop",     "ponderhit", "quit"};
    auto known = [&](const std::string &w) {
      for (const char *c : commands)
        if (w == c) return true;
      return false;
    };
    while (first < words.size() && !known(words[first].text)) first++;
    if (first == words.size()) continue;
    const std::string &command = words[first].text;
    if (command == "quit") break;
    if (command == "uci") {
      answer_uci();
    } else if (command == "debug") {
      if (first + 1 < words.size()) debug_mode = words[first + 1].text == "on";
    } else if (command == "isready") {
      ready_tables();
      send("readyok");
    } else if (command == "setoption") {
      set_option(line, words);
    } else if (command == "ucinewgame") {
      new_game();
    } else if (command == "position") {
      std::string reason;
      if (!set_game_position(words, first + 1, &reason)) notice(reason);
    } else if (command == "go") {
      std::vector<std::string> notes;
      go_request go = parse_go(words, first + 1, &notes);
      for (const std::string &n : notes) notice(n);
      (void)go;
      send("bestmove 0000");
    }
  }
  if (log_file) fclose(log_file);
  log_file = nullptr;
  return 0;
}
