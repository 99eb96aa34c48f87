// history.cpp: the history scores that order quiet moves, raised by cut-offs and best moves.
#include "search/search.h"

#include <climits>
#include <cstring>

int history_w[4096];
int history_b[4096];

namespace {

// Credits move for the side to move with 2^(depth + selective_search_depth). Captures are
// ordered by exchange and get nothing; an exponent below 0 gives nothing, one above 30 counts
// as 30, and a score saturates at the largest int instead of wrapping.
void credit(int move, int depth, int wtm) {
  if (captured_piece(move)) return;
  int exponent = depth + selective_search_depth;
  if (exponent < 0) return;
  if (exponent > 30) exponent = 30;
  int &score = (wtm ? history_w : history_b)[move & 4095];
  int increment = 1 << exponent;
  score = score > INT_MAX - increment ? INT_MAX : score + increment;
}

} // namespace

// Credits the move that caused a cut-off at ply.
void history_refutation(int ply, int depth, int wtm) {
  if (ply < 0 || ply >= max_ply) return;
  credit(current_move[ply], depth, wtm);
}

// Credits the best move of the node at ply, the one its line continues with.
void history_best(int ply, int depth, int wtm) {
  if (ply < 0 || ply >= max_ply) return;
  credit(principal_variation[ply].path[ply], depth, wtm);
}

// Ages both history tables between moves: every score is divided by 16, keeping its sign.
void age_history() {
  for (int i = 0; i < 4096; i++) {
    history_w[i] >>= 4;
    history_b[i] >>= 4;
  }
}

// Clears both history tables.
void clear_history() {
  memset(history_w, 0, sizeof(history_w));
  memset(history_b, 0, sizeof(history_b));
}
