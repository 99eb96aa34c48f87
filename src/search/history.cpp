// history.cpp: the history tables that order quiet moves by their past success.
#include "search/search.h"

#include <climits>

int history_w[4096];
int history_b[4096];

// Credits a quiet move with 2^(depth + selective depth): no credit below 2^0, at most 2^30,
// and the sum saturates instead of overflowing.
static void credit(int move, int depth, int wtm) {
  if (captured_piece(move)) return;
  int exponent = depth + selective_search_depth;
  if (exponent < 0) return;
  if (exponent > 30) exponent = 30;
  int *entry = wtm ? &history_w[move & 4095] : &history_b[move & 4095];
  int increment = 1 << exponent;
  *entry = *entry > INT_MAX - increment ? INT_MAX : *entry + increment;
}

// Credits the move that caused a cut-off at ply.
void history_refutation(int ply, int depth, int wtm) { credit(current_move[ply], depth, wtm); }

// Credits the best move of a node that raised alpha.
void history_best(int ply, int depth, int wtm) {
  credit(principal_variation[ply].path[ply], depth, wtm);
}
