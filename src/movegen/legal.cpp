// legal.cpp: whether a stored move word (hash move, predicted reply) can be made in a position.
#include "movegen/movegen.h"

#include <cstdio>

#include "board/picture.h"

namespace {

// Prints the console report of a move word that cannot be made in position[ply].
void report_bad_move(int ply, int move) {
  printf("\n");
  display_chess_move("bad move:", move);
  printf("move=%x\n", move);
  display_chess_board(stdout, position[ply]);
  fflush(stdout);
}

// Tells whether the promotion field fits a pawn move to square to: a knight, bishop, rook or
// queen on the last rank, nothing elsewhere.
bool promotion_fits(int wtm, int to, int promote) {
  bool last_rank = wtm ? to > 55 : to < 8;
  return last_rank ? promote >= knight && promote <= queen : promote == 0;
}

// Tells whether castling to square to can be made by side wtm: the right is held, king and rook
// stand on their squares, the squares between them are empty, and the king neither starts on,
// crosses nor lands on an attacked square.
bool castling_fits(const position_entry &p, int wtm, int from, int to) {
  BITBOARD occupied = p.w_occupied | p.b_occupied;
  if (wtm) {
    if (from != 4 || p.board[4] != king) return false;
    BITBOARD enemy = p.b_occupied;
    if (to == 6)
      return (p.w_castle & 1) && p.board[7] == rook && !(occupied & (set_mask[5] | set_mask[6])) &&
             !(enemy & (p.from_attacks[4] | p.from_attacks[5] | p.from_attacks[6]));
    if (to == 2)
      return (p.w_castle & 2) && p.board[0] == rook &&
             !(occupied & (set_mask[1] | set_mask[2] | set_mask[3])) &&
             !(enemy & (p.from_attacks[2] | p.from_attacks[3] | p.from_attacks[4]));
  } else {
    if (from != 60 || p.board[60] != -king) return false;
    BITBOARD enemy = p.w_occupied;
    if (to == 62)
      return (p.b_castle & 1) && p.board[63] == -rook &&
             !(occupied & (set_mask[61] | set_mask[62])) &&
             !(enemy & (p.from_attacks[60] | p.from_attacks[61] | p.from_attacks[62]));
    if (to == 58)
      return (p.b_castle & 2) && p.board[56] == -rook &&
             !(occupied & (set_mask[57] | set_mask[58] | set_mask[59])) &&
             !(enemy & (p.from_attacks[58] | p.from_attacks[59] | p.from_attacks[60]));
  }
  return false;
}

// Tells whether the move word describes a move of side wtm that can be made in position[ply].
bool move_fits(int ply, int wtm, int move) {
  const position_entry &p = position[ply];
  int from = from_square(move), to = to_square(move), piece = moved_piece(move);
  int captured = captured_piece(move), promote = promote_piece(move);
  int sign = wtm ? 1 : -1;

  // Castling: the generator's conditions, so that the king and rook land on empty squares.
  if (piece == king && (from - to == 2 || to - from == 2))
    return captured == 0 && promote == 0 && castling_fits(p, wtm, from, to);

  // A king is never captured, and only a pawn reaching the last rank promotes.
  if (captured == king) return false;
  if (piece != pawn && promote != 0) return false;
  if (p.board[from] != sign * piece) return false;
  if (piece == pawn && !promotion_fits(wtm, to, promote)) return false;

  // Ordinary moves and captures, pawn captures included: the piece attacks the to-square and
  // that square holds what the word says. A pawn attacks only squares it can capture on.
  if (p.board[to] == -sign * captured && (p.to_attacks[from] & set_mask[to]))
    return piece != pawn || captured != 0;
  if (piece != pawn) return false;

  // En passant: a diagonal step onto the empty target square, taking the pawn beside.
  int behind = wtm ? to - 8 : to + 8;
  if (captured == pawn)
    return p.board[to] == 0 && (p.enpassant_target & set_mask[to]) &&
           (p.to_attacks[from] & set_mask[to]) && behind >= 0 && behind < 64 &&
           p.board[behind] == -sign * pawn;
  if (captured != 0) return false;

  // Pushes: one square forward, or two from the starting rank over an empty square.
  if (p.board[to] != 0) return false;
  if (to == from + sign * 8) return true;
  bool start_rank = wtm ? (from >> 3) == 1 : (from >> 3) == 6;
  return start_rank && to == from + sign * 16 && p.board[behind] == 0;
}

} // namespace

// Returns 1 when the move word can be made by side wtm in position[ply] (whether the
// mover's king is left in check is tested after making it); otherwise prints the report on the
// console and returns 0. Besides what make_move needs to keep the record whole, the test
// requires what the generator requires, so that a word from another position is never played.
int legal_move(int ply, int wtm, int move) {
  int piece = moved_piece(move);
  if (piece == null_piece && (move & 0x1fffff) == (null_piece << 12)) return 1;
  if (piece == 0) printf("got a bad moving piece here\n");
  if (piece != 0 && piece != null_piece && move_fits(ply, wtm, move)) return 1;
  report_bad_move(ply, move);
  return 0;
}
