// nextc.cpp: move selection for the quiescence search: captures that win material.
#include "search/search.h"

// Hands out the next capture of a quiescence node at ply, best exchange first, and returns
// its stage; 0 when no capture with a positive exchange value is left.
int next_capture(int ply, int wtm) {
  if (ply < 1 || ply >= max_ply) return 0;
  NEXT_MOVE &status = next_status[ply];
  switch (status.phase) {
  case CAPTURE_MOVES:
    if (status.generated != 1) {
      append_captures(ply, wtm);
      score_by_exchange(ply, wtm, 0, 0);
      sort_moves(ply);
      status.good_captures = count_keys(ply, 1);
    }
    if (hand_out_sorted(ply)) return CAPTURE_MOVES;
    status.phase = REMAINING_MOVES;
    return 0;
  case REMAINING_MOVES:
  case NO_MORE_MOVES:
    return 0;
  default:
    selection_error("capture", status.phase);
    return 0;
  }
}
