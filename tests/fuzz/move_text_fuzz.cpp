// move_text_fuzz.cpp: any bytes as move text, algebraic and coordinate, in a set of positions.
// Every move the parsers accept is legal by the second generator, and the program's own text
// of it (algebraic and coordinate) reads back as the same move. Parsing changes no position.
//
// Input: the first byte picks the position and the side, the rest is the text.
#include <cstring>
#include <string>

#include "harness.h"

#include "board/board.h"
#include "movegen/movegen.h"
#include "ui/pgn.h"
#include "ui/ui.h"

namespace {

void check_accepted(int move, const char *parser, const std::string &text, int side) {
  if (!move) return;
  fuzz::plain_move m = fuzz::plain(move);
  std::vector<fuzz::plain_move> legal = fuzz::reference_moves(position[0], side);
  bool found = false;
  for (const fuzz::plain_move &l : legal) found = found || l == m;
  if (!found)
    fuzz::fail("%s accepted \"%s\" as %d-%d=%d, which is no legal move", parser, text.c_str(),
               m.from, m.to, m.promote);
  int piece = position[0].board[m.from], target = position[0].board[m.to];
  if (moved_piece(move) != (piece < 0 ? -piece : piece))
    fuzz::fail("%s accepted \"%s\" with the wrong moving piece", parser, text.c_str());
  // The captured piece: the one on the to-square, or the pawn taken en passant.
  bool en_passant = moved_piece(move) == pawn && !target && (m.from & 7) != (m.to & 7);
  int taken = en_passant ? pawn : target < 0 ? -target : target;
  if (captured_piece(move) != taken)
    fuzz::fail("%s accepted \"%s\" with the wrong captured piece", parser, text.c_str());
  std::string algebraic = output_move(move, 0, side);
  if (!same_move(input_move(algebraic.c_str(), 0, side, 1), move))
    fuzz::fail("the text \"%s\" of the move read from \"%s\" does not read back", algebraic.c_str(),
               text.c_str());
  char san[16];
  san_move(move, 0, side, san);
  if (!same_move(pgn_move(san, 0, side), move))
    fuzz::fail("the SAN text \"%s\" of the move read from \"%s\" does not read back", san,
               text.c_str());
  std::string coordinate = output_move_ics(move, 0, side);
  if (!same_move(input_move_ics(coordinate.c_str(), 0, side, 1), move))
    fuzz::fail("the coordinate text \"%s\" of the move read from \"%s\" does not read back",
               coordinate.c_str(), text.c_str());
}

} // namespace

int fuzz::one_input(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  fuzz::reset_state();
  fuzz::set_start_position(data[0] >> 1);
  int side = wtm;
  if (data[0] & 1) side = !side; // the side not to move: the parser must still judge right
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  text = text.c_str(); // the parsers take C strings
  position_entry before = position[0];
  int silent = (data[0] >> 5) & 1;
  int move = input_move(text.c_str(), 0, side, silent);
  check_accepted(move, "input_move", text, side);
  int coordinate = input_move_ics(text.c_str(), 0, side, silent);
  check_accepted(coordinate, "input_move_ics", text, side);
  if (memcmp(&before, &position[0], sizeof(before)) != 0)
    fuzz::fail("reading \"%s\" changed the game position", text.c_str());
  return 0;
}
