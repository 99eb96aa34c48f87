// make.h: making a move into the next ply's record, with incremental attack updates.
#pragma once

#include "board/board.h"

// make.cpp
void make_move(int ply, int move, int wtm);
void make_move_root(int move, int wtm);
// Restarts the repetition list with the game position position[0], side wtm to move, as its
// only entry: the position a game starts from counts for repetitions too.
void restart_repetition_list(int wtm);

// Attack-board operations on a record being built (make.cpp).
void add_attacker(position_entry &record, BITBOARD set, int attacker);
void drop_attacker(position_entry &record, BITBOARD set, int attacker);
void remove_attacks(position_entry &record, int square);
void install_attacks(position_entry &record, int square);
BITBOARD bishop_attack_set(int square, BITBOARD occupied);
BITBOARD rook_attack_set(int square, BITBOARD occupied);
BITBOARD queen_attack_set(int square, BITBOARD occupied);
void extend_sliders(position_entry &record, int vacated);
void cut_sliders(position_entry &record, int occupied_square);

// Piece routines, called by make_move only; they may rewrite its copy of the move word.
void make_move_pawn(int ply, int *move, int wtm);
void make_move_knight(int ply, int *move, int wtm);
void make_move_bishop(int ply, int *move, int wtm);
void make_move_rook(int ply, int *move, int wtm);
void make_move_queen(int ply, int *move, int wtm);
void make_move_king(int ply, int *move, int wtm);
