// extend.cpp: the selective band below the horizon: stand pat, then forcing moves only.
#include "search/search.h"

#include "evaluate/evaluate.h"
#include "make/make.h"

// Searches the hash move, safe captures, checks and passed-pawn pushes of position[ply].
int extend(int alpha, int beta, int wtm, int depth, int ply) {
  int alpha0 = alpha, result;
  // Steps 1 to 7: prologue, table, material and stand pat.
  switch (frontier_node(&alpha, beta, wtm, depth, ply, &result)) {
  case frontier_decided:
    return result;
  case frontier_in_check:
    return extend_full(alpha, beta, wtm, depth, ply);
  }
  // Steps 8 and 9: forcing moves.
  next_status[ply].generated = 0;
  next_status[ply].phase = HASH_MOVE;
  first[ply] = last[ply] = last[ply - 1] + 1;
  while ((current_phase[ply] = next_extension(ply, wtm, depth))) {
    if (ply <= trace_level) trace_move(ply, depth, wtm, alpha, "e");
    make_move(ply, current_move[ply], wtm);
    int value = depth + selective_search_depth > 1
                    ? -extend(-beta, -alpha, !wtm, depth - 1, ply + 1)
                    : -quiesce(-beta, -alpha, !wtm, depth - 1, ply + 1);
    if (abort_search) return 0;
    if (value == -illegal_score || value <= alpha) continue;
    if (value >= beta) return refuted(ply, depth, wtm, beta, false);
    alpha = value;
  }
  // Step 10: the best line goes up one ply and into the table.
  return node_tail(alpha, alpha0, beta, wtm, depth, ply, false);
}
