// session.cpp: the xboard mode's command loop: the commands and the game they drive (the
// searches they start and the input that arrives meanwhile: searches.cpp).
#include "xboard/internal.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "book/book.h"
#include "book/polyglot.h"
#include "make/make.h"
#include "io/input.h"
#include "movegen/movegen.h"
#include "io/output.h"
#include "engine/engine.h"
#include "search/reports.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "search/search.h"
#include "time/allot.h"
#include "time/time.h"
#include "engine/rules.h"
#include "io/protocol.h"
#include "notation/notation.h"

namespace xboard_session {

session_state state;
std::deque<std::string> after_move;
search_run run;

namespace {

FILE *session_log = nullptr; // log.N of the session when asked for ("log on"), else null

} // namespace

protocol_channel channel(4096, &session_log);
std::deque<std::string> &pending = channel.held;

void send(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = format_text(format, args);
  va_end(args);
  channel.send(line);
}

namespace {

// Starts the session's log in the first free log.N; says so when none is free.
void start_session_log() {
  if (session_log) return;
  std::string name;
  session_log = open_session_log(&name);
  if (!session_log) send("telluser no log: log.1 to log.299 are in use or cannot be written");
}

} // namespace

void lower_promotion(std::string &text) {
  if (text[0] == 'O') return;
  for (char &c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
}

std::string move_text(int move) {
  std::string text = output_move_ics(move, 0, wtm);
  lower_promotion(text);
  return text;
}

void split(const std::string &line, std::string *word, std::string *rest) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) {
    word->clear();
    rest->clear();
    return;
  }
  size_t end = line.find_first_of(" \t", start);
  *word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  size_t after = end == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", end);
  *rest = after == std::string::npos ? std::string() : line.substr(after);
}

namespace {

// Returns the next line to handle: one kept during a search, else one read (waiting for it).
// The end of the input ends the program.
std::string next_line() {
  std::string line;
  if (!channel.next(&line)) exit(0);
  return line;
}

} // namespace

int legal_move_text(const std::string &text) {
  if (text.empty() || text.size() > 10) return 0;
  return input_move_ics(text.c_str(), 0, wtm, 1);
}

void apply_memory(int megabytes) {
  int log_size = hash_log_size(megabytes);
  if (log_size != hash_log()) set_hash_log(log_size);
}

namespace {

// Drops the engine's messages: the console's words are no part of the protocol.
void drop_message(int, const char *) {
}

} // namespace

void send_hint() {
  int move = 0;
  if (run.kind == activity::pondering) move = run.pondered;
  if (!move && state.predicted && legal_move_text(move_text(state.predicted))) move = state.predicted;
  if (!move && run.kind == activity::idle && !state.game_over && has_legal_move(wtm)) {
    // A short search of its own: the move the program would make.
    search_limits limits;
    limits.depth = 3;
    bool saved_post = state.post;
    state.post = false;
    move = engine_search(limits).move;
    state.post = saved_post;
  }
  if (move) send("Hint: %s", move_text(move).c_str());
}

namespace {

// Sends a Polyglot book's legal moves of the game position, the heaviest first, each with its
// share of their weights; returns how many.
int send_polyglot_moves() {
  static polyglot_entry entries[polyglot_max_entries];
  position[1] = position[0];
  int entry_count = polyglot_probe(book_file, polyglot_entries, polyglot_key(position[1], wtm),
                                   entries);
  int moves[max_moves_per_position];
  BITBOARD target = ~(wtm ? position[1].w_occupied : position[1].b_occupied);
  int *end = generate_moves_to(1, wtm, target, 1, moves);
  std::vector<std::pair<int, int>> listed; // weight, move
  long long total = 0;
  for (int *m = moves; m < end; m++) {
    make_move(1, *m, wtm);
    if (check(2, wtm)) continue;
    for (int i = 0; i < entry_count; i++)
      if (entries[i].weight > 0 && polyglot_move_is(entries[i].move, *m)) {
        listed.emplace_back(entries[i].weight, *m);
        total += entries[i].weight;
        break;
      }
  }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const auto &a, const auto &b) { return a.first > b.first; });
  for (const auto &[weight, move] : listed)
    send(" %s %lld%%", move_text(move).c_str(), (100 * weight + total / 2) / total);
  return static_cast<int>(listed.size());
}

// Answers "bk": the book moves of the game position, each line indented, then an empty line.
void send_book_moves() {
  int found = 0;
  if (book_file && polyglot_entries > 0) {
    found = send_polyglot_moves();
  } else if (book_file && book_file_size > 0) {
    int moves[max_moves_per_position];
    position[1] = position[0];
    BITBOARD target = ~(wtm ? position[1].w_occupied : position[1].b_occupied);
    int *end = generate_moves_to(1, wtm, target, 1, moves);
    BOOK_POSITION records[book_bucket_records];
    for (int *m = moves; m < end; m++) {
      make_move(1, *m, wtm);
      if (check(2, wtm)) continue;
      uint64_t key = book_key(2, wtm);
      int bucket = book_bucket(key, book_file_size);
      if (bucket < 0 || !read_book_bucket(book_file, bucket, records)) continue;
      for (const BOOK_POSITION &record : records) {
        if (record.key != key) continue;
        std::string text = move_text(*m);
        send(" %s%s", text.c_str(), book_flag_mark(static_cast<int>(record.flags) & 31));
        found++;
        break;
      }
    }
  }
  if (!found) send(" no book moves");
  send("%s", "");
}

// Takes a draw offer when the last search found the program standing worse.
void answer_draw() {
  if (!state.game_over && last_search_value <= -50) send("offer draw");
}

// Resets what belongs to one game: the program's move count, the prediction, the result.
void reset_limits() {
  state.predicted = 0;
  state.game_over = false;
  state.analysis_done = false;
  state.losing_moves = 0;
}

// Plays the opponent's move text. Returns false with the protocol's answer when it is not
// a legal move of the side to move.
bool opponent_move(const std::string &text) {
  int move = legal_move_text(text);
  if (!move) {
    send("Illegal move: %s", text.c_str());
    return false;
  }
  game_play(move);
  state.analysis_done = false;
  // Playing on, the program claims the result the move has brought about; in force mode and
  // in analysis the GUI decides.
  if (const char *result = game_result()) {
    if (!state.analyzing && !state.force_mode && !state.game_over) {
      send("%s", result);
      state.game_over = true;
    }
  }
  return true;
}

// The commands. Each takes the rest of its line.
void command_protover(const std::string &rest) {
  int version = 0;
  if (parse_integer(rest.c_str(), &version) && version >= 2) print_features(::version);
}

void command_new(const std::string &) {
  set_chess960(false);
  game_new();
  state.force_mode = false;
  state.program_side = 0;
  state.depth_limit = 0; // "st" and "level" stay: they are the time control
  reset_limits();
  initialize_hash_tables();
}

void command_force(const std::string &) {
  state.force_mode = true;
}

void command_go(const std::string &) {
  state.force_mode = false;
  state.game_over = false;
  state.program_side = wtm;
  state.analysis_done = false;
}

void command_playother(const std::string &) {
  state.force_mode = false;
  state.game_over = false;
  state.program_side = !wtm;
}

void command_white(const std::string &) {
  // Protocol 1: White to move, the program plays Black.
  if (!wtm && !position_problem(position[0], 1)) wtm = 1;
  state.program_side = 0;
  state.force_mode = false;
}

void command_black(const std::string &) {
  if (wtm && !position_problem(position[0], 0)) wtm = 0;
  state.program_side = 1;
  state.force_mode = false;
}

void command_level(const std::string &rest) {
  xboard_level level;
  if (!parse_level(rest.c_str(), &level)) {
    send("Error (bad arguments): level %s", rest.c_str());
    return;
  }
  state.level = level;
  state.move_seconds = 0;
  state.own_clock = state.opponent_clock = static_cast<int>(level.base_seconds * 100);
}

void command_st(const std::string &rest) {
  double seconds = 0;
  if (!parse_seconds(rest.c_str(), &seconds) || seconds <= 0) {
    send("Error (bad arguments): st %s", rest.c_str());
    return;
  }
  state.move_seconds = seconds;
}

void command_sd(const std::string &rest) {
  int depth = 0;
  if (!parse_integer(rest.c_str(), &depth) || depth < 1) {
    send("Error (bad arguments): sd %s", rest.c_str());
    return;
  }
  state.depth_limit = depth > 64 ? 64 : depth;
}

void command_time(const std::string &rest) {
  int centiseconds = 0;
  if (parse_integer(rest.c_str(), &centiseconds)) state.own_clock = centiseconds;
}

void command_otim(const std::string &rest) {
  int centiseconds = 0;
  if (parse_integer(rest.c_str(), &centiseconds)) {
    state.opponent_clock = centiseconds;
    tc_time_remaining_opponent = centiseconds / 100;
  }
}

// A move of the opponent (or of either side in force mode); the program replies in the loop.
void command_usermove(const std::string &rest) {
  std::string text, more;
  split(rest, &text, &more);
  opponent_move(text);
}

void command_ping(const std::string &rest) {
  send("pong %s", rest.c_str());
}

void command_draw(const std::string &) {
  answer_draw();
}

void command_result(const std::string &) {
  state.game_over = true;
}

// A position refused after "exit" or "force" with no king on its board is a GUI clearing its
// board (pychess does so after a hint search), not one the user set up: it is refused without
// a message for the user.
void command_setboard(const std::string &rest) {
  std::string reason;
  if (!game_set_fen(rest.c_str(), &reason)) {
    std::string board = rest.substr(0, rest.find(' '));
    bool kingless = board.find_first_of("Kk") == std::string::npos;
    if (kingless && (state.last_command == "exit" || state.last_command == "force"))
      send("Error (illegal position): %s", reason.c_str());
    else
      send("tellusererror Illegal position");
    // Analysis does not go on with the board before: it waits for a position it can use.
    state.analysis_done = true;
    return;
  }
  reset_limits();
  state.game_over = false;
}

// Protocol 1 editing: piece words until ".", silently.
void command_edit(const std::string &) {
  int work[64];
  memcpy(work, position[0].board, sizeof(work));
  int colour = 1;
  while (true) {
    std::string line = next_line(), word, rest;
    split(line, &word, &rest);
    if (word == "." || word == "end") break;
    if (word == "#") {
      memset(work, 0, sizeof(work));
    } else if (word == "c") {
      colour = !colour;
    } else if (word.size() == 3 && word[1] >= 'a' && word[1] <= 'h' && word[2] >= '1' &&
               word[2] <= '8') {
      int square = (word[2] - '1') * 8 + (word[1] - 'a');
      int code = piece_letter_code(word[0]);
      if (word[0] == 'x' || word[0] == 'X')
        work[square] = 0;
      else if (code > 0)
        work[square] = colour ? code : -code;
    }
  }
  position_entry record = edited_record(work);
  if (position_problem(record, wtm)) {
    send("tellusererror Illegal position");
    return;
  }
  position[0] = record;
  restart_repetition_list(wtm);
  game_start_here();
  reset_limits();
  state.game_over = false;
}

void command_hint(const std::string &) {
  send_hint();
}

void command_bk(const std::string &) {
  send_book_moves();
}

void command_undo(const std::string &) {
  if (game_undo()) {
    state.game_over = false;
    state.analysis_done = false;
    state.predicted = 0;
  }
}

void command_remove(const std::string &) {
  command_undo("");
  command_undo("");
}

void command_hard(const std::string &) {
  set_ponder(true);
}

void command_easy(const std::string &) {
  set_ponder(false);
}

void command_post(const std::string &) {
  state.post = true;
}

void command_nopost(const std::string &) {
  state.post = false;
}

// Analysis plays neither side: leaving it ("exit") does not start a move of the program's own.
void command_analyze(const std::string &) {
  state.analyzing = true;
  state.force_mode = true;
  state.analysis_done = false;
}

void command_exit(const std::string &) {
  state.analyzing = false;
}

void command_dot(const std::string &) {
  // Outside a search there is nothing to report.
}

void command_memory(const std::string &rest) {
  int megabytes = 0;
  if (parse_integer(rest.c_str(), &megabytes) && megabytes > 0) apply_memory(megabytes);
}

// "cores N": the strong search's threads, at most the program's largest count.
void command_cores(const std::string &rest) {
  int cores = 0;
  if (parse_integer(rest.c_str(), &cores) && cores > 0)
    set_threads(cores < largest_threads ? cores : largest_threads);
}

void command_ignored(const std::string &) {
}

// "variant fischerandom" plays Chess960 until the next "new"; other variants are not played.
void command_variant(const std::string &rest) {
  set_chess960(rest == "fischerandom");
}

// "option NAME=VALUE": the search the program uses (Search=strong or Search=classic), the
// strong search's network (EvalFile=<file>, <embedded> for the program's own) and the time
// lost outside the search on every move (Move Overhead=ms, 0 to 5000); other names and values
// are not the program's and are ignored. MultiPV, Limit Strength, Elo and Skill Level as the
// UCI options of those names (Limit Strength for UCI_LimitStrength, Elo for UCI_Elo).
void command_option(const std::string &rest) {
  size_t equals = rest.find('=');
  std::string name = rest.substr(0, equals), value;
  if (equals != std::string::npos) value = rest.substr(equals + 1);
  if (name == "Search") set_search(value.c_str());
  std::string message;
  if (name == "EvalFile" && !set_eval_file(value, &message))
    send("telluser EvalFile %s", message.c_str());
  int ms = 0;
  if (name == "Move Overhead" && parse_integer(value.c_str(), &ms)) set_move_overhead(ms);
  int on = 0;
  if (name == "Resign" && parse_integer(value.c_str(), &on))
    set_resign_threshold(on ? default_resign_pawns : 0);
  // The strong search's lines and the playing strength.
  int n = 0;
  bool number = parse_integer(value.c_str(), &n);
  if (name == "MultiPV" && number) set_multipv(n);
  if (name == "Limit Strength" && number) set_limit_strength(n != 0);
  if (name == "Elo" && number) set_elo(n);
  if (name == "Skill Level" && number) set_skill_level(n);
}

// "log on" writes the session into log.N from now on, "log off" ends it.
void command_log(const std::string &rest) {
  if (rest == "on") {
    start_session_log();
  } else if (rest == "off") {
    if (session_log) fclose(session_log);
    session_log = nullptr;
  } else {
    send("Error (bad arguments): log %s", rest.c_str());
  }
}

void command_quit(const std::string &) {
  exit(0);
}

// "pause" stops any search, and none starts until "resume".
void command_pause(const std::string &) {
  state.paused = true;
}

void command_resume(const std::string &) {
  state.paused = false;
}

// "nps N": the program's clock counts nodes at N a second instead of time (0: the wall clock
// again).
void command_nps(const std::string &rest) {
  int rate = 0;
  if (!parse_integer(rest.c_str(), &rate) || rate < 0) {
    send("Error (bad arguments): nps %s", rest.c_str());
    return;
  }
  state.nps = rate;
}

void command_question(const std::string &) {
  // Move now: outside a search there is nothing to stop.
}

const xboard_command commands[] = {
    {"xboard", command_ignored, takes_any_time},
    {"protover", command_protover, takes_any_time},
    {"accepted", command_ignored, takes_any_time},
    {"rejected", command_ignored, takes_any_time},
    {"new", command_new, stops_search},
    {"variant", command_variant, stops_search},
    {"quit", command_quit, takes_any_time},
    {"random", command_ignored, takes_any_time},
    {"force", command_force, stops_search},
    {"go", command_go, stops_search},
    {"playother", command_playother, stops_search},
    {"white", command_white, stops_search},
    {"black", command_black, stops_search},
    {"level", command_level, takes_any_time},
    {"st", command_st, takes_any_time},
    {"sd", command_sd, takes_any_time},
    {"time", command_time, takes_any_time},
    {"otim", command_otim, takes_any_time},
    {"otime", command_otim, takes_any_time},
    {"usermove", command_usermove, stops_search},
    {"?", command_question, takes_any_time},
    {"ping", command_ping, takes_any_time},
    {"draw", command_draw, takes_any_time},
    {"result", command_result, stops_search},
    {"setboard", command_setboard, stops_search},
    {"edit", command_edit, stops_search},
    {"hint", command_hint, takes_any_time},
    {"bk", command_bk, takes_any_time},
    {"undo", command_undo, stops_search},
    {"remove", command_remove, stops_search},
    {"hard", command_hard, takes_any_time},
    {"easy", command_easy, takes_any_time},
    {"post", command_post, takes_any_time},
    {"nopost", command_nopost, takes_any_time},
    {"analyze", command_analyze, stops_search},
    {"exit", command_exit, stops_search},
    {".", command_dot, takes_any_time},
    {"name", command_ignored, takes_any_time},
    {"rating", command_ignored, takes_any_time},
    {"ics", command_ignored, takes_any_time},
    {"computer", command_ignored, takes_any_time},
    {"memory", command_memory, takes_any_time},
    {"cores", command_cores, takes_any_time},
    {"egtpath", command_ignored, takes_any_time},
    {"option", command_option, takes_any_time},
    {"log", command_log, takes_any_time},
    {"pause", command_pause, stops_search},
    {"resume", command_resume, takes_any_time},
    {"nps", command_nps, takes_any_time},
};

} // namespace

const xboard_command *find_command(const std::string &word) {
  for (const xboard_command &c : commands)
    if (word == c.name) return &c;
  return nullptr;
}

namespace {

// Handles one line outside a search.
void handle_line(const std::string &line) {
  std::string word, rest;
  split(line, &word, &rest);
  if (word.empty()) return;
  if (const xboard_command *c = find_command(word)) {
    c->run(rest);
    state.last_command = word;
    return;
  }
  state.last_command = word;
  if (looks_like_move(word.c_str())) {
    // A bare move (the protocol's default form).
    opponent_move(word);
  } else {
    send("Error (unknown command): %s", word.c_str());
  }
}

} // namespace

} // namespace xboard_session

using namespace xboard_session;

void xboard_command(const std::string &line) { handle_line(line); }

// Tells whether the command line asks for the xboard mode.
bool xboard_requested(int argc, char **argv) {
  for (int i = 1; i < argc; i++)
    if (!strcmp(argv[i], "xboard")) return true;
  return false;
}

// Starts the program in xboard mode from the command line: the tables, the book of the folder
// and nothing else, so that no file is made ("log" on the command line starts the session's
// log).
void xboard_start(int argc, char **argv) {
  verbosity_level = -1;
  initialize_tables();
  allocate_hash_tables();
  open_book_file();
  for (int i = 1; i < argc; i++)
    if (!strcmp(argv[i], "log")) start_session_log();
  xboard_main();
}

// Runs the xboard mode until "quit" or the end of the input: no prompts, no pictures, every
// line flushed, no log or game files.
void xboard_main() {
  signal(SIGINT, SIG_IGN);
  setvbuf(stdout, nullptr, _IOLBF, 0);
  verbosity_level = -1;
  set_resign_threshold(default_resign_pawns);
  set_ponder(false);
  set_search("strong");
  set_move_overhead(default_move_overhead_ms);
  reports = report_hooks{};
  reports.poll = search_input;
  reports.search_line = thinking_line;
  reports.root_move = note_root_move;
  set_message_hook(drop_message);
  printf("\n");
  fflush(stdout);
  game_new();
  while (true) {
    if (state.analyzing && !state.analysis_done && !state.paused && pending.empty() &&
        has_legal_move(wtm)) {
      run_search(activity::analyzing);
      // An analysis that ended by itself (a mate found, the deepest iteration) waits for the
      // next line.
      if (!run.discard && !run.stopped) state.analysis_done = true;
      continue;
    }
    // The program moves when it is its turn and it has a move (after a mate or stalemate it
    // waits for the GUI).
    if (!state.analyzing && !state.force_mode && !state.game_over && !state.paused &&
        wtm == state.program_side && pending.empty() && has_legal_move(wtm)) {
      think_and_move();
      continue;
    }
    if (!state.analyzing && !state.force_mode && !state.game_over && !state.paused && do_ponder &&
        wtm != state.program_side && state.predicted && pending.empty()) {
      ponder_and_maybe_move();
      continue;
    }
    handle_line(next_line());
  }
}
