// notation.h: move text in and out: algebraic (shortest form that names the move) and
// coordinates (e2e4, e7e8q), judged against the generated moves of a position.
#pragma once

// input.cpp
int piece_letter_code(char c);
int input_move(const char *text, int ply, int wtm, int silent);
int input_move_ics(const char *text, int ply, int wtm, int silent);
int looks_like_move(const char *text);

// output.cpp
const char *output_move(int move, int ply, int wtm);
const char *output_move_ics(int move, int ply, int wtm);
