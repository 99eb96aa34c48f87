// fixtures.h: shared set-up of the move-generation tests: square names, colour flips.
#pragma once

#include <string>

#include "board/board.h"

// Returns the square number of a name such as "e4".
int square(const char *name);

// Returns the move word from square names and the piece codes.
int move_word(const char *from, const char *to, int piece, int captured = 0, int promote = 0);

// Returns the FEN of the colour-flipped position: board mirrored top to bottom, colours, side to
// move, rights and en-passant square swapped.
std::string flip_fen(const std::string &fen);

// Returns the move word of the same move in the colour-flipped position (a null move word is
// returned as it is).
int flip_move(int move);
