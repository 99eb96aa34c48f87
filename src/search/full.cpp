// full.cpp: the full-width test and the quiescence search of every check evasion.
#include "search/search.h"

#include "make/make.h"
#include "io/output.h"

// Tells whether a node in check is searched full width: near the horizon, or when the same
// side was also in check two plies earlier. Marks in_check for a side in check.
int full_width(int ply, int depth, int wtm) {
  if (!check(ply, wtm)) return 0;
  in_check[ply] = 1;
  if (depth >= -1 && depth <= 1) return 1;
  return ply >= 2 && in_check[ply - 2];
}

// Searches every evasion of a side in check, with no stand pat. Entered only from
// frontier_node, which has already looked for a draw by rule. Below the horizon the
// children are quiescence nodes; inside the selective band (band = 1) they are extension nodes
// while the band lasts.
int evasion_search(int alpha, int beta, int wtm, int depth, int ply, int band) {
  int alpha0 = alpha, result;
  if (node_prologue()) return 0;
  if (check(ply, !wtm)) return illegal_score;
  next_status[ply].generated = 0;
  next_status[ply].phase = HASH_MOVE;
  first[ply] = last[ply] = last[ply - 1] + 1;
  if (frontier_lookup(ply, depth, wtm, &alpha, alpha0, beta, &result)) return result;
  int legal_found = 0;
  while ((current_phase[ply] = next_move(depth, ply, wtm, alpha, beta))) {
    if (ply <= trace_level) trace_move(ply, depth, wtm, alpha, band ? "ef" : "qf");
    make_move(ply, current_move[ply], wtm);
    int value = band && depth + selective_search_depth > 1
                    ? -extend(-beta, -alpha, !wtm, depth - 1, ply + 1)
                    : -quiesce(-beta, -alpha, !wtm, depth - 1, ply + 1);
    if (abort_search) return 0;
    if (value == -illegal_score) continue;
    legal_found = 1;
    if (value > alpha) {
      if (value >= beta) return refuted(ply, depth, wtm, beta, true);
      alpha = value;
    }
  }
  if (legal_found) return node_tail(alpha, alpha0, beta, wtm, depth, ply, true);
  record_path(ply - 1, ply, 0);
  if (ply == 2) search_output(wtm, mate_in_one, 0);
  if (ply <= trace_level)
    print(0, "%s() checkmate!  ply=%d\n", band ? "extend_full" : "quiesce_full", ply);
  return ply - mate_score;
}

// Searches every evasion below the horizon.
int quiesce_full(int alpha, int beta, int wtm, int depth, int ply) {
  return evasion_search(alpha, beta, wtm, depth, ply, 0);
}
