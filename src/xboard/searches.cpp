// searches.cpp: the xboard session's searches: the program's own move, pondering and analysis,
// their time, and the input that arrives while they run.
#include "xboard/internal.h"

#include <cstdlib>
#include <string>

#include "book/book.h"
#include "engine/rules.h"
#include "engine/settings.h"
#include "io/input.h"
#include "movegen/movegen.h"
#include "notation/notation.h"
#include "search/search.h"
#include "strong/strong.h"
#include "time/allot.h"
#include "time/time.h"

namespace xboard_session {

namespace {

// Returns the time of the program's search about to start from its clock, as UCI shares it
// out (time/allot.h): the moves to the next control count the moves of the game from its
// start, as the GUI counts them: before half-move k of the game the side to move has made
// k / 2 moves.
move_allotment clock_allotment() {
  int moves_left = 0;
  long long control_ms = 0;
  if (state.level.moves > 0) {
    moves_left = state.level.moves - game_length() / 2 % state.level.moves;
    control_ms = static_cast<long long>(state.level.base_seconds * 1000);
  }
  long long increment_ms = static_cast<long long>(state.level.increment_seconds * 1000);
  return allot_move_time(10LL * state.own_clock, increment_ms, moves_left, move_overhead(),
                         control_ms);
}

// Returns the time limit of the program's search about to start, in tenths, and starts the
// clock it is timed by. A fixed time per move gives that time, less a tenth. On the clock the
// strong search keeps the allotment's soft and hard limits in milliseconds, so its limit in
// tenths only needs to lie past the hard one; the classic search stops at the soft limit.
int time_target() {
  search_clock_stop();
  if (state.move_seconds > 0) {
    int tenths = static_cast<int>(state.move_seconds * 10) - 1;
    return tenths < 1 ? 1 : tenths;
  }
  move_allotment a = clock_allotment();
  if (search_kind == search_strong) {
    search_clock_start(a);
    return static_cast<int>(a.hard_ms / 100 + 2);
  }
  long long tenths = a.target_ms / 100;
  return tenths < 1 ? 1 : static_cast<int>(tenths);
}

// Shows the search's progress in analyze mode on ".": time, nodes, depth, root moves left, root
// moves in all, and the root move being searched.
void send_stat01() {
  int used = get_time(1) - run.start;
  long total = 0, left = 0;
  int current = 0;
  if (run.root_count > 0) {
    // The search's own count: the moves after the one it is on are left.
    total = run.root_count;
    left = run.root_count - run.root_number;
    current = run.root_move;
  } else {
    total = first[1] && last[1] > first[1] ? last[1] - first[1] : 0;
    left = total;
  }
  std::string name = current ? move_text(current) : "";
  send("stat01: %d %lld %d %ld %ld %s", used * 10, static_cast<long long>(nodes_searched), iteration_depth,
       left, total, name.c_str());
}

} // namespace

void note_root_move(const progress_report &r) {
  run.root_number = r.number;
  run.root_count = r.count;
  run.root_move = r.move;
}

namespace {

// Sends one thinking line of a search of position[1] (side wtm to move), unless the same depth,
// score and moves went out before.
void send_thinking(int depth, int score, long long nodes, const PATH &line, int wtm) {
  std::string moves;
  // A ponder search's line starts with the move pondered on, the opponent's, as CECP has it.
  if (run.kind == activity::pondering && !run.pondered_text.empty()) moves = " " + run.pondered_text;
  int side = wtm;
  for (int i = 1; i <= line.length && i < max_ply - 2; i++) {
    moves += ' ';
    std::string text = output_move_ics(line.path[i], i, side);
    lower_promotion(text);
    moves += text;
    side = !side;
  }
  // The end of an iteration repeats its best lines (with MultiPV a line may also come again
  // under another rank): each goes out once.
  std::string shown = std::to_string(depth) + " " + std::to_string(score) + moves;
  if (!run.sent_lines.insert(shown).second) return;
  if (line.length >= 1) run.last_line_move = line.path[1];
  int elapsed = get_time(1) - run.start;
  send("%d %d %d %lld%s", depth, protocol_score(score), elapsed * 10, nodes, moves.c_str());
}

} // namespace

void thinking_line(const line_report &r) {
  if (!state.post || !r.line || (r.kind != line_best && r.kind != line_iteration)) return;
  send_thinking(r.depth, r.score, r.nodes, *r.line, r.wtm);
}

namespace {

// Stops the running search at once; with discard its result is not played.
void stop_search(bool discard) {
  engine_stop();
  run.stopped = true;
  if (discard) run.discard = true;
}

// Turns the ponder search into the search for the program's own move: the opponent has played
// the move pondered on. The search keeps what it has found and gets a time target from now.
void take_ponder_hit() {
  run.ponder_hit = true;
  run.kind = activity::thinking;
  engine_ponder_hit();
  int now = get_time(1);
  run.start = now;
  time_limit = now - start_time + time_target();
}

// Handles one line that arrives while the program searches.
void handle_line_in_search(const std::string &line) {
  std::string word, rest;
  split(line, &word, &rest);
  if (word.empty()) return;
  if (word == "?") {
    if (run.kind == activity::thinking) stop_search(false);
    return;
  }
  if (word == ".") {
    if (run.kind == activity::analyzing) send_stat01();
    return;
  }
  if (word == "quit") exit(0);
  // Behind a line kept for later, every line waits its turn, so that answers keep their order.
  if (!pending.empty()) {
    pending.push_back(line);
    return;
  }
  if (word == "ping") {
    // While thinking, all earlier commands are done only once the move is out.
    if (run.kind == activity::thinking)
      after_move.push_back("pong " + rest);
    else
      send("pong %s", rest.c_str());
    return;
  }
  if (word == "memory") {
    int megabytes = 0;
    if (parse_integer(rest.c_str(), &megabytes) && megabytes > 0) state.pending_memory = megabytes;
    return;
  }
  if (word == "easy" && run.kind == activity::pondering) {
    set_ponder(false);
    stop_search(true);
    return;
  }
  if (word == "hint" || word == "bk") {
    if (word == "hint") {
      send_hint();
    } else {
      send(" (no book display during a search)");
      send("%s", "");
    }
    return;
  }
  const xboard_command *c = find_command(word);
  bool is_move = !c && looks_like_move(word.c_str());
  if (word == "usermove") {
    std::string more;
    split(rest, &word, &more);
    is_move = true;
  }
  if (is_move && run.kind == activity::pondering) {
    // The move answers the position before the one pondered on.
    position[129] = run.before;
    int move = word.size() <= 10 ? input_move_ics(word.c_str(), 129, !wtm, 1) : 0;
    if (!move) {
      send("Illegal move: %s", word.c_str());
    } else if (same_move(move, run.pondered)) {
      take_ponder_hit();
    } else {
      pending.push_back(line);
      stop_search(true);
    }
    return;
  }
  if (is_move && run.kind == activity::thinking) {
    // Not the opponent's turn: the move is answered once the program's own move is out.
    pending.push_back(line);
    return;
  }
  if (is_move || (c && c->rule == stops_search)) {
    pending.push_back(line);
    stop_search(true);
    return;
  }
  if (c) {
    c->run(rest);
    return;
  }
  send("Error (unknown command): %s", word.c_str());
}

} // namespace

void search_input() {
  while (input_word_waiting() && !(abort_search && run.discard)) {
    std::string line;
    if (!channel.receive(&line)) break;
    handle_line_in_search(line);
  }
  // The input has ended (seen by the check itself): nothing more will come, so the program
  // ends now rather than after a long search.
  // Its own search ends with the move found so far.
  if (input_ended() && !run.discard && pending.empty()) {
    pending.push_back("quit");
    stop_search(run.kind != activity::thinking);
  }
}

namespace {

// Writes the answers held for the moment the program's move is out.
void flush_after_move() {
  while (!after_move.empty()) {
    send("%s", after_move.front().c_str());
    after_move.pop_front();
  }
}

} // namespace

search_result run_search(activity kind) {
  search_run previous = run;
  run = search_run();
  run.kind = kind;
  if (kind == activity::pondering) {
    run.pondered = previous.pondered;
    run.pondered_text = previous.pondered_text;
    run.before = previous.before;
  }
  run.start = get_time(1);
  search_limits limits;
  limits.depth = state.depth_limit;
  if (kind == activity::thinking && state.nps > 0) {
    // The time of the move as nodes at the rate given; the node count alone ends the search.
    double seconds = state.move_seconds > 0 ? state.move_seconds : clock_allotment().target_ms / 1000.0;
    limits.nodes = static_cast<long long>(seconds * static_cast<double>(state.nps));
    if (limits.nodes < 1) limits.nodes = 1;
  } else if (kind == activity::thinking || kind == activity::pondering) {
    limits.time = time_target();
  }
  limits.ponder = kind == activity::pondering;
  limits.infinite = kind == activity::analyzing;
  FILE *book_saved = book_file;
  if (kind == activity::analyzing) book_file = nullptr; // analysis shows searches, not the book
  search_result result = engine_search(limits);
  search_clock_stop();
  book_file = book_saved;
  if (state.pending_memory) {
    apply_memory(state.pending_memory);
    state.pending_memory = 0;
  }
  return result;
}

namespace {

// Plays the program's move found by the search just run (or resigns), and notes its result.
void play_found_move(const search_result &found) {
  if (!found.move) return;
  state.losing_moves = resign_now(found.score) ? state.losing_moves + 1 : 0;
  if (state.losing_moves >= losing_moves_to_resign) {
    send("resign");
    state.game_over = true;
    flush_after_move();
    return;
  }
  // The move played may be another thread's line or a strength level's choice: the last
  // thinking line shows it, as GUIs take that line for the move's.
  const PATH &played = principal_variation[1];
  if (state.post && !found.from_book && run.last_line_move &&
      !same_move(run.last_line_move, found.move) && played.length >= 1 &&
      same_move(played.path[1], found.move))
    send_thinking(found.depth, found.score, found.nodes, played, wtm);
  std::string text = move_text(found.move);
  game_play(found.move);
  send("move %s", text.c_str());
  int used_centiseconds = (get_time(1) - run.start) * 10;
  state.own_clock -= used_centiseconds;
  state.predicted = found.reply;
  flush_after_move();
  if (const char *result = game_result()) {
    state.game_over = true;
    send("%s", result);
  }
}

} // namespace

void think_and_move() {
  search_result found = run_search(activity::thinking);
  if (run.discard) {
    flush_after_move();
    return;
  }
  play_found_move(found);
}

void ponder_and_maybe_move() {
  int move = state.predicted;
  state.predicted = 0;
  if (!move || !legal_move_text(move_text(move))) return;
  run.before = position[0];
  std::string text = move_text(move);
  game_play(move);
  if (game_result()) {
    game_undo();
    return;
  }
  run.pondered = move;
  run.pondered_text = text;
  search_result found = run_search(activity::pondering);
  if (!run.ponder_hit) {
    game_undo();
    return;
  }
  // The opponent's move is the game's now, as if it had been typed.
  state.analysis_done = false;
  if (!run.discard) play_found_move(found);
  flush_after_move();
}

} // namespace xboard_session
