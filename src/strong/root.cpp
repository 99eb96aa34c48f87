// root.cpp: the strong search's iterations: the root moves, aspiration windows, the soft and
// hard time limits, the console lines, and the choice of search.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "evaluate/evaluate.h"
#include "make/make.h"
#include "movegen/movegen.h"
#include "search/reports.h"
#include "strong/internal.h"
#include "strong/strength.h"
#include "strong/strong.h"
#include "time/allot.h"
#include "time/time.h"
#include "board/game.h"
#include "notation/notation.h"

int search_kind = search_classic;

int set_search_kind(const char *name) {
  if (!strcmp(name, "classic")) {
    search_kind = search_classic;
    return 1;
  }
  if (!strcmp(name, "strong")) {
    search_kind = search_strong;
    return 1;
  }
  return 0;
}

const char *search_kind_name(int kind) { return kind == search_strong ? "strong" : "classic"; }

namespace {
int multipv_setting = 1;
}

void strong_set_multipv(int lines) {
  multipv_setting = lines < 1 ? 1 : lines > strong_most_lines ? strong_most_lines : lines;
}
int strong_multipv() { return multipv_setting; }

namespace strong {

namespace {

int soft_limit = 0; // tenths on the program's clock: no iteration starts past it (scaled)
int hard_limit = 0; // tenths on the program's clock: the search stops at once

// The root's best lines in MultiPV, the first thread's: its root_moves[0..line_count-1] are
// their first moves, best first. Line k of the iteration in progress is searched among
// root_moves[k..] once lines 0..k-1 are settled; the lines of the last completed iteration are
// kept beside them. The other threads search one line.
struct root_line {
  int moves[max_ply];
  int length = 0;
  int score = 0;
};
int line_count = 1;       // lines searched
int line_index = 0;       // the line being searched
int reported_lines = 1;   // the lines shown: MultiPV's
root_line lines[strong_most_lines];           // this iteration's, as far as settled
root_line completed_lines[strong_most_lines]; // the last completed iteration's
int completed_line_count = 0;

// Sets the limits of the program's own clock from the allotment time_set made: the search may
// run past the target up to a share of what is left, and starts no iteration past seven tenths
// of the target (a third of that for an easy move). A protocol's clock (time/allot.h), while it
// runs, takes the place of these limits and of those below.
void set_limits() {
  // In 64 bits: an endless search's limit would overflow.
  soft_limit = static_cast<int>(time_limit * 7LL / 10);
  long long cap = 10LL * tc_time_remaining / 3;
  long long hard = 3LL * time_limit;
  if (hard > cap) hard = cap;
  if (hard < time_limit) hard = time_limit;
  hard_limit = static_cast<int>(hard);
}

// Tells whether the clock stops this search at all: not while pondering, nor at a fixed depth
// unless a front end set a hard limit beside it.
bool timed() { return !pondering && (!search_depth || move_time_tenths); }

// The limits now. A fixed time per move ("st") is used whole and a front end's limit for the
// move is never passed (no iteration starts past seven tenths of it). Both follow time_limit,
// which a front end may move during the search (a ponder search become the program's own);
// the clock reads whole tenths, so a reading may lag by one and the search stops a tenth early.
int hard_limit_now() {
  if (search_time_limit || move_time_tenths) return time_limit > 1 ? time_limit - 1 : time_limit;
  return hard_limit;
}
// At a fixed time per move the soft limit is the hard one: neither an easy move nor a stable
// best move shortens it, as for the classic search.
bool fixed_time() { return search_time_limit && !move_time_tenths; }
int soft_limit_now() {
  if (fixed_time()) return hard_limit_now();
  int soft = move_time_tenths ? static_cast<int>(time_limit * 7LL / 10) : soft_limit;
  if (easy_move) soft /= 3;
  return soft > 1 ? soft : 1;
}

int elapsed() {
  int used = get_time(time_type) - start_time;
  return used > 0 ? used : 0;
}

// Fills the whisper line from the best line.
void set_whisper(int value, int wtm) {
  const int *best_line = self->best_line;
  const int best_line_length = self->best_line_length;
  whisper_value = value;
  whisper_depth = iteration_depth;
  whisper_text[0] = 0;
  int side = wtm, used = 0;
  for (int i = 0; i < best_line_length && i + 1 < max_ply - 2; i++) {
    int n = snprintf(whisper_text + used, sizeof(whisper_text) - used, " %s",
                     output_move(best_line[i], i + 1, side));
    if (n < 0 || used + n >= static_cast<int>(sizeof(whisper_text))) break;
    used += n;
    make_move(i + 1, best_line[i], side);
    side = !side;
  }
}

// Takes the line of the root as the one to play.
void keep_line(worker &w) {
  w.best_line_length = w.pv_length[1] - 1;
  for (int i = 0; i < w.best_line_length; i++) w.best_line[i] = w.pv[1][i + 1];
}

// Hands a line of the search to the front end; the console prints it as it prints the classic
// search's lines ("depth time score line", "++", "--", "depth-> ...").
// Line number index of MultiPV; the moves are the best line unless given.
void send_line(line_kind kind, int value, int wtm, int move, const int *moves = nullptr,
               int length = 0, int index = line_index) {
  // The lines a strength level searches beyond MultiPV are its own.
  if (!reports.search_line || index >= reported_lines) return;
  const worker &w = *self;
  long long nodes = count_nodes();
  static PATH line;
  if (!moves) {
    moves = w.best_line;
    length = w.best_line_length;
  }
  line.length = length < max_ply - 2 ? length : max_ply - 2;
  for (int i = 0; i < line.length; i++) line.path[i + 1] = moves[i];
  line.from_hash = 0;
  line_report r;
  r.kind = kind;
  r.depth = iteration_depth;
  r.elapsed = elapsed();
  r.score = value;
  r.wtm = wtm;
  r.move = move;
  r.line = &line;
  r.shown = line.length;
  r.table_tail = 0;
  r.noisy = nodes > noise_level || std::abs(value) > mate_bound;
  r.nodes = nodes;
  r.multipv = reported_lines > 1 ? index + 1 : 0;
  reports.search_line(r);
}

// Keeps the line of the root for line k of this iteration.
void keep_multipv_line(int k, int value) {
  const worker &w = *self;
  root_line &l = lines[k];
  l.length = w.pv_length[1] - 1;
  for (int i = 0; i < l.length; i++) l.moves[i] = w.pv[1][i + 1];
  l.score = value;
}

// A new best line at the root.
void report_line(int value, int wtm) {
  if (line_index > 0) {
    send_line(line_best, value, wtm, 0, self->pv[1] + 1, self->pv_length[1] - 1);
    return;
  }
  send_line(line_best, value, wtm, 0);
  if (whisper && (count_nodes() > noise_level || std::abs(value) > mate_bound))
    set_whisper(value, wtm);
}

// A root move failed high, or the root failed low (shown past noise_level only).
void report_bound(line_kind kind, int value, int move, int wtm) {
  if (kind == line_fail_low && count_nodes() <= noise_level) return;
  send_line(kind, value, wtm, move);
}

} // namespace

// Searches the root moves from top on in the window (those before top are the lines of MultiPV
// settled already); moves a better move to the front of those. Only the first thread reports.
int search_root(worker &w, int alpha, int beta, int depth, int wtm, int *best_changes, int top) {
  const bool main = w.id == 0;
  int *root_moves = w.root_moves;
  long long *root_nodes = w.root_nodes;
  int best = -infinity;
  for (int i = top; i < w.root_count; i++) {
    int move = root_moves[i];
    long long before = w.nodes;
    if (main && reports.root_move && count_nodes() + 1 > noise_level) { // the root node counts
      progress_report r = {iteration_depth, elapsed(), i + 1, w.root_count, move, wtm};
      reports.root_move(r);
    }
    make_move(1, move, wtm);
    after_move(1, move);
    current_move[1] = move;
    int v;
    if (i == top || !on(use_pvs)) {
      v = -alpha_beta(-beta, -alpha, depth - 1, 2, !wtm, true);
    } else {
      v = -alpha_beta(-alpha - 1, -alpha, depth - 1, 2, !wtm, true);
      if (v > alpha && v < beta && !abort_search)
        v = -alpha_beta(-beta, -alpha, depth - 1, 2, !wtm, true);
    }
    root_nodes[i] += w.nodes - before;
    if (abort_search) return best;
    if (v > best) best = v;
    if (v <= alpha) continue;
    // A better move: to the front of the unsettled moves, keeping the others' order.
    std::memmove(root_moves + top + 1, root_moves + top, (i - top) * sizeof(int));
    long long n = root_nodes[i];
    std::memmove(root_nodes + top + 1, root_nodes + top, (i - top) * sizeof(long long));
    root_moves[top] = move;
    root_nodes[top] = n;
    if (i > top && top == 0) {
      ++*best_changes;
      if (main) easy_move = 0;
    }
    w.pv[1][1] = move;
    for (int j = 2; j < w.pv_length[2]; j++) w.pv[1][j] = w.pv[2][j];
    w.pv_length[1] = w.pv_length[2] > 2 ? w.pv_length[2] : 2;
    if (v >= beta) {
      if (top == 0) {
        w.best_line[0] = move; // a move that failed high is better than the old best
        w.best_line_length = 1;
      }
      if (main) report_bound(line_fail_high, v, move, wtm);
      return v;
    }
    alpha = v;
    if (top == 0) keep_line(w);
    if (!main) continue;
    if (top == 0) root_value = v;
    report_line(v, wtm);
  }
  return best;
}

// Orders the root moves after the first settled ones (the first, or MultiPV's lines) by the
// nodes their searches took, largest first.
void order_root_moves(worker &w, int settled) {
  int *root_moves = w.root_moves;
  long long *root_nodes = w.root_nodes;
  const int root_count = w.root_count;
  for (int i = settled + 1; i < root_count; i++) {
    int m = root_moves[i];
    long long n = root_nodes[i];
    int j = i;
    for (; j > settled && root_nodes[j - 1] < n; j--) {
      root_moves[j] = root_moves[j - 1];
      root_nodes[j] = root_nodes[j - 1];
    }
    root_moves[j] = m;
    root_nodes[j] = n;
  }
  for (int i = 0; i < root_count; i++) root_nodes[i] = 0;
}

namespace {

// Tells whether the root move lets the other side mate at once.
bool allows_mate_in_one(int move, int wtm) {
  make_move(1, move, wtm);
  int replies[max_moves_per_position], answers[max_moves_per_position];
  int n = generate_legal_moves(2, !wtm, replies);
  for (int i = 0; i < n; i++) {
    make_move(2, replies[i], !wtm);
    if (check(3, wtm) && generate_legal_moves(3, wtm, answers) == 0) return true;
  }
  return false;
}

// Tells whether a score is a mate no longer than the iterations are deep.
bool mate_reached(int value, int depth) {
  return std::abs(value) > mate_bound && depth >= mate - std::abs(value);
}

// A strength level's choice among the completed lines: never a move that lets the other side
// mate at once where the best line does not.
int choose_line(int *scores, int count, const strength_plan &plan, int wtm) {
  bool best_safe = !allows_mate_in_one(completed_lines[0].moves[0], wtm);
  for (int tries = 0; tries < count; tries++) {
    int chosen = strength_pick(scores, count, plan, strength_random());
    if (chosen == 0 || !best_safe || !allows_mate_in_one(completed_lines[chosen].moves[0], wtm))
      return chosen;
    scores[chosen] = -infinity; // out of reach of every choice
  }
  return 0;
}

} // namespace

bool hard_limit_reached() {
  if (!timed()) return false;
  // A protocol's clock, in milliseconds, in place of the console's.
  if (search_clock_running()) {
    if (search_clock_elapsed_ms() < search_clock_allotment().hard_ms) return false;
  } else if (elapsed() < hard_limit_now()) {
    return false;
  }
  time_abort = 1;
  return true;
}

} // namespace strong

void strong_reset() {
  strong_clear_table();
  strong::forget_history();
}

int strong_iterate(int wtm) {
  using namespace strong;
  worker &w = *self;
  w.nodes = 0;
  w.completed_depth = 0;
  table_new_search();
  clear_ordering(w);
  prepare_reductions();
  read_techniques();
  choose_evaluation();
  set_game_history();
  set_limits();
  poll_interval = nodes_between_time_checks < 4096 ? nodes_between_time_checks : 4096;
  if (poll_interval < 1) poll_interval = 1;
  next_time_check = poll_interval;
  if (search_node_limit && next_time_check > search_node_limit) next_time_check = search_node_limit;
  int *root_moves = w.root_moves;
  w.root_count = static_cast<int>(last[1] - first[1]);
  if (w.root_count > root_list_size) w.root_count = root_list_size;
  for (int i = 0; i < w.root_count; i++) {
    root_moves[i] = first[1][i];
    w.root_nodes[i] = 0;
  }
  w.best_line[0] = root_moves[0];
  w.best_line_length = 1;
  start_helpers(wtm);
  // MultiPV, and the lines a strength level chooses among; its node limit holds from the
  // second iteration on, so that every line has a score of its own.
  strength_plan plan = strength_plan_for(strength_elo());
  long long own_node_limit = search_node_limit;
  line_count = multipv_setting;
  if (plan.limited && plan.lines > line_count) line_count = plan.lines;
  if (line_count > w.root_count) line_count = w.root_count;
  if (line_count < 1) line_count = 1;
  line_index = 0;
  completed_line_count = 0;
  reported_lines = multipv_setting < line_count ? multipv_setting : line_count;
  int value = 0, last_value = 0, previous_value = 0, stable = 0, completed = 0;
  double instability = 0;
  for (iteration_depth = 1; iteration_depth <= 64; iteration_depth++) {
    int changes = 0, first_move = root_moves[0];
    failed_low = failed_high = 0;
    for (line_index = 0; line_index < line_count; line_index++) {
      // Each line's window is centred on its score of the last iteration.
      bool known = line_index == 0 || line_index < completed_line_count;
      int centre = line_index == 0 ? last_value : known ? completed_lines[line_index].score : 0;
      int delta = 50, alpha = -infinity, beta = infinity;
      if (on(use_aspiration) && iteration_depth >= 5 && std::abs(centre) < mate_bound && known) {
        alpha = centre - delta;
        beta = centre + delta;
      }
      while (true) {
        root_alpha = alpha;
        root_beta = beta;
        value = search_root(w, alpha, beta, iteration_depth, wtm, &changes, line_index);
        if (abort_search) break;
        if (value <= alpha) {
          if (line_index == 0) {
            failed_low = 1;
            easy_move = 0;
          }
          report_bound(line_fail_low, value, root_moves[line_index], wtm);
          beta = (alpha + beta) / 2;
          alpha = value - delta > -infinity ? value - delta : -infinity;
        } else if (value >= beta) {
          if (line_index == 0) failed_high = 1;
          beta = value + delta < infinity ? value + delta : infinity;
        } else {
          break;
        }
        delta += delta;
        if (delta > 1000) alpha = -infinity, beta = infinity;
      }
      if (abort_search) break;
      keep_multipv_line(line_index, value);
      if (line_index == 0) {
        // The first line complete: its line is the one to play.
        keep_line(w);
        completed = iteration_depth;
        w.completed_depth = iteration_depth;
        last_search_value = root_value = last_value = value;
      }
    }
    line_index = 0;
    if (abort_search) break;
    if (line_count > 1) {
      // The lines best first (a later line may have scored above an earlier one).
      for (int i = 1; i < line_count; i++) {
        root_line l = lines[i];
        int j = i;
        for (; j > 0 && lines[j - 1].score < l.score; j--) {
          lines[j] = lines[j - 1];
          root_moves[j] = root_moves[j - 1];
        }
        lines[j] = l;
        root_moves[j] = l.moves[0];
      }
      w.best_line_length = lines[0].length;
      for (int i = 0; i < w.best_line_length; i++) w.best_line[i] = lines[0].moves[i];
      last_search_value = root_value = last_value = value = lines[0].score;
    }
    for (int i = 0; i < line_count; i++) completed_lines[i] = lines[i];
    completed_line_count = line_count;
    if (count_nodes() > noise_level) {
      if (line_count == 1)
        send_line(line_iteration, value, wtm, 0);
      else
        for (int i = 0; i < line_count; i++)
          send_line(line_iteration, lines[i].score, wtm, 0, lines[i].moves, lines[i].length, i);
    }
    if (whisper) set_whisper(value, wtm);
    order_root_moves(w, line_count);
    if (search_depth && iteration_depth >= search_depth) break;
    // A mate ends the deepening once the iterations are as deep as the mate is long; with
    // MultiPV's lines shown, only once every one is such a mate (the others go on deepening).
    if (mate_reached(value, iteration_depth)) {
      bool all = true;
      for (int i = 1; i < reported_lines && all; i++)
        all = mate_reached(lines[i].score, iteration_depth);
      if (all) break;
    }
    if (w.root_count == 1 && iteration_depth >= 8 && !pondering) break;
    if (plan.limited) {
      long long total = count_nodes();
      if (total >= plan.nodes) break;
      if (!search_node_limit || search_node_limit > plan.nodes) search_node_limit = plan.nodes;
      long long share = (search_node_limit - total) / search_threads();
      if (next_time_check > w.nodes + share) next_time_check = w.nodes + (share > 1 ? share : 1);
    }
    // The soft limit: stretched while the best move changes or the score falls, shortened
    // while one move stays best.
    instability = instability / 2 + changes;
    stable = same_move(root_moves[0], first_move) ? stable + 1 : 0;
    double factor = 1.0 + 0.5 * instability;
    if (failed_low) factor *= 1.5;
    if (iteration_depth > 1 && value < previous_value - 30) factor *= 1.3;
    previous_value = value;
    if (stable >= 6) factor *= 0.7;
    if (fixed_time() && factor < 1) factor = 1;
    if (timed() && search_clock_running()) {
      // A protocol's clock: its soft limit, stretched at most 2.5 times, cut at most by half.
      double f = factor < 0.5 ? 0.5 : factor > 2.5 ? 2.5 : factor;
      if (search_clock_elapsed_ms() >= search_clock_allotment().target_ms * f) break;
    } else if (timed() && elapsed() >= soft_limit_now() * factor) {
      break;
    }
  }
  search_node_limit = own_node_limit;
  if (iteration_depth > 64) iteration_depth = 64;
  if (!completed) last_search_value = root_value = value;
  // The line to play, as the classic search leaves it: this thread's, or a deeper one of
  // another thread that disagrees with a better score.
  const int *best_line = w.best_line;
  int length = w.best_line_length;
  const worker *other = finish_helpers(completed, last_search_value);
  if (plan.limited && completed_line_count > 1) {
    // A strength level plays a line of the last completed iteration, chosen by its loss.
    int scores[strong_most_lines];
    int count = completed_line_count < plan.lines ? completed_line_count : plan.lines;
    for (int i = 0; i < count; i++) scores[i] = completed_lines[i].score;
    const root_line &l = completed_lines[choose_line(scores, count, plan, wtm)];
    best_line = l.moves;
    length = l.length;
    last_search_value = root_value = l.score;
  } else if (other && line_count == 1) {
    best_line = other->completed_line;
    length = other->completed_length;
    last_search_value = root_value = other->completed_value;
  }
  PATH &line = principal_variation[1];
  line.length = length < max_ply - 2 ? length : max_ply - 2;
  for (int i = 0; i < line.length; i++) line.path[i + 1] = best_line[i];
  line.from_hash = 0;
  return last_search_value;
}
