// quiesce.cpp: capture search below the horizon, with stand pat and a lazy cut-off.
#include "search/search.h"

#include "evaluate/evaluate.h"
#include "make/make.h"
#include "io/output.h"

// Probes the table for a frontier node; returns 1 with *result set when the entry decides it.
int frontier_lookup(int ply, int depth, int wtm, int *alpha, int alpha0, int beta, int *result) {
  int found = lookup(ply, depth, wtm, alpha, *alpha, beta);
  if (ply <= trace_level && found) print(0, "lookup() returned %d at ply=%d\n", found, ply);
  switch (found) {
  case lookup_lower:
    *result = beta;
    return 1;
  case lookup_upper:
    if (ply == 2) search_output(wtm, -*alpha, -alpha0);
    *result = *alpha;
    return 1;
  case lookup_exact:
    if (*alpha >= beta) {
      *result = beta;
      return 1;
    }
    record_path(ply - 1, ply, 1);
    if (ply == 2) search_output(wtm, -*alpha, -alpha0);
    *result = *alpha;
    return 1;
  default:
    return 0;
  }
}

// Scores a node at the last record statically, inside the window: it cannot make moves.
int last_ply_value(int alpha, int beta, int wtm, int ply) {
  int v = evaluate(ply, wtm);
  return v < alpha ? alpha : v > beta ? beta : v;
}

// Steps 1 to 7 of both frontier searches. Returns frontier_decided with *result when the node
// needs no moves searched (stopped, illegal, drawn by rule, last ply, table hit, material or
// stand pat at beta), frontier_in_check when the side to move is in check and every move must be searched,
// and frontier_moves with *alpha raised to the stand-pat score otherwise.
int frontier_node(int *alpha, int beta, int wtm, int depth, int ply, int *result) {
  int alpha0 = *alpha;
  in_check[ply] = 0;
  *result = 0;
  if (node_prologue()) return frontier_decided;
  if (ply > max_search_depth) max_search_depth = ply;
  *result = illegal_score;
  if (check(ply, !wtm)) return frontier_decided;
  if (rule_draw_node(*alpha, beta, wtm, ply, result)) return frontier_decided;
  if (ply >= max_ply - 1) {
    *result = last_ply_value(*alpha, beta, wtm, ply);
    return frontier_decided;
  }
  if (full_width(ply, depth, wtm)) return frontier_in_check;
  if (frontier_lookup(ply, depth, wtm, alpha, alpha0, beta, result)) return frontier_decided;
  *result = beta;
  int material = wtm ? position[ply].material_evaluation : -position[ply].material_evaluation;
  if (material - largest_positional_score >= beta) return frontier_decided;
  int v = evaluate(ply, wtm);
  if (v > *alpha) {
    if (v >= beta) return frontier_decided;
    *alpha = v;
    record_path(ply, ply, 0);
  }
  return frontier_moves;
}

// Searches winning captures of position[ply]; the side to move may stand pat.
int quiesce(int alpha, int beta, int wtm, int depth, int ply) {
  int alpha0 = alpha, result;
  // Steps 1 to 7: prologue, table, material and stand pat.
  switch (frontier_node(&alpha, beta, wtm, depth, ply, &result)) {
  case frontier_decided:
    return result;
  case frontier_in_check:
    return quiesce_full(alpha, beta, wtm, depth, ply);
  }
  // Steps 8 and 9: winning captures, best first.
  next_status[ply].generated = 0;
  next_status[ply].phase = CAPTURE_MOVES;
  first[ply] = last[ply] = last[ply - 1] + 1;
  while ((current_phase[ply] = next_capture(ply, wtm))) {
    if (ply <= trace_level) trace_move(ply, depth, wtm, alpha, "q");
    make_move(ply, current_move[ply], wtm);
    int value = -quiesce(-beta, -alpha, !wtm, depth - 1, ply + 1);
    if (abort_search) return 0;
    if (value == -illegal_score || value <= alpha) continue;
    if (value >= beta) return refuted(ply, depth, wtm, beta, false);
    alpha = value;
  }
  // Step 10: the best line goes up one ply and into the table.
  return node_tail(alpha, alpha0, beta, wtm, depth, ply, false);
}
