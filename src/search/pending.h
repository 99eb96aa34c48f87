// pending.h: temporary declarations of routines from other subsystems under construction.
#pragma once

#include <cstdint>

#include "board/board.h"

// Holds one ply's place in staged move selection: the search resets phase and generated, then
// repeated selector calls resume from phase until one returns 0.
struct NEXT_MOVE {
  BITBOARD target;
  int phase;
  int remaining_phase;
  // 1 after captures, 2 after passer pushes, 3 after quiet moves or evasions, so a resumed stage
  // does not generate twice.
  int generated;
  int good_captures;
  int *next;
};
enum { NULL_MOVE = 1, HASH_MOVE = 2, CAPTURE_MOVES = 3, CHECK_MOVES = 5, HISTORY_MOVES = 6,
       PASSED_PAWN_PUSHES = 7, REMAINING_MOVES = 8, ROOT_MOVES = 9, NO_MORE_MOVES = 10 };
extern NEXT_MOVE next_status[129];
extern int searched_this_root_move[300];
extern int history_w[4096];
extern int history_b[4096];
extern int transposition_hashes, transposition_hashes_value, transposition_hashes_bound,
    transposition_hashes_cutoff;
extern int time_limit;
extern int time_abort;
// Changes *alpha only for an exact entry, to its value capped at beta.
int lookup(int ply, int depth, int wtm, int *alpha, int alpha0, int beta);
void store_best(int ply, int depth, int wtm, int value, int alpha0, int beta);
void store_refutation(int ply, int depth, int wtm, int beta);
int next_move(int depth, int ply, int wtm, int alpha, int beta);
int next_extension(int ply, int wtm, int depth);
int next_capture(int ply, int wtm);
void time_set();
int time_check();
int book(int wtm);
