// picture.h: boards, bit boards, piece tables, move words, scores and times as text.
#pragma once

#include <cstdio>

#include "board/board.h"

void display_chess_board(FILE *stream, const position_entry &record);
void display_bit_board(BITBOARD set);
void display_2_bit_boards(BITBOARD good, BITBOARD bad);
void display_piece_boards(const int *white, const int *black);
void display_chess_move(const char *caption, int move);

// Texts each in a static buffer until the next call: a score in pawns or as a mate distance,
// seven characters wide; tenths of a second as seconds, or minutes:seconds.
const char *display_evaluation(int score);
const char *display_time(unsigned int tenths);
