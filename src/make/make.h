// make.h: making a move into the next ply's record, with incremental attack updates.
#pragma once

#include "board/board.h"

// make.cpp
void make_move(int ply, int move, int wtm);
void make_move_root(int move, int wtm);

// Attack-board operations on a record being built. The set loops run from the least
// significant bit, whose square is 63 minus its trailing zero count.

// Adds attacker to the attackers of every square of set.
inline void add_attacker(position_entry &record, BITBOARD set, int attacker) {
  BITBOARD bit = (1ULL << 63) >> attacker;
  BITBOARD *last = record.from_attacks + 63;
  for (; set; set &= set - 1) last[-std::countr_zero(set)] |= bit;
}

// Takes attacker off the attackers of every square of set.
inline void drop_attacker(position_entry &record, BITBOARD set, int attacker) {
  BITBOARD bit = ~((1ULL << 63) >> attacker);
  BITBOARD *last = record.from_attacks + 63;
  for (; set; set &= set - 1) last[-std::countr_zero(set)] &= bit;
}

// Removes the attacks of the piece on square from both attack arrays.
inline void remove_attacks(position_entry &record, int square) {
  drop_attacker(record, record.to_attacks[square], square);
  record.to_attacks[square] = 0;
}

// Adds square to the attackers of every square in its to_attacks.
inline void install_attacks(position_entry &record, int square) {
  add_attacker(record, record.to_attacks[square], square);
}

// make.cpp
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
