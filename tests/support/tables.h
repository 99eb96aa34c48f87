// tables.h: shared test set-up: the start-up table builders, and positions from FEN text.
#pragma once

#include <filesystem>
#include <string>

#include "board/board.h"

// Builds every precomputed table once, in start-up order.
void build_tables();

// Sets position[ply] from the first four FEN fields; returns the side to move (1 white, 0 black),
// or -1 for text that is not a position.
int set_position_from_fen(int ply, const std::string &fen);

// The coordinate text of a move, promotion letter in lower case (e7e8q).
std::string coordinate_text_of(int move);

// Makes an empty folder of its own for the running test, named from prefix, the process and the
// test, and returns its path.
std::filesystem::path fresh_test_dir(const std::string &prefix);
