// picture.h: boards, bit boards, piece tables and move words drawn as text.
#pragma once

#include <cstdio>

#include "board/board.h"

void display_chess_board(FILE *stream, const position_entry &record);
void display_bit_board(BITBOARD set);
void display_2_bit_boards(BITBOARD good, BITBOARD bad);
void display_piece_boards(const int *white, const int *black);
void display_chess_move(const char *caption, int move);
