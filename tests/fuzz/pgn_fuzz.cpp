// pgn_fuzz.cpp: any bytes as a PGN text. Reading the first or the second game either fails
// with a message or gives tags, move tokens and a result; every token the program takes for a
// move is legal by the second generator, and the game written back as PGN reads again as the
// same moves.
//
// Input: the first byte picks the game (1 or 2), the rest is the text.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"

#include "board/board.h"
#include "make/make.h"
#include "ui/pgn.h"
#include "ui/ui.h"

namespace {

// Plays the tokens from the start position while they name legal moves; returns the moves.
std::vector<int> replay(const pgn_game &game) {
  initialize_chess_board(&position[0]);
  int side = 1;
  std::vector<int> moves;
  for (const std::string &token : game.moves) {
    int move = pgn_move(token, 0, side);
    if (!move) break;
    fuzz::plain_move m = fuzz::plain(move);
    bool legal = false;
    for (const fuzz::plain_move &l : fuzz::reference_moves(position[0], side)) legal |= l == m;
    if (!legal) fuzz::fail("the PGN token \"%s\" was read as an illegal move", token.c_str());
    moves.push_back(move);
    make_move_root(move, side);
    side = !side;
  }
  return moves;
}

} // namespace

int fuzz::one_input(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  fuzz::reset_state();
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  int number = 1 + (data[0] & 1);
  pgn_game game;
  std::string error;
  if (!parse_pgn(text, number, game, error)) {
    if (error.empty()) fuzz::fail("a PGN text was refused without a message");
    return 0;
  }
  std::vector<int> moves = replay(game);

  position_entry start;
  initialize_chess_board(&start);
  char *buffer = nullptr;
  size_t length = 0;
  FILE *out = open_memstream(&buffer, &length);
  if (!out) fuzz::fail("open_memstream failed");
  write_pgn(out, game.tags, start, 1, 1, moves, game.result);
  fclose(out);
  std::string written(buffer, length);
  free(buffer);

  pgn_game again;
  if (!parse_pgn(written, 1, again, error))
    fuzz::fail("the PGN the program wrote does not read (%s):\n%s", error.c_str(), written.c_str());
  std::vector<int> moves_again = replay(again);
  if (moves_again.size() != moves.size())
    fuzz::fail("the PGN written back holds %zu moves, not %zu:\n%s", moves_again.size(),
               moves.size(), written.c_str());
  for (size_t i = 0; i < moves.size(); i++)
    if (!same_move(moves[i], moves_again[i]))
      fuzz::fail("move %zu of the PGN written back is another move:\n%s", i + 1, written.c_str());
  return 0;
}
