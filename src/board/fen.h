// fen.h: the FEN reader both protocols' front ends share.
#pragma once

#include <string>

// Sets position[ply] from a whole FEN text: the four fields of the position, then the half-move
// clock and the move number, which may both be left off (0 and 1 are taken) or the move number
// alone; nothing may follow them. The counters are plain digits, the move number from 1.
// Returns the side to move (1 white, 0 black) with the move number in *move_number and the
// half-move clock in position[ply].fifty_moves, or -1 with the reason and position[ply]
// unchanged.
int read_full_fen(int ply, const std::string &text, int *move_number, std::string *reason);
