// record_check.h: test oracles for position records and the perft fixture table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/board.h"

// One row of a perft table: a FEN and the counts for depths 1, 2, ...
struct perft_row {
  std::string fen;
  std::vector<uint64_t> counts;
};

// Reads a table of lines "FEN ;D1 n ;D2 n ..."; '#' lines and blank lines are skipped, CR
// line ends are accepted. A line that does not parse is reported by a failed assertion.
std::vector<perft_row> read_perft_table(const std::string &path);

// Reads both fixture files of tests/data/perft, suite first.
std::vector<perft_row> read_all_perft_rows();

// Returns "" when every derived field of position[ply] equals a from-scratch rebuild from its
// board array, else a description of the first difference.
std::string record_mismatch(int ply);

// Sets position[ply] from a FEN with the library's reader; fails the test on an error.
int load_fen(int ply, const std::string &fen);

// Visits every position of the legal move tree below position[ply] down to depth plies,
// calling visit(ply, wtm) on each child after make_move (the root itself is not visited).
void walk_legal_tree(int ply, int wtm, int depth, const std::function<void(int, int)> &visit);

// Returns the FEN of the colour-flipped position: ranks mirrored, colours and side swapped.
std::string mirror_fen(const std::string &fen);
