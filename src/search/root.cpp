// root.cpp: the root move list, its ordering, and the report of each resolved root move.
#include "search/search.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "make/make.h"
#include "movegen/movegen.h"
#include "time/time.h"
#include "evaluate/evaluate.h"
#include "ui/ui.h"

namespace {

constexpr int root_capacity = 300;  // root moves kept; chess positions have far fewer

// Sorts moves by key, largest first; equal keys keep their order.
void bubble_sort(int *moves, int *keys, int count) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < count; i++) {
      if (keys[i] < keys[i + 1]) {
        std::swap(keys[i], keys[i + 1]);
        std::swap(moves[i], moves[i + 1]);
        swapped = true;
      }
    }
  }
}

// Scores a root move: the position after it, less the material the opponent can win at once.
int root_score(int move, int wtm) {
  make_move(1, move, wtm);
  if (check(2, wtm)) return -4000000;
  int score = evaluate(2, wtm);
  const position_entry &p = position[2];
  BITBOARD own[5] = {wtm ? p.w_queen : p.b_queen, wtm ? p.w_rook : p.b_rook,
                     wtm ? p.w_bishop : p.b_bishop, wtm ? p.w_knight : p.b_knight,
                     wtm ? p.w_pawn : p.b_pawn};
  for (BITBOARD set : own) {
    for (; set; set &= clear_mask[first_one(set)]) {
      int loss = exchange(2, first_one(set), !wtm);
      if (loss > 0) score -= loss;
    }
  }
  if (same_move(move, principal_variation[1].path[3])) score += 2000000;
  if (promote_piece(move) && promote_piece(move) != queen) score -= 50;
  return score;
}

// Prints the moves of a line from position[1], making each so the next reads right, and
// returns after the last one printed. Moves are made into the records above ply 1, which the
// search is not using when a root move has just been resolved, except position[2]: the caller
// saves and restores it.
void print_line(int level, PATH &line, int wtm, int extend_from_table) {
  int side = wtm;
  int printed = 0;
  for (int i = 1; i <= line.length && i < max_ply - 2; i++) {
    if (printed && printed % 8 == 0) print(level, "\n%36s", "");
    print(level, " %s", output_move(line.path[i], i, side));
    printed++;
    make_move(i, line.path[i], side);
    side = !side;
  }
  if (extend_from_table && line.from_hash) {
    for (int i = line.length + 1; i < max_ply - 2; i++) {
      int alpha = -16384;
      if (!lookup(i, 0, side, &alpha, alpha, 16384) || !hash_moves[i]) break;
      int move = hash_moves[i];
      line.path[i] = move;
      line.length = i;
      int repeated = 0;
      for (int j = 1; j < i; j++) repeated |= same_move(line.path[j], move);
      if (repeated || !legal_move(i, side, move)) break;
      make_move(i, move, side);
      if (check(i + 1, side)) break;
      if (printed && printed % 8 == 0) print(level, "\n%36s", "");
      print(level, " %s", output_move(move, i, side));
      printed++;
      side = !side;
    }
    print(level, " ...");
  }
}

}  // namespace

// Builds the root list of position[1], orders it by a shallow score and drops illegal moves.
void root_move_list(int wtm) {
  static int keys[root_capacity];
  easy_move = 0;
  int all[1200];  // every square has at most 16 direct attackers: 1024 moves plus pawn pushes
  int *end = generate_moves_to(1, wtm, wtm ? ~position[1].w_occupied : ~position[1].b_occupied,
                               1, all);
  int count = static_cast<int>(end - all);
  if (count > root_capacity) count = root_capacity;
  int *root = first[1];
  std::memcpy(root, all, count * sizeof(int));
  if (count != 1) {
    int scored = count;
    for (int i = 0; i < count; i++) keys[i] = root_score(root[i], wtm);
    bubble_sort(root, keys, count);
    while (count > 0 && keys[count - 1] <= -3000000) count--;
    if (count > 0 && keys[0] > 1000000) keys[0] -= 2000000;
    // The second key is compared even when pruning dropped its move, so a single legal move
    // among illegal ones is an easy move.
    if (scored > 1 && keys[0] > keys[1] + 80) easy_move = 1;
  }
  last[1] = root + count;
  if (trace_level > 0) {
    print(0, "produced %d moves at root\n", count);
    for (int i = 0; i < count; i++) {
      make_move(1, root[i], wtm);
      print(0, "%s/%d/%d  ", output_move(root[i], 1, wtm), count == 1 ? 0 : keys[i],
            evaluate(2, wtm));
      if ((i + 1) % 5 == 0) print(0, "\n");
    }
    print(0, "\n");
  }
}

// Reports a root move just resolved at ply 2: moves it to the front of the root list and
// prints the new best line, or a fail-high notice.
void search_output(int wtm, int value, int bound) {
  if (abort_search) return;
  int *root = first[1];
  int *slot = root;
  while (slot < last[1] && !same_move(*slot, current_move[1])) slot++;
  if (slot < last[1] && slot != root) {
    int move = *slot;
    std::memmove(root + 1, root, (slot - root) * sizeof(int));
    *root = move;
    easy_move = 0;
  }
  int root_side = !wtm;
  if (nodes_searched > noise_level || std::abs(value) > 16284) {
    end_time = get_time(time_type);
    position_entry saved = position[2];
    PATH &line = principal_variation[1];
    if (value < bound) {
      print(2, "               %2i   %s", iteration_depth, display_time(end_time - start_time));
      print(2, "%s   ", display_evaluation(value));
      print_line(2, line, root_side, 1);
      print(2, "   \n");
    } else {
      print(2, "               %2i   %s     ++   ", iteration_depth,
            display_time(end_time - start_time));
      print(2, " %s\n", output_move(current_move[1], 1, root_side));
      if (!same_move(line.path[1], current_move[1])) {
        line.path[1] = current_move[1];
        line.length = 1;
        line.from_hash = 0;
      }
    }
    position[2] = saved;
  }
  if (whisper) {
    whisper_value = value;
    whisper_depth = iteration_depth;
    position_entry saved = position[2];
    int side = root_side, used = 0;
    whisper_text[0] = 0;
    PATH &line = principal_variation[1];
    for (int i = 1; i <= line.length && i < max_ply - 2; i++) {
      int n = snprintf(whisper_text + used, sizeof(whisper_text) - used, " %s",
                       output_move(line.path[i], i, side));
      if (n < 0 || used + n >= static_cast<int>(sizeof(whisper_text))) break;
      used += n;
      make_move(i, line.path[i], side);
      side = !side;
    }
    position[2] = saved;
  }
}
