// fixtures.cpp: shared set-up of the move-generation tests.
#include "movegen/fixtures.h"

#include <cctype>
#include <sstream>
#include <vector>

// Squares count from a1 = 0 along each rank to h8 = 63, so "e4" gives 3 * 8 + 4 = 28. The name is
// not checked: it needs a lower-case file letter and a rank digit.
int square(const char *name) {
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

int move_word(const char *from, const char *to, int piece, int captured, int promote) {
  return make_move_word(square(from), square(to), piece, captured, promote);
}

std::string flip_fen(const std::string &fen) {
  std::istringstream in(fen);
  // The "-" defaults remain when a FEN ends early; fields after the fourth are dropped.
  std::string placement, side, castling = "-", enpassant = "-";
  in >> placement >> side >> castling >> enpassant;
  std::vector<std::string> ranks;
  std::string rank;
  // The added slash makes the last rank end like the others, so it is stored too.
  for (char c : placement + "/") {
    if (c == '/') {
      ranks.insert(ranks.begin(), rank);
      rank.clear();
    } else {
      rank += std::isalpha(static_cast<unsigned char>(c)) ? static_cast<char>(c ^ 0x20) : c;
    }
  }
  std::string flipped;
  for (const std::string &r : ranks) flipped += (flipped.empty() ? "" : "/") + r;
  for (char &c : castling)
    if (c != '-') c ^= 0x20;
  // Mirrors the rank digit: "d6" becomes "d3".
  if (enpassant.size() == 2) enpassant[1] = static_cast<char>('1' + '8' - enpassant[1]);
  return flipped + (side == "w" ? " b " : " w ") + castling + " " + enpassant;
}

int flip_move(int move) {
  if (moved_piece(move) == null_piece) return move;
  // XOR with 56 flips the rank bits and keeps the file, so 28 (e4) becomes 36 (e5). Piece codes in
  // a move word carry no colour and stay unchanged.
  return make_move_word(from_square(move) ^ 56, to_square(move) ^ 56, moved_piece(move),
                        captured_piece(move), promote_piece(move));
}
