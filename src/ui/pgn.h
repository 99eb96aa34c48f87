// pgn.h: games in Portable Game Notation, read and written.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"

// One game of a PGN text: its tags in order, the moves of its main line as written, and the
// result token ("*" when none is given).
struct pgn_game {
  std::vector<std::pair<std::string, std::string>> tags;
  std::vector<std::string> moves;
  std::string result = "*";
  const std::string *tag(const char *name) const;
};

// Tells whether a text looks like PGN: its first non-blank character opens a tag.
bool looks_like_pgn(const std::string &text);

// Reads game number (1 for the first) of a PGN text into game: tags, the main line's move
// tokens with move numbers, comments, variations, NAGs and annotation marks removed, and the
// result. Returns false with a message in error when the text holds fewer games or a tag or
// comment is not closed.
bool parse_pgn(const std::string &text, int number, pgn_game &game, std::string &error);

// Returns the legal move of side wtm in position[ply] that a PGN move token names, or 0. SAN is
// matched exactly first; the program's own algebraic reader takes what is left (over- or
// under-specified texts, coordinates).
int pgn_move(const std::string &token, int ply, int wtm);

// Writes a game as PGN: the tags, then the moves in SAN with move numbers, lines of at most 80
// characters, and the result. start is the first position, start_wtm its side to move and
// start_move its move number; moves are legal moves from it.
void write_pgn(FILE *out, const std::vector<std::pair<std::string, std::string>> &tags,
               const position_entry &start, int start_wtm, int start_move,
               const std::vector<int> &moves, const std::string &result);
