// movegen.h: move generation, check evasions, static exchange, checking moves and legality.
#pragma once

#include "board/board.h"

// movgen.cpp
int *generate_moves_to(int ply, int wtm, BITBOARD target, int captures, int *list);
int *generate_passed_pawn_pushes(int ply, int wtm, int *list);
int *generate_check_evasions(int ply, int wtm, BITBOARD target, int checkers, int checker_square,
                             int check_direction, int king_sq, int *list);

// exchange.cpp
int exchange(int ply, int square, int wtm);

// give.cpp
int give_check(int ply, int wtm, int *move);

// legal.cpp
int legal_move(int ply, int wtm, int move);
