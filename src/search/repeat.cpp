// repeat.cpp: draws by rule inside the search: repetitions and the fifty-move rule.
#include "search/search.h"

#include "make/make.h"
#include "movegen/movegen.h"
#include "io/output.h"

namespace {

// Tells whether side wtm, in check in position[ply], has no legal move. Uses position[ply + 1],
// which the node overwrites with its own moves anyway.
bool checkmated(int ply, int wtm) {
  if (!check(ply, wtm)) return false;
  int moves[max_moves_per_position];
  BITBOARD target = ~(wtm ? position[ply].w_occupied : position[ply].b_occupied);
  int *end = generate_moves_to(ply, wtm, target, 1, moves);
  for (int *m = moves; m < end; m++) {
    if (captured_piece(*m) == king) continue;
    make_move(ply, *m, wtm);
    if (!check(ply + 1, wtm)) return false;
  }
  return true;
}

} // namespace

int draw_by_rule(int ply, int wtm) {
  const position_entry &p = position[ply];
  if (p.fifty_moves >= 100 && !checkmated(ply, wtm)) return 1;
  // The search path back to the last capture or pawn move. A null move is no move of the
  // game, so nothing before it counts; nor does a position with other castling rights.
  int limit = ply - p.fifty_moves;
  for (int k = ply - 1; k >= 1 && k >= limit; k--) {
    if (moved_piece(current_move[k]) == null_piece) return 0;
    if ((ply - k) % 2 == 0 && position[k].hash_key == p.hash_key &&
        position[k].w_castle == p.w_castle && position[k].b_castle == p.b_castle)
      return 1;
  }
  if (limit > 1) return 0;
  // The game positions before the root, which is the last entry of the repetition list. A list
  // that does not end with the root belongs to another position (one set by a tool or a test)
  // and is not used. The list restarts at every irreversible move, castling rights included.
  int last = last_irreversible_move;
  if (last < 0 || last >= repetition_list_size || repetition_list[last] != position[1].hash_key)
    return 0;
  for (int i = last - 1; i >= 0; i--)
    if ((i & 1) == wtm && repetition_list[i] == p.hash_key) return 1;
  return 0;
}

int rule_draw_node(int alpha, int beta, int wtm, int ply, int *result) {
  if (ply < 2 || !draw_by_rule(ply, wtm)) return 0;
  int v = wtm == root_wtm ? -30 : 30;
  if (v < alpha) v = alpha;
  if (v > beta) v = beta;
  if (alpha < v && v < beta) {
    record_path(ply - 1, ply, 0);
    if (ply == 2) search_output(wtm, -v, -alpha);
  }
  if (ply <= trace_level) print(0, "draw by rule!  ply=%d\n", ply);
  *result = v;
  return 1;
}
