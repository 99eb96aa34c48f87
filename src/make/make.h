// make.h: making a move into the next ply's record, with incremental attack updates.
#pragma once

#include "board/board.h"

// make.cpp
void make_move(int ply, int move, int wtm);
void make_move_root(int move, int wtm);

// Piece routines, called by make_move only; they may rewrite its copy of the move word.
void make_move_pawn(int ply, int *move, int wtm);
void make_move_knight(int ply, int *move, int wtm);
void make_move_bishop(int ply, int *move, int wtm);
void make_move_rook(int ply, int *move, int wtm);
void make_move_queen(int ply, int *move, int wtm);
void make_move_king(int ply, int *move, int wtm);
